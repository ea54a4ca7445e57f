#pragma once

#include "printer/PlatformPrinter.h"

#include <QPrinterInfo>

#include <memory>

class QPainter;
class QPrinter;

namespace km {

// The platform's printers through Qt Print Support (CUPS on Linux). Paper
// codes are the Windows paper codes Qt knows for its page sizes; a size
// without one is the custom size 256. Qt names no paper sources outside
// Windows, so only the current source is reported and the bin list stays
// empty.
class QtPlatformPrinter final : public PlatformPrinter {
public:
    QtPlatformPrinter();
    ~QtPlatformPrinter() override;

    QStringList printerNames() const override;
    int currentIndex() const override { return currentIndex_; }
    void setCurrentIndex(int index) override;
    bool isPrinting() const override;

    DeviceState device() override;
    void setMode(const DeviceMode& mode) override;
    DeviceMeasures measures() const override;
    QList<DeviceItem> papers() const override;
    QList<DeviceItem> bins() const override;

    QPainter& beginJob(const QString& title, int copies, bool collate) override;
    void newSheet() override;
    void endJob() override;
    void abortJob() override;

    // The printer jobs are sent to; null when there is no printer.
    QPrinter* printer() const { return printer_.get(); }

private:
    QString currentName() const;

    QList<QPrinterInfo> printers_;
    int currentIndex_ = -1;
    std::unique_ptr<QPrinter> printer_;
    // The canvas of the job in hand.
    std::unique_ptr<QPainter> painter_;
};

}  // namespace km
