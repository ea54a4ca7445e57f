#include "model/BuiltInViews.h"

#include "dialogs/AdoDatabase.h"
#include "model/BandView.h"
#include "model/MemoView.h"
#include "model/ObjectRegistry.h"
#include "model/RichView.h"

void RegisterBuiltInViews()
{
    RegisterViewKind(okMemo, [] { return std::make_unique<TkmMemoView>(); });
    RegisterViewKind(okBand, [] { return std::make_unique<TkmBandView>(); });
    RegisterRichView();
    RegisterDataComponents();
}
