#pragma once

#include "export/SheetCells.h"

#include <QByteArray>
#include <QHash>
#include <QTemporaryDir>

#include <deque>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A workbook of one worksheet written as an .xlsx file through
// libxlsxwriter. The file is made in a private temporary folder; Close
// answers its bytes. Every call that the library refuses raises km::Error.
class TkmXlsxBook {
public:
    TkmXlsxBook();
    ~TkmXlsxBook();
    TkmXlsxBook(const TkmXlsxBook&) = delete;
    TkmXlsxBook& operator=(const TkmXlsxBook&) = delete;

    // Height in points of the 0-based row; width in characters of a column.
    void SetRowHeight(int row, double points);
    void SetColumnWidth(int column, double characters);
    // Manual page breaks above these 0-based rows (at most as many as a
    // sheet takes; further ones are dropped).
    void SetPageBreaks(const std::vector<int>& rowsBelow);
    void SetLandscape(bool landscape);
    // The paper by its standard code (9 is A4); codes a sheet does not know
    // leave the printer's default.
    void SetPaper(int code);
    // Margins in inches.
    void SetMargins(double left, double right, double top, double bottom);
    // Printed size in percent (10 to 400).
    void SetPrintScale(int percent);

    // Every cell, merges included. Texts are written as strings.
    void WriteCells(const TkmSheetCells& cells);
    // A PNG picture at a cell, scaled by the factors.
    void InsertPicture(int row, int column, const QByteArray& png, double scaleX, double scaleY);

    // Writes the file and answers its bytes; the book cannot be used after.
    QByteArray Close();

    // Longest text a cell holds; longer texts are cut.
    static constexpr int kMaxCellText = 32767;
    // Highest standard paper code a sheet knows.
    static constexpr int kMaxPaperCode = 118;
    // Width in points a column of `characters` takes in the default font.
    static double ColumnPoints(double characters);

private:
    lxw_format* Format(const TkmCellStyle& style);
    void Check(int error, const char* what) const;

    QTemporaryDir folder_;
    QString fileName_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    QHash<QByteArray, lxw_format*> formats_;
    std::deque<QByteArray> pictures_;  // the library reads them when the file is written
    std::vector<unsigned> breaks_;
};
