// The template stream: report settings, pages, the objects on them, the
// dictionary and the report information.

#include "formats/ReportDocument.h"
#include "platform/Interaction.h"
#include "formats/XmlForm.h"
#include "model/EngineState.h"
#include "model/ObjectRegistry.h"
#include "printer/PrinterModel.h"
#include "platform/Error.h"
#include "platform/Locale.h"
#include "platform/TextCodec.h"
#include "platform/KmLocale.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"
#include "stream/TextUtils.h"

#include <QBuffer>

namespace {

// Record codes sit above the object kinds: LoadPagesFromStream reads any code up to okAddIn as an
// object record.
enum RecordCode : std::uint8_t {
    kEndOfObjects = 252,
    kExtension = 253,
    kDictionary = 254,
    kPage = 255,
};

// A stream whose first byte is 20 or less has no version byte and is read at this version.
constexpr std::uint8_t kOldestVersion = 21;
// Written in place of the printer name when the virtual printer is selected; loading maps it back
// to the localised virtual printer name.
constexpr char kVirtualPrinterName = '\x01';

// A counted text without a terminating zero, as the report information uses.
void writeInfoText(km::StreamWriter& s, const QByteArray& bytes)
{
    // The length is a 16-bit word, so at most 65535 bytes can be stored; longer text raises before
    // anything is written.
    if (bytes.size() > 0xFFFF)
        throw km::StreamError(QStringLiteral("Report information text is too long to be stored"));
    s.WriteWord(static_cast<std::uint16_t>(bytes.size()));
    s.WriteBytes(bytes);
}

QByteArray readInfoBytes(km::StreamReader& s) { return s.ReadBytes(s.ReadWord()); }

// Reads one object record into its page. A record that cannot be read is
// skipped by its end offset and remembered: the class name of a class that
// is not registered, or the object and the reader's message.
class ObjectRecordReader {
public:
    ObjectRecordReader(TkmReportDocument& report, km::StreamReader& stream) : report_(report), s_(stream) {}

    const TkmLoadProblems& Problems() const { return problems_; }

    void read(std::uint8_t code)
    {
        // Per-record state is cleared on each call, so a failure never reports the previous
        // record's object or end offset.
        endOffset_ = 0;
        endRead_ = false;
        endInvalid_ = false;
        view_ = nullptr;
        className_.clear();
        // The code byte has already been consumed, so the record starts one byte earlier.
        const qint64 start = s_.pos() - 1;
        try {
            readRecord(code);
            return;
        } catch (const km::ClassNotFoundError&) {
            // Each missing class is listed once per record; a report with three objects of the
            // same missing class lists its name three times.
            problems_.MissingClasses += className_ + QLatin1Char('\r');
        } catch (const km::Error& error) {
            if (endInvalid_)
                throw;  // the stream itself is damaged
            // For example "Object at offset 812 (kind 3): " followed by the reader's message, when
            // no object had been created yet.
            problems_.DamagedObjects << describe(code, start) + QStringLiteral(": ") + error.message();
        }
        // Records with a class that is not registered are skipped here as well, by their end
        // offset.
        skipRecord();
    }

private:
    // The object a damaged record was for, as far as it was read.
    QString describe(std::uint8_t code, qint64 start) const
    {
        QString what = view_ && !view_->Name.isEmpty() ? view_->Name
                                                       : QStringLiteral("Object at offset %1").arg(start);
        const QString className = view_ ? view_->ClassName() : className_;
        if (!className.isEmpty())
            what += QStringLiteral(" (") + className + QLatin1Char(')');
        else
            what += QStringLiteral(" (kind %1)").arg(code);
        return what;
    }

    // Goes on after a record that could not be read.
    void skipRecord()
    {
        if (s_.version() < 24)
            return;  // no way to find the record's end: go on with the next byte
        // For a class that is not registered, the failure comes before the end offset is read, so
        // it is read now from where reading stopped.
        if (!endRead_)
            readEndOffset();
        s_.seek(endOffset_);
    }

