/*
 * Keeps the printer model: the platform's printers with the virtual printer appended last, the
 * selected printer, its paper and bin lists, and the paper, size, bin and orientation currently
 * chosen. Selections from SetPrinterIndex or SetPaper run through ApplyPaper. For the virtual
 * printer it fills the lists from the built-in paper table; otherwise it writes a settings block
 * to the device and reads it back with ReadDevice. A device that cannot be selected, gives no
 * settings or cannot be read makes the model fall back to the virtual printer. FillPageMetrics
 * turns the current paper into report units.
 */
#include "printer/Printer.h"

#include "platform/Error.h"
#include "platform/Rounding.h"
#include "platform/Units.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <utility>

namespace km {

namespace {

Q_LOGGING_CATEGORY(lcPrinter, "km.printer")

// Report units per device pixel at the given resolution.
double unitsPerPixel(double resolution)
{
    if (resolution <= 0)
        throw Error(QStringLiteral("The printer reports no resolution"));
    // FillPageMetrics does not catch this, so a device reporting no resolution makes it raise to
    // its caller.
    return units::kUnitsPerInch / resolution;
}

// Pixels at the given resolution to tenths of a millimetre.
int pixelsToTenthMm(int pixels, double resolution)
{
    if (resolution <= 0)
        throw Error(QStringLiteral("The printer reports no resolution"));
    // There are 254 tenths of a millimetre per inch: 4961 pixels at 600 dpi give 4961 / 600 × 254
    // ≈ 2100.16, rounded to 2100. A zero resolution raises here, and ReadDevice turns that into
    // the fallback.
    return roundToInt(pixels / resolution * 254.0);
}

}  // namespace

TkmPrinter::TkmPrinter()
{
    // Passing null takes the same path as a platform without printers, which also fills the paper
    // and bin lists and the size of the preset paper.
    AttachPrinter(nullptr);
}

TkmPrinter::~TkmPrinter() = default;

bool TkmPrinter::hasPlatformPrinters() const
{
    // The virtual printer sits last, so an index above 0 means at least one platform printer comes
    // before it.
    return virtualPrinterIndex_ > 0;
}

void TkmPrinter::AttachPrinter(std::unique_ptr<PlatformPrinter> platform)
{
    // Ask the platform first: a platform that fails here leaves the model as it was.
    QStringList names;
    int current = 0;
    if (platform) {
        names = platform->printerNames();
        if (!names.isEmpty())
            current = platform->currentIndex();
    }
    // Appending after the platform's names keeps every position below the virtual entry equal to
    // the platform's own index, which SetPrinterIndex passes on unchanged.
    names.append(virtualPrinterName());

    platform_ = std::move(platform);
    printerNames_ = std::move(names);
    virtualPrinterIndex_ = static_cast<int>(printerNames_.size()) - 1;
    // A current index outside the list, such as -1, selects position 0. For example, names A and B
    // with current 1 give the list A, B, virtual, with the virtual printer at 2 and B selected.
    printerIndex_ = current >= 0 && current <= virtualPrinterIndex_ ? current : 0;
    // With no platform printers the only entry is the virtual one at 0, and printerIndex_ then
    // equals it.
    if (!hasPlatformPrinters())
        ApplyPaper();
    else
        ReadDevice();
}

void TkmPrinter::Reattach()
{
    if (!platform_)
        return;
    // Listing here, while the model still owns the platform, lets a failing platform raise with
    // platform_ still held. Inside AttachPrinter the platform already belongs to its parameter.
    platform_->printerNames();
    AttachPrinter(std::move(platform_));
}

void TkmPrinter::SetPrinterIndex(int index)
{
    // Repeated, negative or too large indices are ignored, so choosing the current printer again
    // reads nothing.
    if (index == printerIndex_ || index < 0 || index > virtualPrinterIndex_)
        return;
    printerIndex_ = index;
    if (IsVirtual()) {
        ApplyPaper();
        return;
    }
    try {
        // If this raises, printerIndex_ already names the chosen printer, and selectVirtualPrinter
        // moves it to the virtual entry.
        platform_->setCurrentIndex(index);
    } catch (const std::exception& error) {
        qCWarning(lcPrinter).noquote() << "Printer" << printerNames_.value(index)
                                       << "cannot be selected; the virtual printer is used:" << error.what();
        selectVirtualPrinter();
        return;
    }
    ReadDevice();
}

void TkmPrinter::selectVirtualPrinter()
{
    printerIndex_ = virtualPrinterIndex_;
    ApplyPaper();
}

void TkmPrinter::resetBins()
{
    // The default bin goes first and device bins are appended after it, so BinIndex can fall back
    // to position 0.
    binNames_ = QStringList{defaultBinName()};
    binCodes_ = QList<int>{kDefaultBin};
}

void TkmPrinter::ReadDevice()
{
    try {
        DeviceState state = platform_->device();
        // A device that gives no settings is asked once more before the model falls back.
        if (!state.mode)
            state = platform_->device();
        if (!state.mode) {
            qCWarning(lcPrinter).noquote() << "Printer" << state.deviceName
                                           << "gives no settings; the virtual printer is used";
            selectVirtualPrinter();
            return;
        }
        const DeviceMode& mode = *state.mode;
        // Every platform call comes before any member changes, so a raise anywhere leaves the
        // previous names and lists in place until the catch switches to the virtual printer.
        const DeviceMeasures measures = platform_->measures();
        const int width = pixelsToTenthMm(measures.pageWidth, measures.resolutionX);
        const int height = pixelsToTenthMm(measures.pageHeight, measures.resolutionY);
        const QList<DeviceItem> papers = platform_->papers();
        const QList<DeviceItem> bins = platform_->bins();

        // Everything is read; only now does the model change.
        deviceName_ = state.deviceName.left(kDeviceNameLength);
        driverName_ = state.driverName.left(kDeviceNameLength);
        portName_ = state.portName.left(kDeviceNameLength);
        currentPaper_ = mode.paperSize;
        currentWidth_ = width;
        currentHeight_ = height;
        paperNames_.clear();
        paperCodes_.clear();
        // The list is cut to kMaxPapers entries and each name to kPaperNameLength characters; for
        // example, 300 device papers keep the first 256.
        for (const DeviceItem& paper : papers.first(std::min<qsizetype>(papers.size(), kMaxPapers))) {
            paperCodes_.append(paper.code);
            paperNames_.append(paper.name.left(kPaperNameLength));
        }
        currentBin_ = mode.defaultSource;
        resetBins();
        // The bin list holds up to kMaxBins device bins plus the default entry resetBins put
        // first.
        for (const DeviceItem& bin : bins.first(std::min<qsizetype>(bins.size(), kMaxBins))) {
            binCodes_.append(bin.code);
            binNames_.append(bin.name.left(kBinNameLength));
        }
        currentOrientation_ = mode.orientation == PaperOrientation::Portrait ? PaperOrientation::Portrait
                                                                              : PaperOrientation::Landscape;
    } catch (const std::exception& error) {
        qCWarning(lcPrinter).noquote() << "Printer" << printerNames_.value(printerIndex_)
                                       << "cannot be read; the virtual printer is used:" << error.what();
        // The fallback keeps currentPaper_ and the orientation, so the virtual printer shows the
        // same paper code with its size from the built-in table.
        selectVirtualPrinter();
    }
}

void TkmPrinter::Refresh()
{
    // The virtual printer has no device to read; its lists are rebuilt.
    if (IsVirtual())
        ApplyPaper();
    else
        ReadDevice();
}

bool TkmPrinter::IsSamePaper(int code, int width, int height, int bin, PaperOrientation orientation) const
{
    if (code != currentPaper_)
        return false;
    if (orientation != currentOrientation_)
        return false;
    // A custom size matches within one tenth of a millimetre on each side, e.g. 2101 × 2969
    // against 2100 × 2970, and the bin is not compared. Other papers match when the bins agree or
    // the request names the default bin.
    if (code == kCustomPaper)
        return std::abs(width - currentWidth_) <= 1 && std::abs(height - currentHeight_) <= 1;
    return bin == currentBin_ || bin == kDefaultBin;
}

void TkmPrinter::SetPaper(int code, int width, int height, int bin, PaperOrientation orientation, bool force)
{
    // While the platform reports a running job the request is dropped without raising.
    if (platform_ && platform_->isPrinting())
        return;
    if (!force && IsSamePaper(code, width, height, bin, orientation))
        return;
    // The members are set before ApplyPaper. For a device, ReadDevice then replaces them with what
    // it reads back; for the virtual printer, the table replaces width and height of a listed,
    // non-custom paper.
    currentPaper_ = code;
    currentWidth_ = width;
    currentHeight_ = height;
    currentBin_ = bin;
    currentOrientation_ = orientation;
    ApplyPaper();
}

void TkmPrinter::ApplyPaper()
{
    if (IsVirtual())
        applyVirtualPaper();
    else
        applyDevicePaper();
}

void TkmPrinter::applyVirtualPaper()
{
    paperNames_.clear();
    paperCodes_.clear();
    for (const PaperEntry& paper : builtInPapers()) {
        paperCodes_.append(paper.code);
        paperNames_.append(paper.displayName());
    }
    // The virtual printer has no bins of its own.
    resetBins();
    // A custom size keeps the width and height SetPaper gave; a code missing from the table also
    // keeps the previous size.
    if (currentPaper_ == kCustomPaper)
        return;
    if (const PaperEntry* paper = findBuiltInPaper(currentPaper_)) {
        currentWidth_ = paper->width;
        currentHeight_ = paper->height;
        // The table is in portrait order, so landscape swaps the pair: 2100 × 2970 becomes 2970 ×
        // 2100.
        if (currentOrientation_ == PaperOrientation::Landscape)
            std::swap(currentWidth_, currentHeight_);
    }
}

void TkmPrinter::applyDevicePaper()
{
    const DeviceState state = platform_->device();
    if (!state.mode) {
        // A device without settings cannot take a paper: fall back as when
        // it is read.
        selectVirtualPrinter();
        return;
    }
    DeviceMode mode = *state.mode;
    // The device's paper length takes the height and its width the width, both in tenths of a
    // millimetre. For other papers both are withdrawn, so the device goes by the paper code alone.
    if (currentPaper_ == kCustomPaper) {
        mode.declare(DeviceMode::PaperLength);
        mode.declare(DeviceMode::PaperWidth);
        mode.paperLength = currentHeight_;
        mode.paperWidth = currentWidth_;
    } else {
        mode.withdraw(DeviceMode::PaperLength);
        mode.withdraw(DeviceMode::PaperWidth);
    }
    if (mode.declares(DeviceMode::PaperSize))
        mode.paperSize = currentPaper_;
    if (mode.declares(DeviceMode::Orientation))
        mode.orientation = currentOrientation_;
    // The copy count of a job is set by beginJob itself, so the settings block keeps one copy.
    if (mode.declares(DeviceMode::Copies))
        mode.copies = 1;
    // The default bin leaves the device's own source as it was.
    if (mode.declares(DeviceMode::DefaultSource) && currentBin_ != kDefaultBin)
        mode.defaultSource = currentBin_;
    // When the device rejects the mode this raises to SetPaper's caller, and the read-back below
    // is not run.
    platform_->setMode(mode);
    // The driver may have changed what was asked.
    ReadDevice();
}

void TkmPrinter::FillPageMetrics(PageMetrics& metrics) const
{
    if (IsVirtual()) {
        metrics.PageWidth = units::fromTenthMm(currentWidth_);
        metrics.PageHeight = units::fromTenthMm(currentHeight_);
        metrics.OffsetX = kVirtualOffset;
        metrics.OffsetY = kVirtualOffset;
        // The virtual page has the same margin on every side: the print width is the page width
        // minus twice kVirtualOffset.
        metrics.PrintWidth = metrics.PageWidth - 2 * metrics.OffsetX;
        metrics.PrintHeight = metrics.PageHeight - 2 * metrics.OffsetY;
        return;
    }
    const DeviceMeasures m = platform_->measures();
    // Each axis uses its own resolution, so a printer with different horizontal and vertical dpi
    // still gives report units. The raw pixel values are kept in the Device fields beside them.
    const double fx = unitsPerPixel(m.resolutionX);
    const double fy = unitsPerPixel(m.resolutionY);
    metrics.DevicePageWidth = m.pageWidth;
    metrics.DevicePageHeight = m.pageHeight;
    metrics.DeviceOffsetX = m.offsetX;
    metrics.DeviceOffsetY = m.offsetY;
    metrics.DevicePrintWidth = m.printWidth;
    metrics.DevicePrintHeight = m.printHeight;
    metrics.PageWidth = roundToInt(m.pageWidth * fx);
    metrics.PageHeight = roundToInt(m.pageHeight * fy);
    metrics.OffsetX = roundToInt(m.offsetX * fx);
    metrics.OffsetY = roundToInt(m.offsetY * fy);
    metrics.PrintWidth = roundToInt(m.printWidth * fx);
    metrics.PrintHeight = roundToInt(m.printHeight * fy);
}

int TkmPrinter::PaperIndex(int code) const
{
    const qsizetype i = paperCodes_.indexOf(code);
    // A missing code gives the last position, which in the built-in list is the custom size; an
    // empty list gives -1.
    return static_cast<int>(i >= 0 ? i : paperCodes_.size() - 1);
}

int TkmPrinter::BinIndex(int code) const
{
    const qsizetype i = binCodes_.indexOf(code);
    return static_cast<int>(i >= 0 ? i : 0);
}

}  // namespace km
