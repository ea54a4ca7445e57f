#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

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

}  // namespace kmtest
