#pragma once

#include "printer/PlatformPrinter.h"
#include "platform/Error.h"

#include <QMap>

#include <memory>

namespace kmtest {

// What a fake device was asked, shared with the test after the model has
// taken the fake over.
struct DeviceLog {
    int deviceReads = 0;
    int modeWrites = 0;
    int indexChanges = 0;
    km::DeviceMode lastWritten;
};

// A printer list with one device behind it, set up field by field. The
// device keeps the settings block it is given, after passing the paper code
// through `substitutes` (a driver that prefers another paper).
class FakePlatformPrinter final : public km::PlatformPrinter {
public:
    explicit FakePlatformPrinter(std::shared_ptr<DeviceLog> log = std::make_shared<DeviceLog>())
        : log_(std::move(log))
    {
        mode_.fields = km::DeviceMode::Orientation | km::DeviceMode::PaperSize | km::DeviceMode::Copies
            | km::DeviceMode::DefaultSource;
        mode_.paperSize = 9;
        mode_.defaultSource = 7;
        mode_.copies = 3;
        // A4 at 600 x 300 pixels per inch, unprintable margins of 100 and 60 pixels.
        measures_ = {600, 300, 4960, 3508, 100, 60, 4760, 3388};
        papers_ = {{9, QStringLiteral("A4")}, {1, QStringLiteral("Letter")}, {256, QStringLiteral("Custom")}};
        bins_ = {{7, QStringLiteral("Auto")}, {4, QStringLiteral("Manual")}};
    }

    QStringList names{QStringLiteral("Office"), QStringLiteral("Label")};
    int current = 0;
    bool printing = false;
    int blocklessReads = 0;       // this many reads give no settings block
    bool failListing = false;     // listing the printers raises
    bool failReading = false;     // reading the measures raises
    bool rejectWrites = false;    // the device refuses every block
    QMap<int, int> substitutes;   // asked paper code -> paper code the driver takes
    km::DeviceMode mode_;
    km::DeviceMeasures measures_;
    QList<km::DeviceItem> papers_;
    QList<km::DeviceItem> bins_;

    QStringList printerNames() const override
    {
        if (failListing)
            throw km::Error(QStringLiteral("spooler gone"));
        return names;
    }
    int currentIndex() const override { return current; }
    void setCurrentIndex(int index) override
    {
        ++log_->indexChanges;
        current = index;
    }
    bool isPrinting() const override { return printing; }

    km::DeviceState device() override
    {
        ++log_->deviceReads;
        km::DeviceState state{names.value(current), QStringLiteral("driver"), QStringLiteral("port"), {}};
        if (blocklessReads > 0)
            --blocklessReads;
        else
            state.mode = mode_;
        return state;
    }
    void setMode(const km::DeviceMode& mode) override
    {
        ++log_->modeWrites;
        log_->lastWritten = mode;
        if (rejectWrites)
            throw km::Error(QStringLiteral("paper refused"));
        mode_ = mode;
        mode_.paperSize = substitutes.value(mode.paperSize, mode.paperSize);
    }
    km::DeviceMeasures measures() const override
    {
        if (failReading)
            throw km::Error(QStringLiteral("device gone"));
        return measures_;
    }
    QList<km::DeviceItem> papers() const override { return papers_; }
    QList<km::DeviceItem> bins() const override { return bins_; }

private:
    std::shared_ptr<DeviceLog> log_;
};

}  // namespace kmtest
