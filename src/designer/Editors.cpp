/*
 * Provides the designer's dialog hooks as a TkmDesignerEditors object held in a process-wide slot
 * that SetDesignerEditors can replace. Passing null restores the default implementation. That
 * default shows a band-type chooser and a memo text editor, and routes template and expression
 * prompts through Interaction(). Most other hooks return false, an empty string, null or no value.
 * BandTypeAvailable decides which band kinds the chooser lists for a page.
 */
#include "designer/Editors.h"

#include "model/BandTypes.h"
#include "model/BandView.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A function-local static creates the default editors on first use; the slot owns whichever
// editors are installed.
std::unique_ptr<TkmDesignerEditors>& editorsSlot()
{
    static std::unique_ptr<TkmDesignerEditors> editors = std::make_unique<TkmDesignerEditors>();
    return editors;
}

// A dialog with OK and Cancel under the given content.
int runWithButtons(QDialog& dialog, QWidget* content)
{
    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(LoadText(km::txt::Ok), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(LoadText(km::txt::Cancel), QDialogButtonBox::RejectRole);
    // OK and Cancel end the modal loop with mrOk and mrCancel, which callers compare against the
    // value exec returns.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog] { dialog.done(mrOk); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, [&dialog] { dialog.done(mrCancel); });
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(content);
    layout->addWidget(buttons);
    return dialog.exec();
}

}  // namespace

void SetDesignerEditors(std::unique_ptr<TkmDesignerEditors> editors)
{
    // Null installs a fresh default, so DesignerEditors never dereferences an empty pointer.
    editorsSlot() = editors ? std::move(editors) : std::make_unique<TkmDesignerEditors>();
}

TkmDesignerEditors& DesignerEditors() { return *editorsSlot(); }

bool BandTypeAvailable(int type, const TkmPage& page, bool subReportPage)
{
    // Types outside 0 to btNone-1 are rejected.
    if (type < 0 || type >= btNone)
        return false;
    // On a subreport page, report title and summary, page and column header and footer, and group
    // bands are never offered.
    if (subReportPage && InBandTypes(BandTypes({btReportTitle, btReportSummary, btPageHeader, btPageFooter,
                                                btColumnHeader, btColumnFooter, btGroupHeader, btGroupFooter}),
                                     type))
        return false;
    // Master and detail bands from btMasterHeader to btSubDetailFooter, group bands and child
    // bands may appear any number of times.
    if (InBandTypes(BandTypeRange(btMasterHeader, btSubDetailFooter) | BandTypes({btGroupHeader, btGroupFooter, btChild}),
                    type))
        return true;
    // Any other type is available only while no band of that kind is on the page; for example, a
    // second page header is refused.
    for (const TkmView* v : page.ObjectList()) {
        if (const auto* band = dynamic_cast<const TkmBandView*>(v); band && band->BandKind() == type)
            return false;
    }
    return true;
}

std::optional<int> TkmDesignerEditors::ChooseBandType(QWidget* parent, const TkmPage& page, bool subReportPage)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TkmBandTypesForm"));
    dialog.setWindowTitle(LoadText(53510));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("BandTypes"));
    // Each item stores its type in Qt::UserRole, because skipped types make row numbers differ
    // from type numbers.
    for (int type = 0; type < btNone; ++type) {
        if (!BandTypeAvailable(type, page, subReportPage))
            continue;
        auto* item = new QListWidgetItem(BandTypeName(type), list);
        item->setData(Qt::UserRole, type);
    }
    list->setCurrentRow(0);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, [&dialog] { dialog.done(mrOk); });
    // Cancel, or an empty list with no current item, yields no type.
    if (runWithButtons(dialog, list) != mrOk || !list->currentItem())
        return std::nullopt;
    return list->currentItem()->data(Qt::UserRole).toInt();
}

