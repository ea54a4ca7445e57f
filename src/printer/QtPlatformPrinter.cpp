/*
 * Implements the platform printer on Qt's printers: the QPrinterInfo list is taken once, when the
 * object is built, and a QPrinter is made for the current entry. device and setMode translate
 * between a QPrinter's page layout, copy count and paper source and a DeviceMode. Paper codes come
 * from QPageSize's Windows ids and bin codes from a fixed table. measures reads the paper and page
 * rectangles in device pixels. A job holds one QPainter from beginJob until endJob or abortJob.
 */
#include "printer/QtPlatformPrinter.h"

#include "printer/PaperTable.h"
#include "platform/Error.h"
#include "platform/Rounding.h"

#include <QPageLayout>
#include <QPainter>
#include <QPageSize>
#include <QPrinter>

#include <iterator>

namespace km {

namespace {

// Windows bin codes of Qt's paper sources, in the order of QPrinter::PaperSource.
constexpr int kSourceCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15};

int sourceCode(QPrinter::PaperSource source)
{
    const int i = static_cast<int>(source);
    // The enum value indexes the table: for example, 11 gives 14, and a value past the table's 13
    // entries gives kDefaultBin.
    return i >= 0 && i < static_cast<int>(std::size(kSourceCodes)) ? kSourceCodes[i] : kDefaultBin;
}

bool toSource(int code, QPrinter::PaperSource& source)
{
    // A code absent from the table, such as kDefaultBin, returns false and leaves source
    // untouched.
    for (int i = 0; i < static_cast<int>(std::size(kSourceCodes)); ++i) {
        if (kSourceCodes[i] == code) {
            source = static_cast<QPrinter::PaperSource>(i);
            return true;
        }
    }
    return false;
}

int paperCode(const QPageSize& size)
{
    // A custom page, or one whose Windows id is not positive, is reported as kCustomPaper.
    const int code = size.id() == QPageSize::Custom ? 0 : size.windowsId();
    return code > 0 ? code : kCustomPaper;
}

// For example, 210.0 mm gives 2100.
int tenthMm(qreal millimetres) { return roundToInt(millimetres * 10.0); }

}  // namespace

QtPlatformPrinter::QtPlatformPrinter() : printers_(QPrinterInfo::availablePrinters())
{
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    // With no printers no QPrinter is made, so device and measures return empty values and setMode
    // raises.
    if (printers_.isEmpty())
        return;
    int index = 0;
    // The last printer whose name equals the default name is chosen; with no match the first
    // printer is.
    for (int i = 0; i < printers_.size(); ++i) {
        if (printers_[i].printerName() == defaultName)
            index = i;
    }
    setCurrentIndex(index);
}

QtPlatformPrinter::~QtPlatformPrinter()
{
    // A job still open when the printers go is not sent.
    if (painter_)
        abortJob();
}

QString QtPlatformPrinter::currentName() const
{
    return currentIndex_ >= 0 ? printers_[currentIndex_].printerName() : QString();
}

QStringList QtPlatformPrinter::printerNames() const
{
    QStringList names;
    for (const QPrinterInfo& info : printers_)
        names.append(info.printerName());
    return names;
}

void QtPlatformPrinter::setCurrentIndex(int index)
{
    if (index < 0 || index >= printers_.size())
        throw Error(QStringLiteral("There is no printer number %1").arg(index));
    // An index out of range raises, which SetPrinterIndex catches. Only a changed index makes a
    // new QPrinter, so settings made through setMode on the previous QPrinter do not carry over.
    if (index == currentIndex_ && printer_)
        return;
    printer_ = std::make_unique<QPrinter>(printers_[index], QPrinter::HighResolution);
    currentIndex_ = index;
}

QPainter& QtPlatformPrinter::beginJob(const QString& title, int copies, bool collate)
{
    if (!printer_)
        throw Error(QStringLiteral("No printer is selected"));
    if (painter_)
        throw Error(QStringLiteral("A print job is already running on %1").arg(currentName()));
    printer_->setDocName(title);
    // Copy counts below 1 become 1.
    printer_->setCopyCount(copies < 1 ? 1 : copies);
    printer_->setCollateCopies(collate);
    auto painter = std::make_unique<QPainter>();
    // painter_ is set only after begin succeeds, so a refused job leaves no job open and beginJob
    // may be called again.
    if (!painter->begin(printer_.get()))
        throw Error(QStringLiteral("The printer %1 does not take the print job").arg(currentName()));
    painter_ = std::move(painter);
    return *painter_;
}

void QtPlatformPrinter::newSheet()
{
    if (!painter_ || !printer_->newPage())
        throw Error(QStringLiteral("The printer %1 does not start a new sheet").arg(currentName()));
}

void QtPlatformPrinter::endJob()
{
    if (!painter_)
        return;
    // painter_ is emptied before end is tried, so the job counts as closed even when handing it
    // over fails.
    const std::unique_ptr<QPainter> painter = std::move(painter_);
    if (!painter->end())
        throw Error(QStringLiteral("The print job could not be handed to %1").arg(currentName()));
}

