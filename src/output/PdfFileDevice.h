#pragma once

#include "output/PrintDevice.h"

#include <QSizeF>

#include <memory>

class QPainter;
class QPdfWriter;
class QSaveFile;

// Prints into a PDF file instead of a printer: every sheet a PDF page on
// the page's paper, as the virtual printer sizes it, without unprintable
// margins. A change of paper goes on in the same file; the file appears
// when the print run finishes (an aborted run leaves no file and keeps an
// older file of that name). Copies of a collated run are made by the print
// loop, as the file cannot make them.
class TkmPdfFileDevice : public TkmPrintDevice {
public:
    // Drawing resolution in dots per inch.
    static constexpr int kResolution = 1200;

    explicit TkmPdfFileDevice(const QString& fileName);
    ~TkmPdfFileDevice() override;

    QString Name() const override { return fileName_; }
    bool IsSamePaper(const TkmPreparedPage& page) const override;
    void SelectPaper(const TkmPreparedPage& page) override;
    km::PageMetrics Metrics() const override;
    bool MakesCopies() const override { return false; }
    QPainter& BeginJob(const QString& title, int copies, bool collate) override;
    void NewSheet() override;
    void EndJob() override;
    void AbortJob() override;
    void Finish() override;

    // Jobs begun so far: one per run of pages on the same paper.
    int JobCount() const { return jobs_; }

private:
    void Release();

    QString fileName_;
    TkmPaperRequest selected_;
    // The selected paper in millimetres, as it lies.
    QSizeF sheet_;
    std::unique_ptr<QSaveFile> file_;
    std::unique_ptr<QPdfWriter> writer_;
    std::unique_ptr<QPainter> painter_;
    int jobs_ = 0;
};