bool TkmDesignerEditors::EditText(QWidget* parent, TkmView& view)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("TkmMemoForm"));
    dialog.setWindowTitle(LoadText(53060));
    auto* edit = new QPlainTextEdit(&dialog);
    edit->setObjectName(QStringLiteral("M1"));
    edit->setPlainText(view.Memo.join(QLatin1Char('\n')));
    // A restricted memo can be viewed, but its result is discarded even on OK.
    edit->setReadOnly(view.Restrictions & rsDontEditMemo);
    dialog.resize(480, 300);
    if (runWithButtons(dialog, edit) != mrOk || edit->isReadOnly())
        return false;
    // Unchanged text returns false without touching the view. An emptied editor stores an empty
    // list rather than the single empty line that splitting "" gives.
    const QStringList lines = edit->toPlainText().split(QLatin1Char('\n'));
    if (lines == view.Memo)
        return false;
    view.Memo = edit->toPlainText().isEmpty() ? QStringList() : lines;
    return true;
}

bool TkmDesignerEditors::EditObject(QWidget* parent, TkmView& view)
{
    // Only memo objects have an editor here; other kinds return false.
    if (view.ObjKind == okMemo)
        return EditText(parent, view);
    return false;
}

bool TkmDesignerEditors::EditBand(QWidget*, TkmBandView&) { return false; }

// Returns true without showing anything or changing the page or the options.
bool TkmDesignerEditors::PageOptions(QWidget*, TkmPage&, TkmDesignerOptions&) { return true; }

bool TkmDesignerEditors::EditPageScript(QWidget*, TkmPage&) { return false; }

bool TkmDesignerEditors::ReportOptions(QWidget*, TkmReport&) { return false; }

bool TkmDesignerEditors::DesignerOptions(QWidget*, TkmDesignerOptions&) { return false; }

bool TkmDesignerEditors::DataDictionary(QWidget*, TkmReport&) { return false; }

std::optional<QString> TkmDesignerEditors::ChooseTemplate(QWidget*)
{
    // Cancelling the file dialog yields no value; otherwise the chosen file name is returned.
    const auto chosen = Interaction().ChooseFile(TkmFileDialogKind::Open, LoadText(53318),
                                                 {LoadText(55214) + QStringLiteral(" (*.kmt)")}, 0, QString());
    if (!chosen)
        return std::nullopt;
    return chosen->FileName;
}

bool TkmDesignerEditors::DescribeTemplate(QWidget*, QStringList& description, QImage& picture)
{
    const auto text = Interaction().InputBox(LoadText(53320), LoadText(53321), QString());
    if (!text)
        return false;
    // An empty answer clears the description, and the picture is always reset to a null image.
    description = text->isEmpty() ? QStringList() : QStringList{*text};
    picture = QImage();
    return true;
}

QString TkmDesignerEditors::InsertField(QWidget*, TkmReport&) { return QString(); }

QString TkmDesignerEditors::InsertExpression(QWidget*, TkmReport&) { return QString(); }

std::optional<QString> TkmDesignerEditors::BuildExpression(QWidget*, TkmReport&, const QString& text)
{
    // Returns the prompt's result as is: no value when cancelled, otherwise the entered text, with
    // text as the starting value.
    return Interaction().InputBox(LoadText(53700), LoadText(53701), text);
}

bool TkmDesignerEditors::EditPicture(QWidget*, TkmView&) { return false; }

bool TkmDesignerEditors::EditHighlight(QWidget*, const QList<TkmView*>&) { return false; }

bool TkmDesignerEditors::EditDisplayFormat(QWidget*, TkmView&) { return false; }

bool TkmDesignerEditors::EditTag(QWidget*, TkmView&) { return false; }

bool TkmDesignerEditors::EditRestrictions(QWidget*, const QList<TkmView*>&) { return false; }

QWidget* TkmDesignerEditors::CreateFieldList(QWidget*, TkmReport&) { return nullptr; }

void TkmDesignerEditors::DesignerCreated(TkmDesignerForm&) {}

std::optional<TkmInsertFieldsChoice> TkmDesignerEditors::ChooseInsertFields(QWidget*, TkmReport&) { return std::nullopt; }
