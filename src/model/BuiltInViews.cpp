/*
 * Registers a factory with the object registry for each built-in object kind, so a kind code
 * yields a new view of the matching class; rich and shape views register through their own
 * functions.
 */
#include "model/BuiltInViews.h"

#include "model/BandView.h"
#include "model/LineView.h"
#include "model/MemoView.h"
#include "model/ObjectRegistry.h"
#include "model/RichView.h"
#include "model/PictureView.h"
#include "model/ShapeView.h"
#include "model/SubReportView.h"

void RegisterBuiltInViews()
{
    RegisterViewKind(okMemo, [] { return std::make_unique<TkmMemoView>(); });
    RegisterViewKind(okPicture, [] { return std::make_unique<TkmPictureView>(); });
    RegisterViewKind(okBand, [] { return std::make_unique<TkmBandView>(); });
    RegisterRichView();
    RegisterViewKind(okSubReport, [] { return std::make_unique<TkmSubReportView>(); });
    RegisterViewKind(okLine, [] { return std::make_unique<TkmLineView>(); });
    RegisterShapeView();
}
