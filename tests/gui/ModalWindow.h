#pragma once

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kmtest {

// Runs `action` on the modal window with that object name as soon as it is
// shown (the test's own code is then inside the window's modal loop).
inline void OnModalWindow(const char* objectName, std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, objectName, action] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window->objectName() != QLatin1String(objectName))
            return;
        timer->stop();
        timer->deleteLater();
        action(window);
    });
    timer->start(10);
}

// Saves a picture of the widget into the build folder for a look.
inline void SavePicture(QWidget* widget, const QString& name)
{
    widget->grab().save(QApplication::applicationDirPath() + QLatin1Char('/') + name);
}

}  // namespace kmtest
