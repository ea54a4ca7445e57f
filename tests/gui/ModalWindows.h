#pragma once

#include "gui/WindowInteraction.h"
#include "platform/Interaction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace kmtest {

// Runs `action` on the next modal window whose object name or class name
// is `name`, as soon as it is shown (call it before the code that opens
// the window modally). A wait that outlives its test is dropped, so that
// it never acts in a later test.
template <typename Action>
void WhenModal(const char* name, Action action)
{
    auto* timer = new QTimer;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QObject::connect(timer, &QTimer::timeout, [timer, name, action, test] {
        if (::testing::UnitTest::GetInstance()->current_test_info() != test) {
            timer->stop();
            timer->deleteLater();
            return;
        }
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
// button would. (The dialog leaves its name field alone while the field
// has the focus, so the name is typed there when choosing it did not take.)
inline void ChooseFile(QWidget* window, const QString& file, const QString& nameFilter = QString())
{
    auto* dialog = static_cast<QFileDialog*>(window);
    if (!nameFilter.isEmpty())
        dialog->selectNameFilter(nameFilter);
    dialog->selectFile(file);
    if (dialog->selectedFiles() != QStringList{file}) {
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(file);
    }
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
