#pragma once

#include "model/KmObject.h"
#include "model/View.h"
#include "printer/PageMetrics.h"

#include <QStringList>

#include <memory>
#include <vector>

class TkmPages;
namespace km {
class StreamReader;
class StreamWriter;
}

enum TkmPageType : std::uint8_t { ptReport = 0, ptDialog = 1 };

// One page of a template: a report page with paper, margins and columns,
// or a dialog page describing a window. Owns the views placed on it.
class TkmPage : public TkmObject {
public:
    // A report page with the paper the printer model started with.
    TkmPage();
    TkmPage(int paperSize, int paperWidth, int paperHeight, std::uint8_t orientation, int bin);
    ~TkmPage() override;

    // Selects the paper on the printer model and takes back what it chose,
    // with the page metrics of that paper. A paper the printer rejects
    // falls back to a custom size on the default bin.
    void ChangePaper(int paperSize, int paperWidth, int paperHeight, int bin, std::uint8_t orientation);

    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    void RegisterProperties() override;

    // Views in drawing order.
    const std::vector<TkmView*>& ObjectList() const { return objectList_; }
    int Count() const { return static_cast<int>(objects_.size()); }
    TkmView* Object(int index) const { return objects_.at(static_cast<size_t>(index)).get(); }
    // Takes ownership of the view and appends it.
    TkmView* Add(std::unique_ptr<TkmView> view);
    // Takes ownership of the view and puts it at the index (0..Count()).
    TkmView* Insert(int index, std::unique_ptr<TkmView> view);
    // Gives up ownership of the view at the index without freeing it.
    std::unique_ptr<TkmView> Take(int index);
    // Moves the view at `from` to `to` in the drawing order.
    void Move(int from, int to);
    int IndexOf(const TkmView* view) const;
    void Clear();
    void Delete(int index);
    int IndexOfID(std::int32_t id) const;
    TkmView* FindObject(const QString& name) const;

    // Printable limits in report units, as the engine and properties use them.
    int LeftMargin() const;
    int TopMargin() const;
    int RightLimit() const;
    int BottomLimit() const;

    // "Page" + the first number that no page of its list carries.
    void SetDefaultName();

    // The page record of the template stream.
    void LoadFromStream(km::StreamReader& stream);
    void SaveToStream(km::StreamWriter& stream) const;

    // Template fields.
    std::int32_t PaperSize = 9;
    int PaperWidth = 0;
    int PaperHeight = 0;
    int LeftMarginValue = 0, TopMarginValue = 0, RightMarginValue = 0, BottomMarginValue = 0;
    std::uint8_t Orientation = 0;
    std::int32_t PaperBin = 65535;
    bool PrintToPrevPage = false;
    bool UseMargins = true;
    km::PageMetrics Metrics;
    int Columns = 1;
    int ColumnWidth = 0;
    int ColumnGap = 0;
    std::uint8_t PageType = ptReport;
    QString Name;
    std::uint8_t BorderStyle = 3;
    QString Caption = QStringLiteral("Form");
    km::Color Color;
    int Left = 220, Top = 120, Width = 380, Height = 300;
    std::uint8_t Position = 4;
    QStringList Script;
    bool Visible = true;
    // The list the page belongs to (a template's pages), or none.
    TkmPages* OwnerPages = nullptr;

private:
    void rebuildObjectList();

    std::vector<std::unique_ptr<TkmView>> objects_;
    std::vector<TkmView*> objectList_;
};

// The ordered pages of a report; owns them.
class TkmPages {
public:
    TkmPages() = default;
    TkmPages(const TkmPages&) = delete;
    TkmPages& operator=(const TkmPages&) = delete;

    int Count() const { return static_cast<int>(pages_.size()); }
    TkmPage* Pages(int index) const { return pages_.at(static_cast<size_t>(index)).get(); }
    TkmPage* operator[](int index) const { return Pages(index); }

    void Clear();
    int AddPage();
    // Takes ownership of a page and appends it.
    TkmPage* Add(std::unique_ptr<TkmPage> page);
    // Gives up ownership of the page at the index without freeing it.
    std::unique_ptr<TkmPage> Take(int index);
    void Delete(int index);
    void Move(int from, int to);
    // First object of that name (letter case ignored) on any page, pages in
    // order.
    TkmView* FindObject(const QString& name) const;
    // Before a preparation: every view aligned inside its band is drawn once
    // off screen, with its page current, so that it takes its place against
    // the page's limits and its row neighbours.
    void PrepareAlignedViews();

private:
    std::vector<std::unique_ptr<TkmPage>> pages_;
};
