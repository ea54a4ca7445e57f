#pragma once

#include <QApplication>

#include <functional>

// The application object of the window programs. An error that an event
// handler let through reaches the user as one "错误" box instead of
// ending the program; the event counts as handled.
class TkmApplication : public QApplication {
public:
    TkmApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Delivers an event through `deliver`; an error it raises is shown
    // once and the event counts as handled.
    static bool DeliverGuarded(const std::function<bool()>& deliver);
};
