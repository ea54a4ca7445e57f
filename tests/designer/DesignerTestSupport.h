#pragma once

#include "model/ObjectRegistry.h"
#include "model/Page.h"
#include "model/View.h"

#include <QString>

namespace kmtest {

// Adds an object of the kind to the page with a name of its own.
inline TkmView* addObject(TkmPage& page, std::uint8_t kind, int x, int y, int w, int h)
{
    TkmView* v = page.Add(CreateObject(kind, QString()));
    v->MakeUniqueName();
    v->Left = x;
    v->Top = y;
    v->Width = w;
    v->Height = h;
    return v;
}

}  // namespace kmtest
