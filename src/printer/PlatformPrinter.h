#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QPainter;

namespace km {

enum class PaperOrientation : std::uint8_t { Portrait = 0, Landscape = 1 };

// The settings block of a printer: the paper, orientation, copies and
// source the next job uses. Only the fields named in `fields` are
// declared by the device; the others are to be left alone.
struct DeviceMode {
    enum Field : std::uint32_t {
        Orientation = 0x0001,
        PaperSize = 0x0002,
        PaperLength = 0x0004,
        PaperWidth = 0x0008,
        Copies = 0x0100,
        DefaultSource = 0x0200,
    };

    std::uint32_t fields = 0;
    PaperOrientation orientation = PaperOrientation::Portrait;
    int paperSize = 0;    // paper code; 256 for a custom size
    int paperLength = 0;  // custom size, tenths of a millimetre
    int paperWidth = 0;
    int copies = 1;
    int defaultSource = 0;  // bin code

    bool declares(Field f) const { return (fields & f) != 0; }
    void declare(Field f) { fields |= f; }
    void withdraw(Field f) { fields &= ~static_cast<std::uint32_t>(f); }
};

// What the platform reports of its current printer.
struct DeviceState {
    QString deviceName;
    QString driverName;
    QString portName;
    std::optional<DeviceMode> mode;  // none when the device gives no settings
};

// Physical measures of the current paper on the current printer.
struct DeviceMeasures {
    double resolutionX = 0;  // pixels per inch
    double resolutionY = 0;
    int pageWidth = 0;  // device pixels
    int pageHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
    int printWidth = 0;
    int printHeight = 0;
};

// A paper or a bin the device offers.
struct DeviceItem {
    int code = 0;
    QString name;
};

// The operating system's printers as the printer model needs them: a list
// with a current entry, and for the current one its settings block, its
// measures and its paper and bin lists. Errors are raised as km::Error.
class PlatformPrinter {
public:
    virtual ~PlatformPrinter() = default;

    virtual QStringList printerNames() const = 0;
    virtual int currentIndex() const = 0;
    virtual void setCurrentIndex(int index) = 0;
    // True while a print job runs on the current printer.
    virtual bool isPrinting() const = 0;

    virtual DeviceState device() = 0;
    // Hands a changed settings block back; raises when the device rejects it.
    virtual void setMode(const DeviceMode& mode) = 0;
    virtual DeviceMeasures measures() const = 0;
    virtual QList<DeviceItem> papers() const = 0;
    virtual QList<DeviceItem> bins() const = 0;

    // A print job on the current printer, with the paper selected before it
    // starts: `copies` copies made by the printer itself (collated when
    // asked). The canvas draws on the current sheet in device pixels from
    // beginJob to endJob or abortJob. A printer that cannot print raises.
    virtual QPainter& beginJob(const QString& title, int copies, bool collate);
    virtual void newSheet();
    // Hands the job to the printer.
    virtual void endJob();
    // Drops the job: nothing of it is printed.
    virtual void abortJob();
};

}  // namespace km
