#pragma once

#include "output/PrintDevice.h"

#include <optional>

namespace km {
class TkmPrinter;
}

// The printer model's current printer. Made for a print run: it takes the
// platform's printers afresh (a printer chosen in the meantime is seen),
// and refuses to be made when there is no printer to print on.
class TkmPrinterDevice : public TkmPrintDevice {
public:
    explicit TkmPrinterDevice(km::TkmPrinter& printer);

    QString Name() const override;
    bool IsSamePaper(const TkmPreparedPage& page) const override;
    void SelectPaper(const TkmPreparedPage& page) override;
    km::PageMetrics Metrics() const override;
    bool MakesCopies() const override { return true; }
    QPainter& BeginJob(const QString& title, int copies, bool collate) override;
    void NewSheet() override;
    void EndJob() override;
    void AbortJob() override;

private:
    km::TkmPrinter& printer_;
    // The paper last asked for: a paper the printer took in another form
    // (a size instead of a code) is still the same paper.
    std::optional<TkmPaperRequest> selected_;
};
