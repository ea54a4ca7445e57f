/*
 * Wraps a libxlsxwriter workbook with one worksheet whose file lives in a QTemporaryDir. The
 * setters and WriteCells pass page setup, cells and merges to the library. Each cell style becomes
 * a library format, cached by a text key so that equal styles share one format. InsertPicture
 * keeps picture bytes alive in a deque. Close writes the file through workbook_close and reads it
 * back; after that book_ is null and the book must not be used again.
 */
#include "export/XlsxBook.h"

#include "platform/Error.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace {

// Zero is mapped to the library's black constant, because the library takes a zero colour as no
// colour.
lxw_color_t sheetColor(std::uint32_t rgb) { return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb; }

// The style's identity among the formats made so far.
QByteArray styleKey(const TkmCellStyle& s)
{
    // Unset optionals are written as '-', so an unset Bold differs from a false one. Example: Bold
    // true, Italic unset and Underline false give "1-0".
    auto optional = [](const auto& value, auto text) {
        return value ? QByteArray::number(qlonglong(text(*value))) : QByteArray("-");
    };
    QByteArray key;
    key += QByteArray::number(int(s.Wrap)) + QByteArray::number(int(s.Rotated)) + QByteArray::number(s.Borders) +
           '|' + s.NumberFormat.toUtf8() + '|';
    key += optional(s.Fill, [](std::uint32_t v) { return v; }) + '|';
    key += optional(s.Bold, [](bool v) { return v; }) + optional(s.Italic, [](bool v) { return v; }) +
           optional(s.Underline, [](bool v) { return v; }) + '|';
    key += optional(s.FontSize, [](int v) { return v; }) + '|';
    key += optional(s.FontColor, [](std::uint32_t v) { return v; }) + '|';
    key += optional(s.HAlign, [](TkmCellHAlign v) { return int(v); }) +
           optional(s.VAlign, [](TkmCellVAlign v) { return int(v); }) + '|';
    // The font name comes last, so no character it holds can run into a following field.
    if (s.FontName)
        key += s.FontName->toUtf8();
    return key;
}

std::uint8_t horizontal(TkmCellHAlign align)
{
    switch (align) {
    case TkmCellHAlign::Left: return LXW_ALIGN_LEFT;
    case TkmCellHAlign::Right: return LXW_ALIGN_RIGHT;
    case TkmCellHAlign::Center: return LXW_ALIGN_CENTER;
    case TkmCellHAlign::Justify: return LXW_ALIGN_JUSTIFY;
    case TkmCellHAlign::General: break;
    }
    // General leaves the horizontal alignment unset in the format.
    return LXW_ALIGN_NONE;
}

std::uint8_t vertical(TkmCellVAlign align)
{
    switch (align) {
    case TkmCellVAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
    case TkmCellVAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
    case TkmCellVAlign::Bottom: break;
    }
    return LXW_ALIGN_VERTICAL_BOTTOM;
}

// The text is cut to kMaxCellText UTF-16 units before it is converted.
QByteArray cellText(const QString& text) { return text.left(TkmXlsxBook::kMaxCellText).toUtf8(); }

}  // namespace

TkmXlsxBook::TkmXlsxBook()
{
    if (!folder_.isValid())
        throw km::Error(QStringLiteral("Cannot make a temporary folder for the workbook"));
    fileName_ = folder_.filePath(QStringLiteral("book.xlsx"));
    const QByteArray tmp = QFile::encodeName(folder_.path());
    lxw_workbook_options options{};
    // The library's own temporary files go into the same private folder. tmp must outlive
    // workbook_new_opt.
    options.tmpdir = const_cast<char*>(tmp.constData());
    book_ = workbook_new_opt(QFile::encodeName(fileName_).constData(), &options);
    if (book_)
        sheet_ = workbook_add_worksheet(book_, nullptr);
    // A failure to make either the workbook or the worksheet ends here, with sheet_ left null.
    if (!sheet_)
        throw km::Error(QStringLiteral("Cannot start a workbook"));
}

