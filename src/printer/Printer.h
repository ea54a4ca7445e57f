#pragma once

#include "printer/PageMetrics.h"
#include "printer/PaperTable.h"
#include "printer/PlatformPrinter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace km {

// Stands between the report and the printers: the list of printers with the
// virtual printer last, the current printer's papers and bins, the paper,
// orientation and bin currently selected, and the page metrics of that
// paper. Widths and heights are in tenths of a millimetre.
//
// A new model knows only the virtual printer, with A4 portrait selected;
// AttachPrinter adds the platform's printers.
class TkmPrinter {
public:
    // The most papers and bins taken over from a device, and the longest names.
    static constexpr int kMaxPapers = 256;
    static constexpr int kMaxBins = 64;
    static constexpr int kPaperNameLength = 64;
    static constexpr int kBinNameLength = 24;
    static constexpr int kDeviceNameLength = 127;
    // Unprintable margin of the virtual printer in report units (5 mm).
    static constexpr int kVirtualOffset = 18;
    // The paper code of no paper at all.
    static constexpr int kNoPaper = 0;

    TkmPrinter();
    ~TkmPrinter();
    TkmPrinter(const TkmPrinter&) = delete;
    TkmPrinter& operator=(const TkmPrinter&) = delete;

    // Takes over the platform's printers (none when `platform` is null) and
    // selects the platform's current one, or the virtual printer when there
    // is none.
    void AttachPrinter(std::unique_ptr<PlatformPrinter> platform);
    // Attaches the platform's printers it holds again, as a print job does
    // before it starts: their list is taken again and the platform's
    // current printer selected. A platform that fails to list its printers
    // leaves the model as it was (and raises).
    void Reattach();
    void SetPrinterIndex(int index);
    // Selects a paper. Nothing happens while a job prints, nor, unless
    // `force` is set, when that paper is already selected. May raise when the
    // device rejects the paper; a custom size with the default bin is the
    // request every device accepts.
    void SetPaper(int code, int width, int height, int bin, PaperOrientation orientation,
                  bool force = false);
    bool IsSamePaper(int code, int width, int height, int bin, PaperOrientation orientation) const;
    // Forgets the paper selected, so that the next SetPaper applies its
    // paper whatever it is (after another printer was chosen).
    void ResetPaper() { currentPaper_ = kNoPaper; }
    void FillPageMetrics(PageMetrics& metrics) const;
    // Position of a paper code; the last position when the printer lacks it.
    int PaperIndex(int code) const;
    // Position of a bin code; 0 (the default bin) when the printer lacks it.
    int BinIndex(int code) const;
    // Reads the current device's settings again.
    void Refresh();

    bool IsVirtual() const { return printerIndex_ == virtualPrinterIndex_; }
    // The platform's printers, for printing and the device's own settings
    // dialog; null when none were attached.
    PlatformPrinter* platformPrinter() const { return platform_.get(); }

    const QString& DeviceName() const { return deviceName_; }
    const QString& DriverName() const { return driverName_; }
    const QString& PortName() const { return portName_; }
    const QStringList& PrinterNames() const { return printerNames_; }
    int PrinterIndex() const { return printerIndex_; }
    int VirtualPrinterIndex() const { return virtualPrinterIndex_; }
    int CurrentPaper() const { return currentPaper_; }
    int CurrentWidth() const { return currentWidth_; }
    int CurrentHeight() const { return currentHeight_; }
    PaperOrientation CurrentOrientation() const { return currentOrientation_; }
    int CurrentBin() const { return currentBin_; }
    const QStringList& PaperNames() const { return paperNames_; }
    const QList<int>& PaperCodes() const { return paperCodes_; }
    int PaperCount() const { return static_cast<int>(paperCodes_.size()); }
    const QStringList& BinNames() const { return binNames_; }
    const QList<int>& BinCodes() const { return binCodes_; }
    int BinCount() const { return static_cast<int>(binCodes_.size()); }

private:
    bool hasPlatformPrinters() const;
    void ReadDevice();
    void ApplyPaper();
    void applyVirtualPaper();
    void applyDevicePaper();
    void selectVirtualPrinter();
    void resetBins();

    std::unique_ptr<PlatformPrinter> platform_;
    QString deviceName_;
    QString driverName_;
    QString portName_;
    QStringList printerNames_;
    int printerIndex_ = 0;
    int virtualPrinterIndex_ = 0;
    int currentPaper_ = kPaperA4;
    int currentWidth_ = 0;
    int currentHeight_ = 0;
    PaperOrientation currentOrientation_ = PaperOrientation::Portrait;
    int currentBin_ = kDefaultBin;
    QStringList paperNames_;
    QList<int> paperCodes_;
    QStringList binNames_;
    QList<int> binCodes_;
};

}  // namespace km