    // Reads the record's end offset, which must lie ahead and inside the
    // stream; a damaged offset makes the whole stream unreadable.
    void readEndOffset()
    {
        const std::int32_t offset = s_.ReadInteger();
        // The end must lie beyond the four offset bytes just read and no further than the stream's
        // size.
        if (offset <= s_.pos() || offset > s_.size()) {
            // Marking the stream as damaged before throwing makes read() rethrow instead of
            // skipping the record.
            endInvalid_ = true;
            throw km::StreamError(QStringLiteral("Object record ends outside the stream (offset %1)").arg(offset));
        }
        endOffset_ = offset;
        endRead_ = true;
    }

    void readRecord(std::uint8_t code)
    {
        QString& className = className_;
        bool framedMemo = false;
        // Add-in records carry their class name. Two lookup-control names are read as
        // TkmDBLookupControl, and a framed memo is read as a plain memo whose 8 trailing bytes are
        // then skipped.
        if (code == okAddIn) {
            className = s_.ReadVersionedString();
            const QString upper = className.toUpper();
            if (upper == QLatin1String("TKMBDELOOKUPCONTROL") || upper == QLatin1String("TKMIBXLOOKUPCONTROL"))
                className = QStringLiteral("TkmDBLookupControl");
            if (upper == QLatin1String("TKMFRAMEDMEMOVIEW")) {
                code = okMemo;
                framedMemo = true;
            }
        }
        // The page index is one byte, which is why SavePagesToStream allows at most 256 pages.
        const int pageIndex = s_.ReadByte();
        if (pageIndex >= report_.Pages.Count())
            throw km::StreamError(QStringLiteral("Object record names page %1 of %2").arg(pageIndex + 1).arg(report_.Pages.Count()));
        TkmPage* page = report_.Pages[pageIndex];
        // CurrentPage stays set while the object is created and read; LoadPagesFromStream clears
        // it after the loop.
        Engine().CurrentPage = page;
        std::unique_ptr<TkmView> created = CreateObject(code, className);
        // The end offset follows the page index from version 24 on, matching the test in
        // skipRecord.
        if (s_.version() > 23)
            readEndOffset();
        if (created) {
            // The object joins its page before it is read, so a partly read object stays on the
            // page. Its Name property is assigned whether or not reading succeeds.
            TkmView* view = page->Add(std::move(created));
            view_ = view;
            try {
                view->ReadRecord(s_);
            } catch (...) {
                view->AssignProperty(QStringLiteral("Name"), view->Name);
                throw;
            }
            view->AssignProperty(QStringLiteral("Name"), view->Name);
        }
        if (framedMemo)
            s_.skip(8);
        // With a known end offset, reading resumes exactly at the record's end, however much
        // ReadRecord consumed.
        if (endOffset_ != 0)
            s_.seek(endOffset_);
    }

    TkmReportDocument& report_;
    km::StreamReader& s_;
    std::int32_t endOffset_ = 0;
    bool endRead_ = false;
    bool endInvalid_ = false;
    // The record being read: its class name (add-ins) and its object.
    QString className_;
    TkmView* view_ = nullptr;
    TkmLoadProblems problems_;
};

}  // namespace

