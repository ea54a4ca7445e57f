#pragma once

#include "engine/Band.h"

#include <array>
#include <memory>
#include <vector>

class TkmPage;
class TkmReportDocument;
class TkmView;
struct TkmRunContext;

// Turns one report page of a template into prepared pages: builds the band
// tree when the preparation starts, forms the page (title, headers, the
// data loops with their groups, footers, summary, page and column breaks)
// and shows each band: its script, fitting, stretching, splitting across
// pages, band columns, cross-tab cells and sub-reports.
class TkmPageFormer {
public:
    TkmPageFormer(TkmPage& page, TkmRunContext& run);
    ~TkmPageFormer();
    TkmPageFormer(const TkmPageFormer&) = delete;
    TkmPageFormer& operator=(const TkmPageFormer&) = delete;

    // Builds the bands (first or only pass) or rewinds their datasets
    // (final pass of two).
    void StartPage();
    void FormPage();
    // Frees the bands, except after the first pass of two.
    void EndPage();
    // Registers the accumulators of every aggregate the page's footers and
    // summaries show, in the data bands that feed them.
    void CollectAggregates();

    // Shows a band, or records it while the page is formed for a sub-report.
    void ShowBand(TkmBand* band);
    // Shows a band; true when it had to continue on a new page or column.
    bool Draw(TkmBand& band);
    // SHOWBAND: the first band whose view has that name.
    void ShowBandByName(const QString& name);
    void NewPage();
    void NewColumn(TkmBand* band);
    void ShowPageFooters();
    // Compiles and runs the page's script (also for pages that are not formed).
    void RunPageScript();

    // Printable limits of the page being formed.
    int LeftMargin() const;
    int TopMargin() const;
    int RightLimit() const;
    int BottomLimit() const;

    TkmBand* Band(TkmBandType type) const { return bands_[type]; }

    TkmPage& Page;
    TkmRunContext& Run;

    // Forming state.
    bool Skip = false;
    bool Started = false;
    // 0 forming; 1 recording the bands to show for a sub-report.
    int Mode = 0;
    int CurY = 0;
    int BottomY = 0;
    int ColumnX = 0;
    int CurColumn = 0;
    int ColumnTopY = 0;
    int ColumnPos = 1;
    int CurrentPos = 1;
    TkmBand* PrevBand = nullptr;
    bool NoRepeatHeader = false;

    // What a page formed for a sub-report records, and how far it was
    // played back.
    enum class RecordAction { Show, First, Next };
    struct Record {
        TkmBand* Band;
        RecordAction Action;
    };
    std::vector<Record> Records;
    int PlayFrom = 0;
    TkmBand* LastBand = nullptr;
    bool SubFinished = false;

private:
    // Band tree.
    void buildBands();
    TkmBand& newBand(TkmBandType type);
    void takeCrossBands();
    void takeBands();
    void chainBands();
    void linkHeadersAndFooters();
    void linkCrossAssignments();
    void linkChildBands();
    void linkGroups();
    void collectFor(TkmBand& dataBand, std::initializer_list<TkmBandType> scanned);

    // Forming.
    void formReportPage();
    void dataLoop(int level);
    void push(TkmBand* band);
    void flush();
    bool groupBreak(TkmBand& dataBand);

    // Showing one band.
    bool drawBand(TkmBand& band);
    // False when a page played for a sub-report must continue the band on
    // the next page of the page that holds it.
    bool drawVisible(TkmBand& band, bool& result);
    bool drawBody(TkmBand& band);
    int calcBandHeight(TkmBand& band);
    int columnsHeight(TkmBand& band);
    int stretchedHeight(TkmBand& band, bool all);
    bool checkPageBreak(TkmBand& band, int y, int h, bool testOnly = false);
    bool drawViews(TkmBand& band);
    void drawObject(TkmBand& band, TkmView& view);
    // Writes the view, moved by (dx, dy), into the prepared page being formed.
    void writeView(TkmBand& band, TkmView& view, int dx, int dy);
    void drawSplit(TkmBand& band);
    void accumulateRow(TkmBand& band, bool visible);
    void resetAggregates(TkmBand& band);
    void runBandScript(TkmBand& band);
    void makeCurrent(TkmBand* band);
    bool pageIsEmpty() const;

    // Cross-tab columns.
    void drawCross(TkmBand& band);
    void crossPageBreak(int& x, int width, int firstPageNo, TkmBand& row);
    void drawCrossCell(TkmBand& cross, TkmBand& row, int x);

    // Sub-reports.
    bool runSubReportsFrom(TkmBand& band, int index);
    std::vector<TkmPageFormer*> subPagesOf(const TkmBand& band) const;
    void startSubReports(TkmBand& band);
    bool runSubReports(TkmBand& band);
    bool playRecords();

    std::vector<std::unique_ptr<TkmBand>> ownedBands_;
    std::array<TkmBand*, kBandTypeCount> bands_{};
    std::vector<TkmBand*> pending_;
    int deepestLevel_ = 1;
    // The footer of the page being continued was printed already.
    bool footerPrinted_ = false;
    // Something besides headers and footers was placed on the current page
    // or column.
    bool bodyPlaced_ = false;
    // A band is being split: views keep the places the split gives them.
    bool splitting_ = false;
    // The page is being formed for a sub-report: bands are recorded, not shown.
    bool recording_ = false;
};

// The dataset behind the band being shown, as unqualified field names use
// it: the master data band's for title to master footer and groups, the
// detail's for detail bands, and so on; the report's main dataset when no
// band is shown.
namespace km {
class DataSet;
}
km::DataSet* CurrentDataSet();