TkmXlsxBook::~TkmXlsxBook()
{
    if (book_)
        workbook_close(book_);  // frees the library's memory; the file goes with the folder
}

void TkmXlsxBook::Check(int error, const char* what) const
{
    if (error != LXW_NO_ERROR)
        throw km::Error(QStringLiteral("Workbook: %1: %2")
                            .arg(QLatin1String(what), QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error)))));
}

lxw_format* TkmXlsxBook::Format(const TkmCellStyle& s)
{
    // A default style uses no format at all, so its cells fall back to the sheet's defaults.
    if (s.IsDefault())
        return nullptr;
    const QByteArray key = styleKey(s);
    // The same key always answers the first format made for it.
    if (lxw_format* known = formats_.value(key))
        return known;
    lxw_format* f = workbook_add_format(book_);
    if (s.Wrap)
        format_set_text_wrap(f);
    if (!s.NumberFormat.isEmpty())
        format_set_num_format(f, s.NumberFormat.toUtf8().constData());
    if (s.Rotated)
        format_set_rotation(f, 90);
    if (s.Borders & cbLeft)
        format_set_left(f, LXW_BORDER_THIN);
    if (s.Borders & cbRight)
        format_set_right(f, LXW_BORDER_THIN);
    if (s.Borders & cbTop)
        format_set_top(f, LXW_BORDER_THIN);
    if (s.Borders & cbBottom)
        format_set_bottom(f, LXW_BORDER_THIN);
    if (s.Fill) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, sheetColor(*s.Fill));
    }
    // Unset font flags add nothing. A FontSize of zero or less is ignored, as is an empty font
    // name.
    if (s.Bold.value_or(false))
        format_set_bold(f);
    if (s.Italic.value_or(false))
        format_set_italic(f);
    if (s.Underline.value_or(false))
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (s.FontSize && *s.FontSize > 0)
        format_set_font_size(f, *s.FontSize);
    if (s.FontName && !s.FontName->isEmpty())
        format_set_font_name(f, s.FontName->toUtf8().constData());
    if (s.FontColor)
        format_set_font_color(f, sheetColor(*s.FontColor));
    if (s.HAlign)
        format_set_align(f, horizontal(*s.HAlign));
    // format_set_align takes horizontal and vertical constants alike, so both calls can apply to
    // one format.
    if (s.VAlign)
        format_set_align(f, vertical(*s.VAlign));
    formats_.insert(key, f);
    return f;
}

void TkmXlsxBook::SetRowHeight(int row, double points)
{
    Check(worksheet_set_row(sheet_, static_cast<lxw_row_t>(row), points, nullptr), "row height");
}

void TkmXlsxBook::SetColumnWidth(int column, double characters)
{
    const auto c = static_cast<lxw_col_t>(column);
    Check(worksheet_set_column(sheet_, c, c, characters, nullptr), "column width");
}

void TkmXlsxBook::SetPageBreaks(const std::vector<int>& rowsBelow)
{
    breaks_.clear();
    for (const int row : rowsBelow) {
        // Rows of 0 or less are dropped, and at most LXW_BREAKS_MAX rows are kept before the zero
        // that ends the list is added.
        if (row > 0 && breaks_.size() < LXW_BREAKS_MAX)
            breaks_.push_back(static_cast<unsigned>(row));
    }
    if (breaks_.empty())
        return;
    breaks_.push_back(0);  // ends the list
    Check(worksheet_set_h_pagebreaks(sheet_, breaks_.data()), "page breaks");
}

void TkmXlsxBook::SetLandscape(bool landscape)
{
    if (landscape)
        worksheet_set_landscape(sheet_);
    else
        worksheet_set_portrait(sheet_);
}

void TkmXlsxBook::SetPaper(int code)
{
    if (code > 0 && code <= kMaxPaperCode)
        worksheet_set_paper(sheet_, static_cast<uint8_t>(code));
}

