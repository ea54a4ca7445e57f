#pragma once

#include "gui/WindowInteraction.h"
#include "platform/Interaction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace kmtest {

// Runs `action` on the next modal window whose object name or class name
// is `name`, as soon as it is shown (call it before the code that opens
// the window modally).
template <typename Action>
void WhenModal(const char* name, Action action)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, name, action] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || (window->objectName() != QLatin1String(name) &&
                        QLatin1String(window->metaObject()->className()) != QLatin1String(name)))
            return;
        timer->stop();
        timer->deleteLater();
        action(window);
    });
    timer->start(10);
}

// Chooses `file` in a file dialog of the program's own, with the name
// filter `nameFilter` when one is given, and accepts the dialog as its OK
// button would.
inline void ChooseFile(QWidget* window, const QString& file, const QString& nameFilter = QString())
{
    auto* dialog = static_cast<QFileDialog*>(window);
    if (!nameFilter.isEmpty())
        dialog->selectNameFilter(nameFilter);
    dialog->selectFile(file);
    static_cast<QDialog*>(dialog)->accept();
}

// The windows ask and tell the user for the life of a scope (message
// boxes instead of the tests' log).
class WindowInteractionScope {
public:
    WindowInteractionScope() : previous_(SetInteraction(std::make_unique<TkmWindowInteraction>())) {}
    ~WindowInteractionScope() { SetInteraction(std::move(previous_)); }
    WindowInteractionScope(const WindowInteractionScope&) = delete;
    WindowInteractionScope& operator=(const WindowInteractionScope&) = delete;

private:
    std::unique_ptr<TkmInteraction> previous_;
};

// Clicks a check box or radio button on its mark (its middle may lie
// beyond its text, where a click does nothing).
inline void ClickMark(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Where the tests put the pictures of the windows they drive.
inline QString GrabFile(const QString& name) { return QStringLiteral(KM_GRAB_DIR "/") + name + QStringLiteral(".png"); }

}  // namespace kmtest