TkmLoadProblems TkmReportDocument::LoadPagesFromStream(km::StreamReader& s)
{
    TkmReportDocument& report = *this;
    // Clear empties the pages and dictionary, so each load starts from nothing.
    report.Clear();
    report.UseDefaultPrinter = s.ReadWord() != 0;
    report.DoublePassReport = s.ReadWord() != 0;
    QString printer = s.ReadVersionedString();
    if (printer == QString(QLatin1Char(kVirtualPrinterName)))
        printer = LoadText(km::txt::VirtualPrinter);
    report.SelectPrinter(printer);

    ObjectRecordReader objects(report, s);
    // Ends at the stream end or at an extension or end-of-objects byte. That byte is consumed, so
    // ReadInfo starts right after it.
    while (!s.atEnd()) {
        const std::uint8_t code = s.ReadByte();
        if (code == kPage) {
            // AddPage answers the new page's index; the page reads its own settings.
            report.Pages[report.Pages.AddPage()]->LoadFromStream(s);
        } else if (code == kDictionary) {
            report.Dictionary.LoadFromStream(s);
        } else if (code == kExtension || code == kEndOfObjects) {
            break;
        } else if (code > okAddIn) {
            // Any other code above okAddIn makes the whole load fail.
            throw km::StreamError(QStringLiteral("Unknown record code %1 at offset %2").arg(code).arg(s.pos() - 1));
        } else {
            objects.read(code);
        }
    }
    Engine().CurrentPage = nullptr;
    // Whatever was left out, the objects that were read get their links.
    for (int i = 0; i < Pages.Count(); ++i) {
        for (TkmView* v : Pages[i]->ObjectList())
            v->AfterTemplateLoad();
    }
    return objects.Problems();
}

void TkmReportDocument::SavePagesToStream(km::StreamWriter& s)
{
    const TkmReportDocument& report = *this;
    // Makes this report the engine's current report for everything written below.
    Engine().CurrentReport = this;
    if (report.WriteXmlForm) {
        WriteXmlDocument(report, s.device());
        return;
    }
    s.WriteWordBool(report.UseDefaultPrinter);
    s.WriteWordBool(report.DoublePassReport);
    const km::TkmPrinter& printer = km::printerState().PrinterModel;
    // Writes the printer the printer model has selected, not PrinterName.
    s.WriteString(printer.IsVirtual() ? QString(QLatin1Char(kVirtualPrinterName))
                                      : printer.PrinterNames().value(printer.PrinterIndex()));
    if (Pages.Count() > 256)
        throw km::StreamError(QStringLiteral("A template holds at most 256 pages"));
    // All pages are written before any object, because loading places each object into an
    // already-read page by its index.
    for (int i = 0; i < Pages.Count(); ++i) {
        s.WriteByte(kPage);
        Pages[i]->SaveToStream(s);
    }
    for (int i = 0; i < Pages.Count(); ++i) {
        for (const TkmView* v : Pages[i]->ObjectList()) {
            s.WriteByte(v->ObjKind);
            if (v->ObjKind == okAddIn)
                s.WriteString(v->ClassName());
            s.WriteByte(static_cast<std::uint8_t>(i));
            // The end offset is written as a zero and patched after the record, so readers can
            // skip a record they cannot read.
            const qint64 placeholder = s.pos();
            s.WriteInteger(0);
            v->WriteRecord(s);
            const qint64 end = s.pos();
            s.seek(placeholder);
            s.WriteInteger(static_cast<std::int32_t>(end));
            s.seek(end);
        }
    }
    s.WriteByte(kDictionary);
    report.Dictionary.SaveToStream(s);
}

