// The designer's file commands: new, new from a template, open, save,
// save as, and the preview.

#include "designer/DesignerForm.h"

#include "designer/Editors.h"
#include "designer/PageList.h"
#include "model/Page.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

namespace {

QString filter(int text, const char* extension)
{
    return LoadText(text) + QStringLiteral(" (*.") + QLatin1String(extension) + QLatin1Char(')');
}

QString withExtension(const QString& fileName, const char* extension)
{
    const QFileInfo info(fileName);
    const QString base =
        info.suffix().isEmpty() ? fileName : fileName.left(fileName.size() - info.suffix().size() - 1);
    return base + QLatin1Char('.') + QLatin1String(extension);
}

// The template as it is, to put back when a load fails.
class TemplateSnapshot {
public:
    explicit TemplateSnapshot(TkmReport& report) : report_(report), fileName_(report.FileName)
    {
        QBuffer buffer(&bytes_);
        buffer.open(QIODevice::WriteOnly);
        report_.SaveToStream(buffer);
    }
    void Restore()
    {
        QBuffer buffer(&bytes_);
        buffer.open(QIODevice::ReadOnly);
        report_.LoadFromStream(buffer);
        report_.FileName = fileName_;
    }

private:
    TkmReport& report_;
    QString fileName_;
    QByteArray bytes_;
};

}  // namespace

bool TkmDesignerForm::confirmChanges()
{
    if (!Modified())
        return true;
    const QString question = LoadText(55306) + QLatin1Char(' ') + LoadText(55336) + QLatin1Char(' ') +
                             QFileInfo(fileName_).fileName() + QLatin1Char('?');
    const int answer = Interaction().AskYesNoCancel(LoadText(km::txt::Confirm), question);
    if (answer == mrCancel)
        return false;
    if (answer == mrYes)
        return save();
    return true;
}

bool TkmDesignerForm::save()
{
    if (fileName_ == LoadText(km::txt::Untitled))
        return saveAs();
    report_.SaveToFile(fileName_);
    SetModified(false);
    saved_ = true;
    UpdateCommands();
    return true;
}

bool TkmDesignerForm::saveAs()
{
    const QStringList filters = {filter(55213, "kmf"), filter(55481, "km3"), filter(55214, "kmt"),
                                 filter(55215, "kmd")};
    const auto chosen = Interaction().ChooseFile(TkmFileDialogKind::Save, LoadText(53188).remove(QLatin1Char('&')),
                                                 filters, 0, fileName_);
    if (!chosen)
        return false;
    static const char* const extensions[] = {"kmf", "km3", "kmt", "kmd"};
    const int index = std::clamp(chosen->FilterIndex, 0, 3);
    const QString name = withExtension(chosen->FileName, extensions[index]);
    switch (index) {
    case 0:
        report_.SaveToFile(name);
        fileName_ = name;
        break;
    case 1:
        // The XML form is written only: the designer keeps its template's
        // name and changes, so that a later Save writes the template there.
        // The template itself is not saved by this.
        report_.SaveToXmlForm(name);
        return false;
    case 2: {
        QStringList description;
        QImage picture;
        if (!DesignerEditors().DescribeTemplate(this, description, picture))
            return false;
        report_.SaveTemplate(name, description, picture);
        break;
    }
    default: report_.Dictionary.SaveToFile(name); return false;
    }
    SetModified(false);
    saved_ = true;
    refreshTitle();
    UpdateCommands();
    return true;
}

void TkmDesignerForm::newBlank()
{
    if (!confirmChanges())
        return;
    clearHistory(false);
    report_.Clear();
    km::design::AddReportPage(report_.Pages);
    fileName_ = LoadText(km::txt::Untitled);
    report_.FileName = fileName_;
    SetModified(false);
    GoToPage(0);
    refreshTitle();
}

void TkmDesignerForm::newFromTemplate()
{
    const auto chosen = DesignerEditors().ChooseTemplate(this);
    if (!chosen)
        return;
    TemplateSnapshot snapshot(report_);
    QStringList description;
    QImage picture;
    bool loaded = false;
    try {
        loaded = IsLoaded(report_.LoadTemplate(*chosen, description, picture, true));
    } catch (...) {
        snapshot.Restore();
        GoToPage(0);
        throw;
    }
    if (!loaded) {
        snapshot.Restore();
        GoToPage(0);
        return;
    }
    clearHistory(false);
    if (report_.Pages.Count() == 0)
        report_.Pages.AddPage();
    fileName_ = LoadText(km::txt::Untitled);
    // Until it is saved, the new report sits beside its template, so that
    // the data the template names relative to itself is found.
    report_.FileName = QFileInfo(*chosen).dir().filePath(fileName_);
    GoToPage(0);
    refreshTitle();
}

void TkmDesignerForm::open()
{
    if (!confirmChanges())
        return;
    const QStringList filters = {filter(55213, "kmf"), filter(55215, "kmd")};
    surface_->SetPaintingSuspended(true);
    const auto chosen = Interaction().ChooseFile(TkmFileDialogKind::Open, LoadText(53156).remove(QLatin1Char('&')),
                                                 filters, 0, QString());
    if (!chosen) {
        surface_->SetPaintingSuspended(false);
        return;
    }
    if (chosen->FilterIndex == 1) {
        report_.Dictionary.LoadFromFile(chosen->FileName);
        surface_->SetPaintingSuspended(false);
        return;
    }
    // The file name is taken only from a complete, accepted load; a failed
    // one puts the template back as it was.
    TemplateSnapshot snapshot(report_);
    bool loaded = false;
    try {
        loaded = IsLoaded(report_.LoadFromFile(chosen->FileName));
        if (!loaded)
            snapshot.Restore();
    } catch (...) {
        snapshot.Restore();
        GoToPage(0);
        surface_->SetPaintingSuspended(false);
        throw;
    }
    if (loaded) {
        clearHistory(false);
        fileName_ = chosen->FileName;
        SetModified(false);
    }
    GoToPage(0);
    refreshTitle();
    surface_->SetPaintingSuspended(false);
}

void TkmDesignerForm::preview()
{
    if (report_.IsComposite())
        return;
    // The preview shows the report modally. While it runs the designer lets
    // go of its page: preparing, and a prepared page edited from the
    // preview, read the template back into new pages. The template comes
    // back as it was, so the changes flag does too, whatever a designer
    // opened on a prepared page did with it.
    const bool modalPreview = report_.ModalPreview;
    const bool modified = Modified();
    const int page = state_.PageIndex();
    report_.ModalPreview = true;
    state_.Selection.DeselectAll();
    state_.Selection.SetPage(nullptr);
    closeDialogWindow();
    surface_->SetPaintingSuspended(true);
    const auto restore = [&] {
        report_.ModalPreview = modalPreview;
        SetModified(modified);
        surface_->SetPaintingSuspended(false);
        GoToPage(std::clamp(page, 0, report_.Pages.Count() - 1));
        surface_->Reset();
    };
    try {
        if (report_.Prepare())
            report_.ShowPrepared();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}
