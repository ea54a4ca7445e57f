/*
 * Lets editor dialogs find the designer window they were opened from by walking up their parent
 * widgets, falling back to the engine's current report or a static set of default options when no
 * designer is found. Also builds the shared OK and Cancel buttons and stores window bounds in
 * QSettings.
 */
#include "designer/editors/EditorSupport.h"

#include "designer/DesignerForm.h"
#include "designer/DesignerOptions.h"
#include "model/EngineState.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>

namespace km::design {

TkmDesignerForm* DesignerFormOf(QWidget* widget)
{
    // The walk includes the widget itself; a null widget yields nullptr.
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* form = qobject_cast<TkmDesignerForm*>(w))
            return form;
    return nullptr;
}

TkmReportDesigner* DesignerOf(QWidget* widget) { return DesignerFormOf(widget); }

TkmReportDocument* ReportOf(QWidget* widget)
{
    if (TkmDesignerForm* form = DesignerFormOf(widget))
        return &form->Report();
    // This fallback can itself be null when the engine has no current report.
    return Engine().CurrentReport;
}

TkmDesignerOptions& OptionsOf(QWidget* widget)
{
    if (TkmDesignerForm* form = DesignerFormOf(widget))
        return form->State().Options;
    // One static instance serves every call without a designer, so changes to it persist for the
    // whole run.
    static TkmDesignerOptions defaults;
    return defaults;
}

void BeforeChange(QWidget* widget)
{
    if (TkmReportDesigner* designer = DesignerOf(widget))
        designer->BeforeChange();
}

QDialogButtonBox* OkCancelButtons(QDialog& dialog)
{
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* ok = buttons->addButton(LoadText(55000), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkB"));
    ok->setDefault(true);
    buttons->addButton(LoadText(55001), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelB"));
    // done(mrOk) rather than accept() makes exec() return the program's own result codes.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog] { dialog.done(mrOk); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, [&dialog] { dialog.done(mrCancel); });
    return buttons;
}

void RestoreBounds(QWidget& window)
{
    QSettings settings;
    settings.beginGroup(FormSettingsGroup(window.objectName()));
    const int w = settings.value(QStringLiteral("Width"), 0).toInt();
    const int h = settings.value(QStringLiteral("Height"), 0).toInt();
    // Missing values read as 0, so without a stored size, or with one of 100 by 50 or less, the
    // default size is kept.
    if (w > 100 && h > 50)
        window.resize(w, h);
    // The position is restored only when one was saved.
    if (settings.contains(QStringLiteral("XPosition")))
        window.move(settings.value(QStringLiteral("XPosition")).toInt(),
                    settings.value(QStringLiteral("YPosition")).toInt());
}

void SaveBounds(const QWidget& window)
{
    QSettings settings;
    settings.beginGroup(FormSettingsGroup(window.objectName()));
    settings.setValue(QStringLiteral("XPosition"), window.x());
    settings.setValue(QStringLiteral("YPosition"), window.y());
    settings.setValue(QStringLiteral("Width"), window.width());
    settings.setValue(QStringLiteral("Height"), window.height());
}

QString PlainText(int identifier)
{
    // "(&X)" is removed as a whole before a lone "&", so "删除(&D)" gives "删除" and "&Open" gives
    // "Open".
    static const QRegularExpression mark(QStringLiteral("\\(&.\\)|&"));
    return LoadText(identifier).remove(mark).trimmed();
}

}  // namespace km::design
