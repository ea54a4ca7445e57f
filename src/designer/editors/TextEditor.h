#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QSplitter;
class QToolButton;
class TkmCodeEditor;
struct TkmDesignerOptions;

// "文本编辑器": an object's text on top and its script below, with a
// splitter; insert expression and data field, cut, copy, paste, word wrap
// and show/hide script. OK compiles the script first: an error keeps the
// dialog open with the caret at the error.
class TkmMemoForm : public QDialog {
    Q_OBJECT
public:
    struct Content {
        QStringList Text;
        QStringList Script;
        bool HasText = true;  // false: bands, controls and pages show only the script
        bool TextReadOnly = false;
        bool ScriptReadOnly = false;
        QString TextFontName;  // empty: the configured font
        int TextFontCharset = 1;
    };

    TkmMemoForm(QWidget* parent, const Content& content, TkmDesignerOptions& options);
    ~TkmMemoForm() override;

    // The panes as they are now; a script that is only "begin" and "end"
    // reads as none.
    QStringList Text() const;
    QStringList Script() const;
    // Whether the script pane is shown when the next editor opens.
    static bool& ScriptShown();

    QPlainTextEdit* TextPane() const { return text_; }
    TkmCodeEditor* ScriptPane() const { return script_; }

    // Compiles the script; on an error shows it at its place and answers
    // false.
    bool CheckScript();
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void insertIntoPane(const QString& text);
    void setScriptVisible(bool visible);
    QPlainTextEdit* activePane() const;

    TkmDesignerOptions& options_;
    bool hasText_;
    QSplitter* splitter_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    TkmCodeEditor* script_ = nullptr;
    QPlainTextEdit* lastPane_ = nullptr;
    QToolButton* wrap_ = nullptr;
    QToolButton* showScript_ = nullptr;
};
