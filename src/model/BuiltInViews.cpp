#include "model/BuiltInViews.h"

#include "model/BandView.h"
#include "model/ObjectRegistry.h"

void RegisterBuiltInViews()
{
    RegisterViewKind(okBand, [] { return std::make_unique<TkmBandView>(); });
}
