#pragma once

#include <QString>

#include <span>

namespace km {

// Paper codes are the operating system's standard paper codes.
inline constexpr int kPaperA4 = 9;
// A paper of any width and height.
inline constexpr int kCustomPaper = 256;
// Paper source code meaning "the printer's default bin".
inline constexpr int kDefaultBin = -1;


// Name of the printer entry that stands for "no real printer".
QString virtualPrinterName();
// Name of the bin entry that stands for the printer's default source.
QString defaultBinName();

// One paper of the built-in table. Width and height are in tenths of a
// millimetre, portrait order; the custom entry has no size of its own.
struct PaperEntry {
    int code;
    int width;
    int height;
    int textId;
    const char* name;  // UTF-8

    QString displayName() const { return QString::fromUtf8(name); }
};

// The papers the virtual printer offers: the standard codes 1 to 68
// (without 48 and 49) and, last, the custom size 256.
std::span<const PaperEntry> builtInPapers();
// The built-in entry with the given code, or nullptr.
const PaperEntry* findBuiltInPaper(int code);

}  // namespace km
