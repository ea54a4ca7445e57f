#pragma once

#include "model/View.h"
#include "platform/Font.h"

#include <QString>

#include <cstdint>
#include <vector>

// One piece of text collected on a page: a drawn line of a text object (or,
// for the simple HTML export, a picture file).
struct TkmTextRec {
    // Horizontal position in report units; for right-aligned text the right
    // edge of the object's box.
    int PosX = 0;
    // The text (or the picture's file name).
    QString PieceText;
    // Font of the text object the piece comes from (empty otherwise).
    QString FaceName;
    int PointSize = 0;
    // Italic 1, bold 2, underline 4, strike-out 8.
    std::uint16_t StyleBits = 0;
    km::Color TextColor = 0;
    std::uint8_t CharsetCode = 0;
    // The object's fill colour.
    km::Color BackColor = 0;
    // The box passed with the piece (for pictures: left, top, width, height).
    TkmRect BoxRect;
    // Frame sides of the piece; kPictureSides marks a picture entry.
    int Sides = 0;
    // The text object's alignment word.
    std::uint32_t AlignWord = 0;

    static constexpr int kPictureSides = -1;
    bool IsPicture() const { return Sides == kPictureSides; }
};

// The line slots of the page being exported: slot n collects the pieces
// whose top lies n slot heights (14 report units at scale 1) below the top
// of the paper, ordered by PosX. A page starts with 201 slots (about 74 cm);
// slots are added for pieces further down, up to a hard limit, and pieces
// above the paper or beyond the limit go into the first or last slot.
class TkmPageLines {
public:
    static constexpr int kInitialSlots = 201;
    static constexpr int kMaxSlots = 20000;

    // No slots at all.
    void Clear() { slots_.clear(); }
    // `count` empty slots.
    void Reset(int count = kInitialSlots);

    // The slot for a vertical position at a vertical scale:
    // round(y / (14 / scaleY)), limited to the slots there can be.
    static int SlotOf(double y, double scaleY);
    // Inserts the piece before the first piece of the slot whose PosX is
    // not smaller than its own.
    void Insert(int slot, TkmTextRec piece);

    int Count() const { return static_cast<int>(slots_.size()); }
    const std::vector<TkmTextRec>& Slot(int index) const { return slots_.at(static_cast<size_t>(index)); }
    // The last slot holding a piece, or -1.
    int LastUsed() const;

private:
    std::vector<std::vector<TkmTextRec>> slots_;
};
