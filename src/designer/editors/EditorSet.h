#pragma once

#include "designer/Editors.h"
#include "script/DictionaryLists.h"

// The designer's editors: the text editor with its script pane, the band
// editors, the picture, highlight, format, tag and restriction editors, the
// expression builder with its pickers, the dictionary editor, the
// new-report and options dialogs. Installed by RegisterDesigner.
class TkmEditorSet : public TkmDesignerEditors {
public:
    explicit TkmEditorSet(km::script::TkmDataComponents components = km::script::DialogFormComponents());

    std::optional<int> ChooseBandType(QWidget* parent, const TkmPage& page, bool subReportPage) override;
    bool EditText(QWidget* parent, TkmView& view) override;
    bool EditObject(QWidget* parent, TkmView& view) override;
    bool EditBand(QWidget* parent, TkmBandView& band) override;
    bool EditPageScript(QWidget* parent, TkmPage& page) override;
    bool PageOptions(QWidget* parent, TkmPage& page, TkmDesignerOptions& options) override;
    bool ReportOptions(QWidget* parent, TkmReport& report) override;
    bool DesignerOptions(QWidget* parent, TkmDesignerOptions& options) override;
    bool DataDictionary(QWidget* parent, TkmReport& report) override;
    std::optional<QString> ChooseTemplate(QWidget* parent) override;
    bool DescribeTemplate(QWidget* parent, QStringList& description, QImage& picture) override;

    QString InsertField(QWidget* parent, TkmReport& report) override;
    QString InsertExpression(QWidget* parent, TkmReport& report) override;
    std::optional<QString> BuildExpression(QWidget* parent, TkmReport& report, const QString& text) override;
    bool EditPicture(QWidget* parent, TkmView& view) override;
    bool EditHighlight(QWidget* parent, const QList<TkmView*>& selection) override;
    bool EditDisplayFormat(QWidget* parent, TkmView& view) override;
    bool EditTag(QWidget* parent, TkmView& view) override;
    bool EditRestrictions(QWidget* parent, const QList<TkmView*>& selection) override;
    QWidget* CreateFieldList(QWidget* parent, TkmReport& report) override;
    std::optional<TkmInsertFieldsChoice> ChooseInsertFields(QWidget* parent, TkmReport& report) override;
    // Gives the field-list commands their work.
    void DesignerCreated(TkmDesignerForm& form) override;

    const km::script::TkmDataComponents& Components() const { return components_; }
    // Where the new-report dialog looks for templates (TemplateFolders by
    // default).
    void SetTemplateFolders(QStringList folders) { templateFolders_ = std::move(folders); }

private:
    km::script::TkmDataComponents components_;
    QStringList templateFolders_;
};

// Makes the designer use these editors.
void InstallEditors();
