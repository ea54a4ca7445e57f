/*
 * Routes every event the application delivers through DeliverGuarded, which turns a km::Error or
 * standard exception from a handler into one error box.
 */
#include "gui/Application.h"

#include "platform/Error.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"

#include <exception>

TkmApplication::TkmApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TkmApplication::notify(QObject* receiver, QEvent* event)
{
    return DeliverGuarded([this, receiver, event] { return QApplication::notify(receiver, event); });
}

bool TkmApplication::DeliverGuarded(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (const km::Error& error) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), error.message());
    } catch (const std::exception& error) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), QString::fromLocal8Bit(error.what()));
    }
    // Reached only after an error was shown; any other exception type still propagates.
    return true;
}
