/*
 * Numbers fonts and colours by linear search in order of first use; the same vectors then produce
 * the tables, so a number written into a body matches its table entry only if Clear is not called
 * between handing it out and writing the tables.
 */
#include "export/RtfTables.h"

#include "export/RtfText.h"

#include <algorithm>

namespace {

// Joins the entries after the opening; an entry that would make the line
// longer than the limit starts a new line.
QByteArray table(QByteArray line, const std::vector<QByteArray>& entries)
{
    QByteArray out;
    for (const QByteArray& entry : entries) {
        // An entry is never split: one longer than the limit stands on a line of its own.
        if (line.size() + entry.size() > TkmRtfTables::kLineLimit) {
            out += line + "\r\n";
            line = entry;
        } else {
            line += entry;
        }
    }
    return out + line + "}\r\n";
}

}  // namespace

int TkmRtfTables::FontNumber(const QString& name)
{
    const auto at = std::find(fontNames_.begin(), fontNames_.end(), name);
    if (at != fontNames_.end())
        return static_cast<int>(at - fontNames_.begin());
    fontNames_.push_back(name);
    return static_cast<int>(fontNames_.size()) - 1;
}

int TkmRtfTables::ColorNumber(km::Color color)
{
    const auto at = std::find(colorValues_.begin(), colorValues_.end(), color);
    if (at != colorValues_.end())
        return static_cast<int>(at - colorValues_.begin()) + 1;
    colorValues_.push_back(color);
    return static_cast<int>(colorValues_.size());
}

void TkmRtfTables::Clear()
{
    fontNames_.clear();
    colorValues_.clear();
}

QByteArray TkmRtfTables::FontTable(const TkmRtfText& text) const
{
    std::vector<QByteArray> entries;
    entries.reserve(fontNames_.size());
    for (size_t i = 0; i < fontNames_.size(); ++i)
        entries.push_back("{\\f" + QByteArray::number(static_cast<qulonglong>(i)) + ' ' + text.Escape(fontNames_[i]) +
                          '}');
    return table("{\\fonttbl", entries);
}

QByteArray TkmRtfTables::ColorTable() const
{
    std::vector<QByteArray> entries;
    entries.reserve(colorValues_.size());
    for (const km::Color c : colorValues_)
        entries.push_back("\\red" + QByteArray::number(c & 0xFF) + "\\green" + QByteArray::number((c >> 8) & 0xFF) +
                          "\\blue" + QByteArray::number((c >> 16) & 0xFF) + ';');
    return table("{\\colortbl;", entries);
}
