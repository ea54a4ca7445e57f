/*
 * Turns designer objects into byte streams (kind byte, class name, record) and rebuilds them for
 * pasting. The last copy is kept in a process-wide singleton and also mirrored to the system
 * clipboard as one packed blob. Streams prefers the system clipboard when it holds the private
 * type, and that answer is cached until the system clipboard signals a change. PasteObjects
 * filters the streams against the page, rebuilds them, shifts them as a group and adds them to the
 * page.
 */
#include "designer/Clipboard.h"

#include "designer/BandOrder.h"
#include "model/BandView.h"
#include "model/ObjectRegistry.h"
#include "model/Page.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

#include <QBuffer>
#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <exception>

namespace {

constexpr std::uint16_t flOnePerPage = 0x2000;

QClipboard* systemClipboard()
{
    // Only a GUI application has a system clipboard; without one every system-clipboard step is
    // skipped and the designer's own streams are used.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

struct StreamHead {
    std::uint8_t Kind = 0;
    QString ClassName;
};

// Reads only the head of a stream, without building the object; reader errors are thrown to the
// caller.
StreamHead headOf(const QByteArray& stream)
{
    QBuffer in(const_cast<QByteArray*>(&stream));
    in.open(QIODevice::ReadOnly);
    km::StreamReader reader(in, km::kCurrentStreamVersion);
    StreamHead head;
    head.Kind = reader.ReadByte();
    head.ClassName = reader.ReadString();
    return head;
}

bool repeatableBand(int type)
{
    // Bands of these kinds may occur more than once on a page; any other band kind is pasted only
    // when the page lacks it.
    return (type >= btMasterHeader && type <= btSubDetailFooter) || type == btGroupHeader || type == btGroupFooter;
}

// Whole grid steps of a negative offset, toward zero.
int visibleStart(int offset, int grid) { return offset < 0 ? grid * (-offset / grid) : 0; }

}  // namespace

TkmObjectClipboard& TkmObjectClipboard::Instance()
{
    // The clipboard of the running program; it ends with it.
    static TkmObjectClipboard clipboard;
    // The connection is made only once, on the first call that finds a GUI application; the
    // handler drops the cached answer so the next query asks the system clipboard again.
    if (!clipboard.watching_) {
        if (QClipboard* system = systemClipboard()) {
            clipboard.watching_ = true;
            QObject::connect(system, &QClipboard::dataChanged, system, [] { Instance().systemHolds_.reset(); });
        }
    }
    return clipboard;
}

bool TkmObjectClipboard::systemHoldsObjects() const
{
    if (!systemHolds_) {
        const QClipboard* clipboard = systemClipboard();
        const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
        // Cached whether true or false, so the system clipboard is not asked again until it
        // changes.
        systemHolds_ = mime && mime->hasFormat(QString::fromLatin1(kMimeType));
    }
    return *systemHolds_;
}

QByteArray TkmObjectClipboard::StreamOf(TkmView& view)
{
    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    km::StreamWriter writer(out);
    writer.WriteByte(view.ObjKind);
    writer.WriteString(view.ClassName());
    view.WriteRecord(writer);
    return data;
}

std::unique_ptr<TkmView> TkmObjectClipboard::ObjectOf(const QByteArray& stream)
{
    try {
        QBuffer in(const_cast<QByteArray*>(&stream));
        in.open(QIODevice::ReadOnly);
        km::StreamReader reader(in, km::kCurrentStreamVersion);
        const std::uint8_t kind = reader.ReadByte();
        const QString className = reader.ReadString();
        std::unique_ptr<TkmView> view = CreateObject(kind, className);
        if (view)
            view->ReadRecord(reader);
        return view;
    } catch (const std::exception&) {
        // A stream from another program version or a damaged clipboard is
        // left out.
        return nullptr;
    }
}

QByteArray TkmObjectClipboard::Pack(const std::vector<QByteArray>& streams)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    // Layout: a 32-bit count, then each stream in QDataStream's length-prefixed byte-array form.
    out << static_cast<quint32>(streams.size());
    for (const QByteArray& stream : streams)
        out << stream;
    return data;
}

std::vector<QByteArray> TkmObjectClipboard::Unpack(const QByteArray& data)
{
    QDataStream in(data);
    quint32 count = 0;
    in >> count;
    std::vector<QByteArray> streams;
    // Stops at the first failed read and keeps the streams read so far; empty or foreign data
    // gives a count of 0 or a short list.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QByteArray stream;
        in >> stream;
        if (in.status() == QDataStream::Ok)
            streams.push_back(stream);
    }
    return streams;
}

