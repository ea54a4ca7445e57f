#pragma once

#include <QDialog>

#include <functional>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class TkmExportFilter;

// An export filter's options dialog: check boxes and edits preset from
// the filter's options and read back into them when the dialog closes,
// whatever its result (an edit that does not hold a valid value leaves its
// option alone; with OK it keeps the dialog open instead).
class TkmExportOptionsForm : public QDialog {
    Q_OBJECT
public:
    TkmExportOptionsForm(const QString& caption, QWidget* parent = nullptr);

    QBoxLayout* Body() const { return body_; }
    QGroupBox* AddGroup(const QString& title, QBoxLayout* into = nullptr);
    QCheckBox* AddCheck(QBoxLayout* into, const QString& text, const QString& name, bool& value);
    // A scale: anything but a positive number reads back as 1.
    QLineEdit* AddScale(QFormLayout* into, const QString& label, const QString& name, double& value);
    // A scale shown in percent: round(scale x 100), read back as percent / 100.
    QLineEdit* AddPercent(QFormLayout* into, const QString& label, const QString& name, double& value);
    QLineEdit* AddNumber(QFormLayout* into, const QString& label, const QString& name, double& value);
    QLineEdit* AddInteger(QFormLayout* into, const QString& label, const QString& name, int& value);
    // The page range of a filter that takes one ("1,3,5-12"), with its hint.
    QLineEdit* AddPageRange(TkmExportFilter& filter, const QString& title, const QString& label,
                            const QString& hint);

    void done(int result) override;

private:
    QLineEdit* AddEdit(QFormLayout* into, const QString& label, const QString& name, const QString& text);
    // Reads an edit back; false when its text is not a valid value.
    using Reader = std::function<bool(bool apply)>;

    QBoxLayout* body_;
    std::vector<Reader> readers_;
};

// Shows the options dialog of the filter, when it has one, and answers its
// modal result (mrOk for a filter without options).
int AskFilterOptions(TkmExportFilter& filter, QWidget* parent);
