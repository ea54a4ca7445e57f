#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

// The user's guide that ships with the program, shown in a browser window.
class TkmHelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit TkmHelpWindow(QWidget* parent = nullptr);

    // Shows the guide at the anchor (its start when empty).
    void ShowAt(const QString& anchor);
    bool Loaded() const { return loaded_; }

    // Shows the guide at the anchor in the help window of `owner` (made on
    // first use); says so when the guide is not found.
    static void ShowFor(QWidget& owner, const QString& anchor);

    // Where the guide is: next to the program, in its share folder, or in
    // the source tree it was built from. Empty when none is found.
    static QString GuidePath();

private:
    QTextBrowser* browser_;
    bool loaded_ = false;
};

// The about box: the program's name and version.
void ShowAboutBox(QWidget* parent);
