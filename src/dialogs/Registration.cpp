/*
 * Registers the dialog controls and the data components with the object registry. Each class is
 * registered under its class name with a factory that makes a fresh instance, a palette picture
 * found by that name, and its hint number given as text.
 */
#include "dialogs/Registration.h"

#include "dialogs/AdoDatabase.h"
#include "dialogs/AdoQuery.h"
#include "dialogs/AdoTable.h"
#include "dialogs/ButtonControls.h"
#include "dialogs/ControlPictures.h"
#include "dialogs/DBLookupControl.h"
#include "dialogs/DateEditControl.h"
#include "dialogs/EditControls.h"
#include "dialogs/LabelControl.h"
#include "dialogs/ListControls.h"
#include "model/ObjectRegistry.h"

namespace {

// Registers a class with its palette picture; the hint is the number of its
// text, which the designer looks up.
template <class T>
void registerControl(const char* className, int hint)
{
    // The name is captured by value, so the picture lambda stays valid after this call returns.
    const QString name = QString::fromLatin1(className);
    RegisterControl(
        name, [] { return std::make_unique<T>(); }, [name] { return ControlPicture(name); }, QString::number(hint));
}

}  // namespace

void RegisterDialogControls()
{
    // For each class whose code is shown, the name string here is the same one its ClassName
    // returns, and each class gets its own hint number.
    registerControl<TkmLabelControl>("TkmLabelControl", 55450);
    registerControl<TkmEditControl>("TkmEditControl", 55451);
    registerControl<TkmMemoControl>("TkmMemoControl", 55452);
    registerControl<TkmButtonControl>("TkmButtonControl", 55453);
    registerControl<TkmCheckBoxControl>("TkmCheckBoxControl", 55454);
    registerControl<TkmRadioButtonControl>("TkmRadioButtonControl", 55455);
    registerControl<TkmListBoxControl>("TkmListBoxControl", 55456);
    registerControl<TkmComboBoxControl>("TkmComboBoxControl", 55457);
    registerControl<TkmDateEditControl>("TkmDateEditControl", 55458);
    registerControl<TkmDBLookupControl>("TkmDBLookupControl", 55473);
}

void RegisterDataComponents()
{
    // The data components go through the same helper and are given their own hint numbers.
    registerControl<TkmADODatabase>("TkmADODatabase", 55470);
    registerControl<TkmADOTable>("TkmADOTable", 55471);
    registerControl<TkmADOQuery>("TkmADOQuery", 55472);
}
