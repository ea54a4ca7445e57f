#pragma once

#include "gui/ModalForm.h"

class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;

// A text in a window with cut, copy and paste buttons: Ctrl+Enter or OK
// closes it with modal result 1, Escape in the text or Cancel with 2. The
// string list editor and the SQL editor are made of it.
class TkmPlainTextForm : public TkmModalForm {
    Q_OBJECT
public:
    TkmPlainTextForm(const QString& caption, const QString& text, QWidget* parent = nullptr);

    // Lines are separated by line feeds.
    QString Text() const;
    QPlainTextEdit* Editor() const { return m1_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The row of buttons above the text, for more of them.
    QHBoxLayout* ToolRow() const { return tools_; }
    QPushButton* AddToolButton(const char* objectName, int hint);

private:
    QPlainTextEdit* m1_;
    QHBoxLayout* tools_;
};

// The string list editor of memo lines and list items.
class TkmLinesEditorForm : public TkmPlainTextForm {
    Q_OBJECT
public:
    explicit TkmLinesEditorForm(const QStringList& lines, QWidget* parent = nullptr);

    QStringList Lines() const;
};
