/*
 * Records designer changes as entries of per-object records and replays them through one shared
 * path for undo and redo. An entry holds each object's ID and its index in the page order, plus a
 * full copy for delete and modify entries, with records sorted by index. Push clears the redo
 * buffer and adds to the bounded undo buffer. step takes the newest entry from one buffer, first
 * builds the opposite entry from the page's present state, then applies the entry, deselects every
 * object and pushes the opposite onto the other buffer. Objects are copied through CreateObject
 * and CopyFrom and compared by their streamed record bytes.
 */
#include "designer/UndoHistory.h"

#include "designer/BandOrder.h"
#include "model/ObjectRegistry.h"
#include "model/Page.h"
#include "stream/StreamWriter.h"

#include <QBuffer>

#include <algorithm>

namespace {

// Objects flagged so are never recorded (Flags bit 0x4000).
constexpr std::uint16_t flNotRecorded = 0x4000;

}  // namespace

// Streams the object's record into memory; SameAs treats two objects with equal bytes as equal.
QByteArray TkmUndoHistory::RecordBytes(TkmView& view)
{
    QByteArray data;
    QBuffer out(&data);
    out.open(QIODevice::WriteOnly);
    km::StreamWriter writer(out);
    view.WriteRecord(writer);
    return data;
}

// At kDepth (100) entries the oldest, at the front, goes first, so the count never passes 100.
void TkmUndoBuffer::Push(TkmUndoEntry entry)
{
    if (Count() >= kDepth)
        entries_.pop_front();
    entries_.push_back(std::move(entry));
}

// Requires a non-empty buffer; step checks Empty before calling.
TkmUndoEntry TkmUndoBuffer::TakeLast()
{
    TkmUndoEntry entry = std::move(entries_.back());
    entries_.pop_back();
    return entry;
}

// CreateObject can return null, and that null is passed on, leaving the record without a copy. The
// copy has the page only while CopyFrom runs; the ID is set afterwards and the copy is deselected,
// so a restored copy does not come back selected.
std::unique_ptr<TkmView> TkmUndoHistory::CopyOf(TkmView& view)
{
    std::unique_ptr<TkmView> copy = CreateObject(view.ObjKind, view.ClassName());
    if (!copy)
        return copy;
    copy->OwnerPage = view.OwnerPage;
    copy->CopyFrom(view);
    copy->OwnerPage = nullptr;
    copy->ObjectId = view.ObjectId;
    copy->IsSelected = false;
    return copy;
}

bool TkmUndoHistory::SameAs(TkmView& view, TkmView& copy)
{
    // The name is compared on its own as well as through the record bytes.
    return view.Name == copy.Name && RecordBytes(view) == RecordBytes(copy);
}

TkmUndoEntry TkmUndoHistory::MakeEntry(TkmChangeKind kind, const TkmPage& page, int pageIndex,
                                       const std::vector<TkmView*>& objects)
{
    TkmUndoEntry entry;
    entry.Kind = kind;
    entry.PageIndex = pageIndex;
    for (TkmView* view : objects) {
        if (view->Flags & flNotRecorded)
            continue;
        TkmUndoRecord record;
        record.ObjectId = view->ObjectId;
        record.Index = page.IndexOf(view);
        // Insert and z-order entries need only ID and index.
        if (kind == ckDelete || kind == ckModify)
            record.Copy = CopyOf(*view);
        entry.Records.push_back(std::move(record));
    }
    // Ascending order lets step reinsert deleted objects at their old places one after another.
    std::sort(entry.Records.begin(), entry.Records.end(),
              [](const TkmUndoRecord& a, const TkmUndoRecord& b) { return a.Index < b.Index; });
    return entry;
}

std::optional<TkmUndoEntry> TkmUndoHistory::MakeEntry(TkmChangeKind kind, const TkmPage& page, int pageIndex)
{
    std::vector<TkmView*> objects;
    for (TkmView* view : page.ObjectList()) {
        // A z-order entry takes every object, because a reorder also shifts unselected ones.
        if (kind == ckZOrder || view->IsSelected)
            objects.push_back(view);
    }
    TkmUndoEntry entry = MakeEntry(kind, page, pageIndex, objects);
    if (entry.Records.empty())
        return std::nullopt;
    return entry;
}

bool TkmUndoHistory::Record(TkmChangeKind kind, const TkmPage& page, int pageIndex)
{
    std::optional<TkmUndoEntry> entry = MakeEntry(kind, page, pageIndex);
    if (!entry)
        return false;
    Push(std::move(*entry));
    return true;
}

namespace {

// A modify record counts as unchanged when its index still holds the object with the same ID and
// an equal record; any other record when its ID still sits at the recorded index. A missing copy
// or out-of-range index counts as changed.
bool unchanged(const TkmUndoEntry& entry, const TkmPage& page)
{
    for (const TkmUndoRecord& record : entry.Records) {
        if (entry.Kind == ckModify) {
            if (!record.Copy || record.Index < 0 || record.Index >= page.Count() ||
                page.Object(record.Index)->ObjectId != record.ObjectId ||
                !TkmUndoHistory::SameAs(*page.Object(record.Index), *record.Copy))
                return false;
        } else if (page.IndexOfID(record.ObjectId) != record.Index) {
            return false;
        }
    }
    return true;
}

}  // namespace