void TkmObjectClipboard::Copy(const std::vector<TkmView*>& objects)
{
    streams_.clear();
    for (TkmView* view : objects)
        streams_.push_back(StreamOf(*view));
    if (QClipboard* clipboard = systemClipboard()) {
        // QClipboard takes ownership of the mime data; the cache is reset so the next query sees
        // this copy.
        auto* mime = new QMimeData;
        mime->setData(QString::fromLatin1(kMimeType), Pack(streams_));
        clipboard->setMimeData(mime);
        systemHolds_.reset();
    }
}

std::vector<QByteArray> TkmObjectClipboard::Streams() const
{
    if (systemHoldsObjects()) {
        const QMimeData* mime = systemClipboard()->mimeData();
        if (mime && mime->hasFormat(QString::fromLatin1(kMimeType)))
            return Unpack(mime->data(QString::fromLatin1(kMimeType)));
    }
    return streams_;
}

bool TkmObjectClipboard::Empty() const { return streams_.empty() && !systemHoldsObjects(); }

std::vector<TkmView*> PasteObjects(TkmPage& page, const std::vector<QByteArray>& streams, int grid, QPoint origin)
{
    // The first selected band is the target; nothing stays selected.
    TkmView* target = nullptr;
    for (TkmView* view : page.ObjectList()) {
        if (view->IsSelected && view->IsBandView() && !target)
            target = view;
        view->IsSelected = false;
    }

    const auto onePerPageTaken = [&page](const StreamHead& head) {
        return std::any_of(page.ObjectList().begin(), page.ObjectList().end(), [&head](const TkmView* v) {
            return (v->Flags & flOnePerPage) && v->ObjKind == head.Kind &&
                   v->ClassName().compare(head.ClassName, Qt::CaseInsensitive) == 0;
        });
    };

    std::vector<std::unique_ptr<TkmView>> made;
    // Smallest Left and Top over the objects rebuilt, the group's top-left corner; 32767 stays
    // only when none is rebuilt.
    int minX = 32767, minY = 32767;
    for (const QByteArray& stream : streams) {
        try {
            // Only the page's existing objects are checked, before anything of this paste is
            // added.
            if (onePerPageTaken(headOf(stream)))
                continue;
        } catch (const std::exception&) {
            continue;
        }
        std::unique_ptr<TkmView> view = TkmObjectClipboard::ObjectOf(stream);
        if (!view)
            continue;
        minX = std::min(minX, view->Left);
        minY = std::min(minY, view->Top);
        made.push_back(std::move(view));
    }

    const TkmPages* pages = page.OwnerPages;
    const auto nameUsed = [&page, pages](const QString& name) {
        // Names are checked across all pages of the report when the page has an owner, else within
        // the page.
        return pages ? pages->FindObject(name) != nullptr : page.FindObject(name) != nullptr;
    };
    std::vector<TkmView*> pasted;
    for (std::unique_ptr<TkmView>& view : made) {
        if (const auto* band = dynamic_cast<const TkmBandView*>(view.get()); band && !repeatableBand(band->BandKind())) {
            // The page already holds bands added earlier in this loop, so a second band of the
            // same non-repeatable kind in one paste is skipped too.
            const bool present = std::any_of(page.ObjectList().begin(), page.ObjectList().end(), [band](const TkmView* v) {
                const auto* other = dynamic_cast<const TkmBandView*>(v);
                return other && other->BandKind() == band->BandKind();
            });
            if (present)
                continue;
        }
        view->OwnerPage = &page;
        if (view->Name.isEmpty() || nameUsed(view->Name))
            view->MakeUniqueName();
        view->AssignProperty(QStringLiteral("Name"), view->Name);
        // Example: Left 120, minX 100, origin.x -45, grid 10: visibleStart gives 40, so Left
        // becomes 120 + 40 - 100 = 60.
        view->Left = view->Left + visibleStart(origin.x(), grid) - minX;
        view->Top = view->Top + visibleStart(origin.y(), grid) - minY;
        // Onto a selected band only the vertical place changes: every pasted object takes the
        // band's Top, overriding the shift above.
        if (target)
            view->Top = target->Top;
        view->IsSelected = true;
        pasted.push_back(page.Add(std::move(view)));
    }
    km::design::SortBandsToFront(page);
    return pasted;
}
