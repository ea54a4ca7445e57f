/*
 * Views for add-in controls. A visible control keeps a Qt object whose visibility follows the
 * view's Visible property. A non-visual control stands for a data component and is drawn as a
 * framed icon. Both drop the base property list for a short one of their own.
 */
#include "model/Control.h"

#include <QPainter>
#include <QVariant>

namespace {

constexpr km::Color kButtonFace = 0x8000000F;

}  // namespace

TkmControl::TkmControl()
{
    ObjKind = okAddIn;
    FillColor = kButtonFace;
    FrameTyp = 0;
}

void TkmControl::RegisterProperties()
{
    // Clears what the base registered, so only name, bounds, visibility and restrictions remain.
    PropRecs.clear();
    AddProperty(QStringLiteral("Name"), pdString | pdSingle);
    for (const char* n : {"Left", "Top", "Width", "Height"})
        AddProperty(QString::fromLatin1(n), pdUnits);
    AddProperty(QStringLiteral("Visible"), pdBoolean);
    AddProperty(QStringLiteral("Restrictions"), pdEditor, QStringLiteral("RestrictionsEditor"));
}

void TkmControl::AssignProperty(const QString& name, const km::Variant& value)
{
    TkmView::AssignProperty(name, value);
    // The base stores Visible first; the Qt control is then set from that stored field, and the
    // name match ignores case.
    if (Control && name.compare(QLatin1String("VISIBLE"), Qt::CaseInsensitive) == 0)
        Control->setProperty("visible", QVariant(Visible));
}

void TkmControl::Paint(QPainter& canvas)
{
    TargetCanvas = &canvas;
    // The geometry is scaled before drawing and restored afterwards, so the view's stored bounds
    // stay unscaled.
    ScaleToCanvas();
    PaintBackground();
    PaintControl();
    RestoreUnscaled();
}

TkmNonVisualControl::TkmNonVisualControl()
{
    Width = 28;
    Height = 28;
}

void TkmNonVisualControl::RegisterProperties()
{
    PropRecs.clear();
    AddProperty(QStringLiteral("Name"), pdString | pdSingle);
    AddProperty(QStringLiteral("Restrictions"), pdEditor, QStringLiteral("RestrictionsEditor"));
}

void TkmNonVisualControl::AssignProperty(const QString& name, const km::Variant& value)
{
    TkmControl::AssignProperty(name, value);
    // Keeps the data component's Qt object name equal to the view's name.
    if (DataComponent && name.compare(QLatin1String("NAME"), Qt::CaseInsensitive) == 0)
        DataComponent->setObjectName(Name);
}

void TkmNonVisualControl::PaintControl()
{
    if (!TargetCanvas)
        return;
    QPainter& p = *TargetCanvas;
    const QRect box(Left, Top, Width, Height);
    p.setPen(QPen(Qt::darkGray, 1));
    // The frame is shrunk by one pixel to stay inside the box. The icon is inset by 2 pixels on
    // each side, which makes it 24 by 24 at the default 28 by 28 size.
    p.drawRect(box.adjusted(0, 0, -1, -1));
    if (const QImage icon = Icon(); !icon.isNull())
        p.drawImage(box.adjusted(2, 2, -2, -2), icon);
}