void QtPlatformPrinter::abortJob()
{
    if (!painter_)
        return;
    // The printer is aborted before the painter ends, and end is called only on a painter that is
    // still active.
    printer_->abort();
    const std::unique_ptr<QPainter> painter = std::move(painter_);
    if (painter->isActive())
        painter->end();
}

bool QtPlatformPrinter::isPrinting() const
{
    return printer_ && printer_->printerState() == QPrinter::Active;
}

DeviceState QtPlatformPrinter::device()
{
    DeviceState state;
    // No printer, or one Qt finds invalid, gives a state without settings, and the model then
    // falls back to the virtual printer.
    if (!printer_ || !printer_->isValid())
        return state;
    const QPrinterInfo& info = printers_[currentIndex_];
    state.deviceName = info.printerName();
    state.driverName = info.makeAndModel();
    state.portName = info.location();

    const QPageLayout layout = printer_->pageLayout();
    DeviceMode mode;
    // Orientation, paper code, copies and source are declared on every read; width and length only
    // for a custom size.
    mode.fields = DeviceMode::Orientation | DeviceMode::PaperSize | DeviceMode::Copies | DeviceMode::DefaultSource;
    mode.orientation = layout.orientation() == QPageLayout::Landscape ? PaperOrientation::Landscape
                                                                       : PaperOrientation::Portrait;
    mode.paperSize = paperCode(layout.pageSize());
    if (mode.paperSize == kCustomPaper) {
        const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
        mode.declare(DeviceMode::PaperWidth);
        mode.declare(DeviceMode::PaperLength);
        mode.paperWidth = tenthMm(mm.width());
        mode.paperLength = tenthMm(mm.height());
    }
    mode.copies = printer_->copyCount();
    mode.defaultSource = sourceCode(printer_->paperSource());
    state.mode = mode;
    return state;
}

void QtPlatformPrinter::setMode(const DeviceMode& mode)
{
    if (!printer_)
        throw Error(QStringLiteral("No printer is selected"));
    QPageSize size;
    // Both custom fields take precedence over the paper code, and tenths become millimetres, e.g.
    // 2100 gives 210.0. With neither, size stays invalid and the page size is left as it is.
    if (mode.declares(DeviceMode::PaperLength) && mode.declares(DeviceMode::PaperWidth))
        size = QPageSize(QSizeF(mode.paperWidth / 10.0, mode.paperLength / 10.0), QPageSize::Millimeter);
    else if (mode.declares(DeviceMode::PaperSize))
        size = QPageSize(QPageSize::id(mode.paperSize));
    if (size.isValid() && !printer_->setPageSize(size))
        throw Error(QStringLiteral("The printer does not take the paper %1").arg(size.name()));
    // The size is set before the orientation, and either refusal raises before copies and source
    // are touched.
    if (mode.declares(DeviceMode::Orientation)) {
        const auto orientation = mode.orientation == PaperOrientation::Landscape ? QPageLayout::Landscape
                                                                                 : QPageLayout::Portrait;
        if (!printer_->setPageOrientation(orientation))
            throw Error(QStringLiteral("The printer does not take the orientation"));
    }
    if (mode.declares(DeviceMode::Copies))
        printer_->setCopyCount(mode.copies);
    QPrinter::PaperSource source{};
    if (mode.declares(DeviceMode::DefaultSource) && toSource(mode.defaultSource, source))
        printer_->setPaperSource(source);
}

DeviceMeasures QtPlatformPrinter::measures() const
{
    DeviceMeasures m;
    // Without a printer every measure stays 0, and a zero resolution makes the model's conversions
    // raise.
    if (!printer_)
        return m;
    m.resolutionX = printer_->logicalDpiX();
    m.resolutionY = printer_->logicalDpiY();
    const QRectF paper = printer_->paperRect(QPrinter::DevicePixel);
    const QRectF page = printer_->pageRect(QPrinter::DevicePixel);
    m.pageWidth = roundToInt(paper.width());
    m.pageHeight = roundToInt(paper.height());
    // The offsets are how far the printable page starts inside the paper.
    m.offsetX = roundToInt(page.left() - paper.left());
    m.offsetY = roundToInt(page.top() - paper.top());
    m.printWidth = roundToInt(page.width());
    m.printHeight = roundToInt(page.height());
    return m;
}

QList<DeviceItem> QtPlatformPrinter::papers() const
{
    QList<DeviceItem> items;
    if (currentIndex_ < 0)
        return items;
    const QPrinterInfo& info = printers_[currentIndex_];
    for (const QPageSize& size : info.supportedPageSizes()) {
        const int code = paperCode(size);
        // Sizes without a Windows code are left out; a single custom entry, named from the
        // built-in table, is added when the printer takes custom sizes.
        if (code != kCustomPaper)
            items.append({code, size.name()});
    }
    if (info.supportsCustomPageSizes())
        items.append({kCustomPaper, findBuiltInPaper(kCustomPaper)->displayName()});
    return items;
}

QList<DeviceItem> QtPlatformPrinter::bins() const
{
    // With no bins offered, the model's bin list holds only the default bin.
    return {};
}

}  // namespace km
