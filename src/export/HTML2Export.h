#pragma once

#include "export/ExportFilter.h"
#include "export/HTML2Navigator.h"
#include "export/HTML2Page.h"
#include "export/TextEncoding.h"

#include <memory>
#include <optional>
#include <vector>

class TkmMemoView;

// HTML in which every object keeps its place: text objects become
// absolutely placed boxes styled by shared CSS classes, other objects
// picture files, lines and rectangles bordered boxes. All pages go one
// below the other into the export file, or (MultiPage) one file per page
// with a navigation bar, optionally in frames. Style sheets, pictures and
// further pages go into the folder "<name>.files" beside the export file.
class TkmHTML2Export : public TkmExportFilter {
public:
    TkmHTML2Export();
    QString ClassName() const override { return QStringLiteral("TkmHTML2Export"); }
    bool TakesPagesAsFormed() const override { return true; }

    // Published.
    bool ExportPictures = true;
    bool MultiPage = false;
    double Scale = 1;
    bool AllJPEG = false;
    THNavigator Navigator;
    // Write UTF-8 instead of the report's code page.
    bool UTF8 = false;
    // Width the navigation bars are fitted to.
    int ScreenWidth = 1024;

    // "<name>.files" with and without the export file's folder.
    QString ImageFolderFull() const;
    QString ImageFolder() const;

    void BeginExportDoc() override;
    void BeginExportPage() override;
    void ExportObject(int x, int y, TkmView& view) override;
    void ExportTextLine(const TkmRect& drawRect, int x, int y, const QString& text, std::uint16_t frameTyp,
                        TkmView* view) override;
    void EndExportDoc() override;

    const std::vector<std::unique_ptr<THPage>>& Pages() const { return pages_; }

private:
    int Scaled(double value) const;
    std::unique_ptr<THFrame> TextObjectItem(TkmMemoView& memo);
    std::unique_ptr<THFrame> FrameItem(TkmView& view, std::uint16_t sides);
    std::unique_ptr<THFrame> GraphicItem(TkmView& view);
    THFrameLook FrameLookOf(const TkmView& view) const;
    THFontLook FontLookOf(const TkmMemoView& memo) const;

    // The document's files (HTML2Document.cpp).
    void WriteStyleSheets();
    void WriteFrameset(int barLeft, int barWidth);
    void WritePages();
    QString Head(bool insideFolder) const;
    QString PageFile(int page) const;
    QString BaseName() const;
    bool FramedNavigator() const;
    void WriteHtml(const QString& path, const QString& text);
    void WriteMain(const QString& text);
    QString BarWidthText(int barWidth) const;

    THStyleList styles_;
    std::vector<std::unique_ptr<THPage>> pages_;
    std::vector<THNavGroup> groups_;
    THFramedText* currentText_ = nullptr;
    const TkmView* currentView_ = nullptr;
    std::optional<TkmTextEncoding> encoding_;
};
