#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QWidget;
class TkmBandView;
class TkmDesignerForm;
class TkmPage;
class TkmReport;
class TkmView;
struct TkmDesignerOptions;

// What the insert-fields dialog returns: the dataset as the dictionary
// shows it and its component's name, the chosen fields (as shown), their
// placement and whether headers and bands are added.
struct TkmInsertFieldsChoice {
    QString Dataset;
    QString Component;
    QStringList Fields;
    bool Horizontal = true;
    bool Headers = false;
    bool Bands = false;
};

// The dialogs the designer opens on objects, pages and the report. This
// base holds plain stand-ins (a list of band types, a plain text box, the
// file dialog for templates); the editors of the designer replace it with
// their own through SetDesignerEditors. Each returns true when the user
// confirmed and the edited thing changed.
class TkmDesignerEditors {
public:
    virtual ~TkmDesignerEditors() = default;

    // The band-type chooser for a band on the page; on a sub-report page
    // the types a sub-report cannot print are left out.
    virtual std::optional<int> ChooseBandType(QWidget* parent, const TkmPage& page, bool subReportPage);
    // The text editor of an object (its text lines).
    virtual bool EditText(QWidget* parent, TkmView& view);
    // The object's own editor: text objects open the text editor; other
    // kinds have none here (the designer's editors add bands, pictures and
    // rich text).
    virtual bool EditObject(QWidget* parent, TkmView& view);
    // The data-source, group or vertical-band editor of a band.
    virtual bool EditBand(QWidget* parent, TkmBandView& band);
    // Page options; a new page is kept only when they are confirmed.
    virtual bool PageOptions(QWidget* parent, TkmPage& page, TkmDesignerOptions& options);
    // The script of a dialog page.
    virtual bool EditPageScript(QWidget* parent, TkmPage& page);
    virtual bool ReportOptions(QWidget* parent, TkmReport& report);
    virtual bool DesignerOptions(QWidget* parent, TkmDesignerOptions& options);
    virtual bool DataDictionary(QWidget* parent, TkmReport& report);
    // The new-report dialog: the full path of the chosen template.
    virtual std::optional<QString> ChooseTemplate(QWidget* parent);
    // The new-template dialog: description lines and picture.
    virtual bool DescribeTemplate(QWidget* parent, QStringList& description, QImage& picture);

    // The database-field chooser: "[" + field + "]", empty when cancelled.
    virtual QString InsertField(QWidget* parent, TkmReport& report);
    // The expression builder: its text in brackets (kept as it is when it
    // is one bracketed expression already), empty when cancelled.
    virtual QString InsertExpression(QWidget* parent, TkmReport& report);
    // The expression builder on a text; nothing when cancelled.
    virtual std::optional<QString> BuildExpression(QWidget* parent, TkmReport& report, const QString& text);
    // Editors of one aspect of the object or of the selection (its last
    // object gives the starting values).
    virtual bool EditPicture(QWidget* parent, TkmView& view);
    virtual bool EditHighlight(QWidget* parent, const QList<TkmView*>& selection);
    virtual bool EditDisplayFormat(QWidget* parent, TkmView& view);
    virtual bool EditTag(QWidget* parent, TkmView& view);
    virtual bool EditRestrictions(QWidget* parent, const QList<TkmView*>& selection);
    // The modeless field list the designer keeps beside the page (fields
    // dragged from it onto the page); none here.
    virtual QWidget* CreateFieldList(QWidget* parent, TkmReport& report);
    // The insert-fields dialog of the insert-database-fields tool; nothing
    // when cancelled.
    virtual std::optional<TkmInsertFieldsChoice> ChooseInsertFields(QWidget* parent, TkmReport& report);
    // Called once a designer window has made its commands, so that the
    // editors can give the commands they serve their work.
    virtual void DesignerCreated(TkmDesignerForm& form);
};

void SetDesignerEditors(std::unique_ptr<TkmDesignerEditors> editors);
TkmDesignerEditors& DesignerEditors();

// Whether the chooser offers the band type (0 to 21) for the page: types
// that repeat always, others while the page has none of them; on a
// sub-report page no title, summary, page or column header and footer, and
// no group header or footer.
bool BandTypeAvailable(int type, const TkmPage& page, bool subReportPage);
