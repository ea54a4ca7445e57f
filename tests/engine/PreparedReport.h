#pragma once

#include "app/Report.h"
#include "formats/PreparedPages.h"
#include "model/MemoView.h"
#include "model/Page.h"

#include <QStringList>

#include <vector>

namespace kmtest {

// A text object of a prepared page as it came out.
struct PreparedText {
    QString Text;
    int Left = 0, Top = 0, Width = 0, Height = 0;
};

// The text objects of every prepared page, in the order they were written.
inline std::vector<std::vector<PreparedText>> PreparedTexts(TkmReport& report)
{
    std::vector<std::vector<PreparedText>> pages;
    for (int i = 0; i < report.PreparedPages.Count(); ++i) {
        std::vector<PreparedText> texts;
        for (TkmView* view : report.PreparedPages.ObjectsToPage(i).ObjectList()) {
            if (view->ObjKind == okMemo)
                texts.push_back({view->Memo.join(QLatin1Char('|')), view->Left, view->Top, view->Width, view->Height});
        }
        pages.push_back(std::move(texts));
    }
    return pages;
}

// Just the texts of each page.
inline std::vector<QStringList> PageTexts(TkmReport& report)
{
    std::vector<QStringList> pages;
    for (const auto& page : PreparedTexts(report)) {
        QStringList texts;
        for (const PreparedText& t : page)
            texts << t.Text;
        pages.push_back(texts);
    }
    return pages;
}

// The texts of all prepared pages, one after another.
inline QStringList AllTexts(TkmReport& report)
{
    QStringList all;
    for (const QStringList& page : PageTexts(report))
        all += page;
    return all;
}

}  // namespace kmtest
