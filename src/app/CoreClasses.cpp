/*
 * Registers dialog controls and data components once, on the first call.
 */
#include "app/CoreClasses.h"

#include "dialogs/Registration.h"

void RegisterCoreClasses()
{
    [[maybe_unused]] static const bool registered = (RegisterDialogControls(), RegisterDataComponents(), true);
}
