#pragma once

#include "designer/DesignerState.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class TkmPage;
class TkmView;

// One object of an undo entry: its ID, a full copy (delete and modify
// entries) and its place in the page's drawing order.
struct TkmUndoRecord {
    std::int32_t ObjectId = 0;
    std::unique_ptr<TkmView> Copy;
    int Index = 0;
};

// A recorded change: its kind, the page it happened on and its objects.
struct TkmUndoEntry {
    TkmChangeKind Kind = ckModify;
    int PageIndex = 0;
    std::vector<TkmUndoRecord> Records;
};

// A stack of at most 100 entries; the 101st pushes the oldest out.
class TkmUndoBuffer {
public:
    static constexpr int kDepth = 100;

    int Count() const { return static_cast<int>(entries_.size()); }
    bool Empty() const { return entries_.empty(); }
    void Push(TkmUndoEntry entry);
    const TkmUndoEntry& Last() const { return entries_.back(); }
    TkmUndoEntry TakeLast();
    void DropLast() { entries_.pop_back(); }
    void Clear() { entries_.clear(); }

private:
    std::deque<TkmUndoEntry> entries_;
};

// The designer's undo and redo buffers.
class TkmUndoHistory {
public:
    // An entry of the kind for the page's selected objects (every object
    // for a z-order entry), in list order, leaving out objects flagged as
    // not recorded. Nothing when no object remains.
    static std::optional<TkmUndoEntry> MakeEntry(TkmChangeKind kind, const TkmPage& page, int pageIndex);
    // The same for the given objects of the page.
    static TkmUndoEntry MakeEntry(TkmChangeKind kind, const TkmPage& page, int pageIndex,
                                  const std::vector<TkmView*>& objects);
    // A copy of the object (same class, kind and ID) through its record.
    static std::unique_ptr<TkmView> CopyOf(TkmView& view);
    // The object's stored record.
    static QByteArray RecordBytes(TkmView& view);
    // True when the object's record equals the copy's.
    static bool SameAs(TkmView& view, TkmView& copy);

    // Records an entry for the selection: the redo buffer is cleared.
    // Returns false when there was nothing to record.
    bool Record(TkmChangeKind kind, const TkmPage& page, int pageIndex);
    // Pushes a prepared entry (the redo buffer is cleared).
    void Push(TkmUndoEntry entry);

    // Drops the newest undo entries of the page that stand for no change
    // (a modify entry whose objects are as recorded, a z-order entry whose
    // objects kept their places): a change refused by locks leaves nothing
    // to undo.
    void DropUnchanged(const TkmPage& page, int pageIndex);

    // Undoes (redoes) the last entry on the page; nothing when the entry
    // belongs to another page. Returns true when something was undone.
    bool Undo(TkmPage& page, int pageIndex) { return step(undo_, redo_, page, pageIndex); }
    bool Redo(TkmPage& page, int pageIndex) { return step(redo_, undo_, page, pageIndex); }

    void ClearUndo() { undo_.Clear(); }
    void ClearRedo() { redo_.Clear(); }
    void Clear()
    {
        undo_.Clear();
        redo_.Clear();
    }
    const TkmUndoBuffer& UndoBuffer() const { return undo_; }
    const TkmUndoBuffer& RedoBuffer() const { return redo_; }

private:
    static bool step(TkmUndoBuffer& from, TkmUndoBuffer& to, TkmPage& page, int pageIndex);

    TkmUndoBuffer undo_;
    TkmUndoBuffer redo_;
};