TkmLoadResult TkmReportDocument::LoadFromStream(QIODevice& device)
{
    km::printerState();
    Engine().RunMode = rmDesign;
    Engine().CurrentReport = this;
    Dictionary.Clear();
    if (device.size() == 0)
        return TkmLoadResult::Empty;
    km::StreamReader s(device);
    std::uint8_t version = s.ReadByte();
    if (version <= 20) {
        // Old templates have no version byte.
        s.seek(0);
        version = kOldestVersion;
    }
    s.setVersion(version);
    Engine().ErrorFlag = false;
    Engine().ErrorText.clear();
    const QString caption = LoadText(km::txt::ErrorCaption);
    // A template from a newer stream version is refused before any content is read.
    if (version > km::kCurrentStreamVersion) {
        Interaction().ShowError(caption, LoadText(km::txt::UnsupportedTemplate));
        return TkmLoadResult::Unreadable;
    }
    TkmLoadResult result = TkmLoadResult::Loaded;
    try {
        result = ShowLoadProblems(LoadPagesFromStream(s));
        // The information and the password check follow also for an
        // incomplete template: a missing class must not open a protected one.
        if (!s.atEnd())
            ReadInfo(s);
        else
            ResetInfo();
    } catch (const std::exception& error) {
        // What the reader found goes with the general message.
        Interaction().ShowError(caption, LoadText(km::txt::UnsupportedTemplate) + QLatin1Char('\r') +
                                             QString::fromUtf8(error.what()));
        // A failed read leaves a single empty page.
        Pages.Clear();
        Pages.AddPage();
        result = TkmLoadResult::Unreadable;
    }
    // Classes missing from the registry were counted there as well.
    Engine().ErrorFlag = false;
    Engine().ErrorText.clear();
    if (result == TkmLoadResult::Unreadable)
        return result;
    // A stream held in a QBuffer counts as loaded from memory and skips the password prompt. A
    // refusal has already discarded the template.
    if (!CheckPassword(qobject_cast<QBuffer*>(&device) != nullptr))
        return TkmLoadResult::Refused;
    return result;
}

TkmLoadResult TkmReportDocument::ShowLoadProblems(const TkmLoadProblems& problems)
{
    const QString caption = LoadText(km::txt::ErrorCaption);
    if (!problems.MissingClasses.isEmpty())
        Interaction().ShowError(caption,
                                QStringLiteral("Report contains the following non-plugged components:\r") +
                                    problems.MissingClasses +
                                    QStringLiteral("You must include these components into your project."));
    if (!problems.DamagedObjects.isEmpty())
        Interaction().ShowError(caption, QStringLiteral("These objects could not be read completely:\r") +
                                             problems.DamagedObjects.join(QLatin1Char('\r')));
    // Incomplete whenever either list is non-empty.
    return problems.Empty() ? TkmLoadResult::Loaded : TkmLoadResult::Incomplete;
}

void TkmReportDocument::SaveToStream(QIODevice& device)
{
    Engine().CurrentReport = this;
    km::StreamWriter s(device);
    if (WriteXmlForm) {
        // The XML form has neither the version byte nor the report information.
        SavePagesToStream(s);
        return;
    }
    s.WriteByte(km::kCurrentStreamVersion);
    SavePagesToStream(s);
    s.WriteByte(kEndOfObjects);
    // GeneratorVersion and LastChange are refreshed on every binary save, just before the
    // information is written.
    GeneratorVersion = 88;
    LastChange = km::datetime::now();
    WriteInfo(s);
}

void TkmReportDocument::ReadInfo(km::StreamReader& s)
{
    const km::TextCodec& codec = km::TextCodec::current();
    for (QString* text : {&ReportComment, &ReportName, &ReportAuthor, &VersionMajor, &VersionMinor, &VersionRelease,
                          &VersionBuild})
        *text = codec.decode(readInfoBytes(s));
    // The password is stored hex-encoded as Latin-1 text, not through the current codec.
    Password = km::HexDecode(QString::fromLatin1(readInfoBytes(s)));
    // Field order must match WriteInfo exactly, since nothing in the stream marks the fields.
    GeneratorVersion = s.ReadByte();
    PasswordProtected = s.ReadByte();
    CreateDate = s.ReadDouble();
    LastChange = s.ReadDouble();
}

void TkmReportDocument::WriteInfo(km::StreamWriter& s) const
{
    const km::TextCodec& codec = km::TextCodec::current();
    for (const QString* text : {&ReportComment, &ReportName, &ReportAuthor, &VersionMajor, &VersionMinor,
                                &VersionRelease, &VersionBuild})
        writeInfoText(s, codec.encode(*text));
    writeInfoText(s, km::HexEncode(Password).toLatin1());
    s.WriteByte(GeneratorVersion);
    s.WriteByte(PasswordProtected);
    s.WriteDouble(CreateDate);
    s.WriteDouble(LastChange);
}
