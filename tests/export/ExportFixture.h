#pragma once

#include "app/Report.h"
#include "export/ExportFilter.h"
#include "model/EngineState.h"
#include "model/MemoView.h"
#include "model/Page.h"
#include "platform/TextCodec.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kmtest {

inline QByteArray readFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<no file>");
    return file.readAll();
}

// A text object as the tests place it. At the default gaps a left-aligned
// line is handed over at x = left + 2 and y = top + 1; so left = 6.5 k - 2
// puts it at text column k, and top = 14 n - 1 into line slot n.
struct MemoSpec {
    QStringList lines;
    int left = 0;
    int top = 0;
    int width = 60;
    int height = 16;
    std::uint16_t frame = 0;
    std::uint32_t alignment = 0;
    km::Font font = {};
};

// Builds prepared pages the way the engine writes them, and exports them
// into a private folder.
class ExportFixture : public ::testing::Test {
protected:
    TkmReport report;
    TkmPage templatePage;
    QTemporaryDir folder;

    void SetUp() override
    {
        km::TextCodec::setCurrentCodePage(936);
        Engine().CurrentReport = &report;
        report.ShowProgress = false;
    }
    void TearDown() override { Engine().CurrentReport = nullptr; }

    void addPage() { report.PreparedPages.AddPage(templatePage); }

    // Prints a view onto the last page.
    void print(TkmView& view)
    {
        const TkmRunModeScope build(rmBuild);
        report.PreparedPages.WriteObject(report.PreparedPages.Count() - 1, view);
    }

    void addMemo(const MemoSpec& spec)
    {
        TkmMemoView memo;
        memo.PlaceAt(spec.left, spec.top, spec.width, spec.height);
        memo.Memo = spec.lines;
        memo.FrameTyp = spec.frame;
        memo.Alignment = spec.alignment;
        memo.Font = spec.font;
        print(memo);
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Exports without dialogs and answers the bytes written.
    QByteArray exported(TkmExportFilter& filter, const QString& name = QStringLiteral("out"))
    {
        filter.ShowDialog = false;
        const QString fileName = path(name);
        EXPECT_TRUE(report.ExportPrepared(filter, fileName));
        return readFile(fileName);
    }
};

}  // namespace kmtest
