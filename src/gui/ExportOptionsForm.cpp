/*
 * Builds an export filter's options dialog from helper calls that each add a widget and register a
 * reader closure. Each closure holds a reference to the option it edits. Controls go into body_,
 * above the OK/Cancel row, unless another layout is given. A reader called with false only
 * validates and with true also stores; done() runs them all. The referenced options must outlive
 * the dialog.
 */
#include "gui/ExportOptionsForm.h"

#include "export/ExportFilter.h"
#include "export/PageRange.h"
#include "gui/DialogButtons.h"
#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "platform/Rounding.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

std::optional<double> numberIn(const QLineEdit* edit)
{
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    // Blank or non-numeric text, infinity and NaN all read as no number.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

}  // namespace

TkmExportOptionsForm::TkmExportOptionsForm(const QString& caption, QWidget* parent)
    : QDialog(parent), body_(new QVBoxLayout)
{
    setObjectName(QStringLiteral("TkmExportOptionsForm"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body_);
    layout->addWidget(km::gui::OkCancelButtons(this));
}

QGroupBox* TkmExportOptionsForm::AddGroup(const QString& title, QBoxLayout* into)
{
    auto* group = new QGroupBox(title, this);
    (into ? into : body_)->addWidget(group);
    return group;
}

QCheckBox* TkmExportOptionsForm::AddCheck(QBoxLayout* into, const QString& text, const QString& name, bool& value)
{
    auto* check = new QCheckBox(text, this);
    check->setObjectName(name);
    check->setChecked(value);
    (into ? into : body_)->addWidget(check);
    // A check box always validates.
    readers_.push_back([check, &value](bool apply) {
        if (apply)
            value = check->isChecked();
        return true;
    });
    return check;
}

QLineEdit* TkmExportOptionsForm::AddEdit(QFormLayout* into, const QString& label, const QString& name,
                                         const QString& text)
{
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(name);
    edit->setMaximumWidth(120);
    into->addRow(label, edit);
    return edit;
}

QLineEdit* TkmExportOptionsForm::AddScale(QFormLayout* into, const QString& label, const QString& name,
                                          double& value)
{
    QLineEdit* edit = AddEdit(into, label, name, QString::number(value));
    readers_.push_back([edit, &value](bool apply) {
        const std::optional<double> number = numberIn(edit);
        // Zero, negative or unreadable text falls back to 1 instead of failing validation, e.g. -2
        // is stored as 1.0.
        if (apply)
            value = number && *number > 0 ? *number : 1.0;
        return true;
    });
    return edit;
}

QLineEdit* TkmExportOptionsForm::AddPercent(QFormLayout* into, const QString& label, const QString& name,
                                            double& value)
{
    // E.g. a scale of 1.25 shows as 125 and reads back as 1.25; any fraction of a percent does not
    // survive the round trip.
    QLineEdit* edit = AddEdit(into, label, name, QString::number(km::roundToInt(value * 100)));
    readers_.push_back([edit, &value](bool apply) {
        bool ok = false;
        const int percent = edit->text().trimmed().toInt(&ok);
        // Non-integer, zero or negative percents fail validation.
        if (!ok || percent <= 0)
            return false;
        if (apply)
            value = percent / 100.0;
        return true;
    });
    return edit;
}

QLineEdit* TkmExportOptionsForm::AddNumber(QFormLayout* into, const QString& label, const QString& name,
                                           double& value)
{
    QLineEdit* edit = AddEdit(into, label, name, QString::number(value));
    readers_.push_back([edit, &value](bool apply) {
        const std::optional<double> number = numberIn(edit);
        // Any finite number passes, including zero and negatives.
        if (!number)
            return false;
        if (apply)
            value = *number;
        return true;
    });
    return edit;
}

QLineEdit* TkmExportOptionsForm::AddInteger(QFormLayout* into, const QString& label, const QString& name, int& value)
{
    QLineEdit* edit = AddEdit(into, label, name, QString::number(value));
    readers_.push_back([edit, &value](bool apply) {
        bool ok = false;
        const int number = edit->text().trimmed().toInt(&ok);
        // Only integers pass; text such as 2.5 fails.
        if (!ok)
            return false;
        if (apply)
            value = number;
        return true;
    });
    return edit;
}

QLineEdit* TkmExportOptionsForm::AddPageRange(TkmExportFilter& filter, const QString& title, const QString& label,
                                              const QString& hint)
{
    QGroupBox* group = AddGroup(title);
    auto* form = new QFormLayout(group);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("PageRange"));
    form->addRow(label, edit);
    auto* note = new QLabel(hint, this);
    note->setWordWrap(true);
    form->addRow(note);
    readers_.push_back([edit, &filter](bool apply) {
        TkmPageRange range;
        try {
            // The text is parsed again on each call, so the filter is only ever given a range that
            // parsed.
            range = TkmPageRange::Parse(edit->text());
        } catch (const km::Error&) {
            return false;
        }
        if (apply)
            filter.AcceptPageRange(range);
        return true;
    });
    return edit;
}

void TkmExportOptionsForm::done(int result)
{
    // Esc and the window's close button cancel.
    if (result == QDialog::Rejected)
        result = mrCancel;
    // On OK every reader is checked first; a single failure shows an error and returns without
    // closing, so the user can correct the entry.
    if (result == mrOk) {
        for (const Reader& read : readers_) {
            if (!read(false)) {
                Interaction().ShowError(LoadText(km::txt::ErrorCaption),
                                        QStringLiteral("请输入正确的数值或页范围"));
                return;
            }
        }
    }
    // Read back whatever the result; values that do not read stay as they were.
    for (const Reader& read : readers_) {
        // Each reader validates before applying, so on Cancel a bad entry is skipped while the
        // valid ones are still stored.
        if (read(false))
            read(true);
    }
    QDialog::done(result);
}
