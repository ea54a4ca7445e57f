#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace kmtest {

// Runs `action` on the modal window of that class (object name) as soon as
// it is shown.
template <typename Action>
void onModalWindow(const char* className, Action action)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, className, action] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window->objectName() != QLatin1String(className))
            return;
        timer->stop();
        timer->deleteLater();
        action(window);
    });
    timer->start(10);
}

// The window's child of that object name (a failure when there is none).
template <typename T = QWidget>
T* child(QWidget* window, const char* name)
{
    T* w = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Clicks the window's button of that object name.
inline void clickButton(QWidget* window, const char* name)
{
    QTest::mouseClick(child<QAbstractButton>(window, name), Qt::LeftButton);
}

}  // namespace kmtest