void TkmXlsxBook::SetPrintScale(int percent)
{
    // Example: 5 is raised to 10, and 500 is cut to 400.
    worksheet_set_print_scale(sheet_, static_cast<uint16_t>(std::clamp(percent, 10, 400)));
}

double TkmXlsxBook::ColumnPoints(double characters)
{
    // The default font's digits are 7 pixels wide and a cell has 5 pixels
    // of padding; a pixel is three quarters of a point.
    const double pixels = characters < 1 ? characters * 12 : characters * 7 + 5;
    // Example: 10 characters give 75 pixels, or 56.25 points. Below one character the width is 12
    // pixels per character, so 0.5 gives 6 pixels, or 4.5 points.
    return std::trunc(pixels) * 0.75;
}

void TkmXlsxBook::SetMargins(double left, double right, double top, double bottom)
{
    worksheet_set_margins(sheet_, left, right, top, bottom);
}

void TkmXlsxBook::WriteCells(const TkmSheetCells& cells)
{
    for (const auto& [at, cell] : cells.Cells()) {
        const auto row = static_cast<lxw_row_t>(at.first);
        const auto column = static_cast<lxw_col_t>(at.second);
        // Cells that IsMergedAway marks are skipped; the merge loop below writes the ranges.
        if (cells.IsMergedAway(at.first, at.second))
            continue;
        lxw_format* format = Format(cell.Style);
        // A number wins over text. An empty text with a format is written blank so its borders and
        // fill still show, and a cell with neither is left out.
        if (cell.Number)
            Check(worksheet_write_number(sheet_, row, column, *cell.Number, format), "cell number");
        else if (cell.Text && !cell.Text->isEmpty())
            Check(worksheet_write_string(sheet_, row, column, cellText(*cell.Text).constData(), format), "cell text");
        else if (format)
            Check(worksheet_write_blank(sheet_, row, column, format), "cell");
    }
    for (const TkmCellRange& r : cells.Merges()) {
        const auto found = cells.Cells().find({r.FirstRow, r.FirstColumn});
        // A range whose first cell has no entry is merged empty with no format.
        const TkmSheetCells::Cell first = found != cells.Cells().end() ? found->second : TkmSheetCells::Cell();
        Check(worksheet_merge_range(sheet_, static_cast<lxw_row_t>(r.FirstRow), static_cast<lxw_col_t>(r.FirstColumn),
                                    static_cast<lxw_row_t>(r.LastRow), static_cast<lxw_col_t>(r.LastColumn),
                                    cellText(first.Text.value_or(QString())).constData(), Format(first.Style)),
              "merged cells");
        // A merged range is made with a text; a number replaces it.
        if (first.Number)
            Check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(r.FirstRow),
                                         static_cast<lxw_col_t>(r.FirstColumn), *first.Number, Format(first.Style)),
                  "cell number");
    }
}

void TkmXlsxBook::InsertPicture(int row, int column, const QByteArray& png, double scaleX, double scaleY)
{
    // A deque keeps each stored array at the same address as more are added, since the library
    // reads the buffer only when the file is written.
    const QByteArray& kept = pictures_.emplace_back(png);
    lxw_image_options options{};
    options.x_scale = scaleX;
    options.y_scale = scaleY;
    Check(worksheet_insert_image_buffer_opt(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                            reinterpret_cast<const unsigned char*>(kept.constData()),
                                            static_cast<size_t>(kept.size()), &options),
          "picture");
}

QByteArray TkmXlsxBook::Close()
{
    // book_ is cleared first so the destructor does not close the workbook a second time, even
    // when Check throws.
    lxw_workbook* book = std::exchange(book_, nullptr);
    Check(workbook_close(book), "writing the file");
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly))
        throw km::Error(QStringLiteral("Workbook: cannot read back %1").arg(fileName_));
    return file.readAll();
}