void TkmUndoHistory::DropUnchanged(const TkmPage& page, int pageIndex)
{
    // Stops at the first entry that is of another page, another kind, or really changed.
    while (!undo_.Empty() && undo_.Last().PageIndex == pageIndex &&
           (undo_.Last().Kind == ckModify || undo_.Last().Kind == ckZOrder) && unchanged(undo_.Last(), page))
        undo_.DropLast();
}

void TkmUndoHistory::Push(TkmUndoEntry entry)
{
    // A new change makes the redo entries meaningless.
    redo_.Clear();
    undo_.Push(std::move(entry));
}

bool TkmUndoHistory::step(TkmUndoBuffer& from, TkmUndoBuffer& to, TkmPage& page, int pageIndex)
{
    // An entry of another page stays where it is and nothing happens.
    if (from.Empty() || from.Last().PageIndex != pageIndex)
        return false;
    TkmUndoEntry entry = from.TakeLast();

    // The opposite entry, taken before anything changes, so that a modify
    // entry keeps the present state.
    TkmUndoEntry opposite;
    opposite.PageIndex = pageIndex;
    // Insert and delete swap; modify and z-order are their own opposites.
    switch (entry.Kind) {
    case ckInsert: opposite.Kind = ckDelete; break;
    case ckDelete: opposite.Kind = ckInsert; break;
    default: opposite.Kind = entry.Kind; break;
    }
    for (const TkmUndoRecord& record : entry.Records) {
        TkmUndoRecord back;
        switch (entry.Kind) {
        // Undoing an insert deletes the object, so the opposite keeps a copy from its present
        // index; an object already gone is skipped.
        case ckInsert: {
            const int index = page.IndexOfID(record.ObjectId);
            if (index < 0)
                continue;
            back.ObjectId = record.ObjectId;
            back.Index = index;
            back.Copy = CopyOf(*page.Object(index));
            break;
        }
        case ckDelete:
            // The copy is moved into the page below, so the opposite keeps only the ID and index.
            back.ObjectId = record.Copy ? record.Copy->ObjectId : record.ObjectId;
            back.Index = record.Index;
            break;
        // The live object's state is copied before it is overwritten, so the opposite can restore
        // it.
        case ckModify: {
            if (record.Index < 0 || record.Index >= page.Count())
                continue;
            TkmView* live = page.Object(record.Index);
            back.ObjectId = live->ObjectId;
            back.Index = record.Index;
            back.Copy = CopyOf(*live);
            break;
        }
        case ckZOrder: {
            const int index = page.IndexOfID(record.ObjectId);
            if (index < 0)
                continue;
            back.ObjectId = record.ObjectId;
            back.Index = index;
            break;
        }
        }
        opposite.Records.push_back(std::move(back));
    }
    std::sort(opposite.Records.begin(), opposite.Records.end(),
              [](const TkmUndoRecord& a, const TkmUndoRecord& b) { return a.Index < b.Index; });

    // Applying the entry.
    switch (entry.Kind) {
    case ckInsert:
        for (const TkmUndoRecord& record : entry.Records) {
            const int index = page.IndexOfID(record.ObjectId);
            if (index >= 0)
                page.Delete(index);
        }
        break;
    case ckDelete:
        for (TkmUndoRecord& record : entry.Records) {
            if (!record.Copy)
                continue;
            // Records are in ascending index order, so each insert lands at its old place.
            // Example: with objects 2 and 5 deleted from seven, inserting at 2 then 5 restores
            // both; the other way round, the object inserted at 5 would be pushed to 6.
            TkmView* view = page.Insert(record.Index, std::move(record.Copy));
            view->AssignProperty(QStringLiteral("Name"), view->Name);
        }
        break;
    case ckModify:
        for (TkmUndoRecord& record : entry.Records) {
            if (!record.Copy || record.Index < 0 || record.Index >= page.Count())
                continue;
            TkmView* live = page.Object(record.Index);
            // The live object's ID is put back after CopyFrom, so it keeps its own ID whatever the
            // copy carries.
            const std::int32_t id = live->ObjectId;
            live->CopyFrom(*record.Copy);
            live->ObjectId = id;
            live->AssignProperty(QStringLiteral("Name"), live->Name);
        }
        break;
    case ckZOrder:
        for (const TkmUndoRecord& record : entry.Records) {
            const int index = page.IndexOfID(record.ObjectId);
            if (index >= 0)
                page.Move(index, std::clamp(record.Index, 0, page.Count() - 1));
        }
        break;
    }
    for (TkmView* view : page.ObjectList())
        view->IsSelected = false;
    to.Push(std::move(opposite));
    return true;
}
