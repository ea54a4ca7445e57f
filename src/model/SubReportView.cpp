/*
 * Draws the sub-report placeholder as a white box labelled with its name, and stores its target
 * page index after the base view's data, in both the binary record and the XML attributes.
 */
#include "model/SubReportView.h"

#include "platform/TextCodec.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

#include <QIODevice>
#include <QPainter>

TkmSubReportView::TkmSubReportView()
{
    NamePrefix = QStringLiteral("SubReport");
    ObjKind = okSubReport;
}

void TkmSubReportView::Paint(QPainter& canvas)
{
    // Attaching comes first because band alignment may move the box before ScaleToCanvas saves the
    // geometry that RestoreUnscaled puts back.
    AttachCanvas(&canvas);
    FrameWidth = 1;
    ScaleToCanvas();
    canvas.save();
    km::Font font;
    font.size = 8;
    canvas.setFont(font.toQFont());
    canvas.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
    canvas.setBrush(Qt::white);
    // The box runs from (Left, Top) to (Left + Width, Top + Height), both
    // edges included.
    canvas.drawRect(QRect(Left, Top, Width, Height));
    canvas.setBrush(Qt::NoBrush);
    canvas.setClipRect(QRect(DrawBox.Left, DrawBox.Top, DrawBox.Right - DrawBox.Left, DrawBox.Bottom - DrawBox.Top),
                       Qt::IntersectClip);
    // The name starts two units inside the top-left corner and is clipped to DrawBox.
    canvas.drawText(QRect(Left + 2, Top + 2, DrawBox.Right - Left - 2, DrawBox.Bottom - Top - 2),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, Name);
    canvas.restore();
    RestoreUnscaled();
}

void TkmSubReportView::WriteRecord(km::StreamWriter& s) const
{
    TkmView::WriteRecord(s);
    // ReadRecord reads this integer at the same point, right after the base record.
    s.WriteInteger(TargetPageIndex);
}

void TkmSubReportView::ReadRecord(km::StreamReader& s)
{
    TkmView::ReadRecord(s);
    TargetPageIndex = s.ReadInteger();
}

void TkmSubReportView::WriteXmlAttributes(QIODevice& stream) const
{
    TkmView::WriteXmlAttributes(stream);
    // Widened before adding 1, so index 0 gives Page="Page1".
    const QString page = QStringLiteral(" Page=\"Page%1\"").arg(static_cast<qint64>(TargetPageIndex) + 1);
    stream.write(km::TextCodec::current().encode(page));
}
