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

enum RecordCode : std::uint8_t {
    kEndOfObjects = 252,
    kExtension = 253,
    kDictionary = 254,
    kPage = 255,
};

constexpr std::uint8_t kOldestVersion = 21;
constexpr char kVirtualPrinterName = '\x01';

// A counted text without a terminating zero, as the report information uses.
void writeInfoText(km::StreamWriter& s, const QByteArray& bytes)
{
    if (bytes.size() > 0xFFFF)
        throw km::StreamError(QStringLiteral("Report information text is too long to be stored"));
    s.WriteWord(static_cast<std::uint16_t>(bytes.size()));
    s.WriteBytes(bytes);
}

QByteArray readInfoBytes(km::StreamReader& s) { return s.ReadBytes(s.ReadWord()); }

// Reads one object record into its page. Errors inside a record are left to
// the caller, which skips to the record's end.
class ObjectRecordReader {
public:
    ObjectRecordReader(TkmReportDocument& report, km::StreamReader& stream) : report_(report), s_(stream) {}

    void read(std::uint8_t code)
    {
        endOffset_ = 0;
        endRead_ = false;
        endInvalid_ = false;
        try {
            readRecord(code);
        } catch (const km::Error&) {
            if (s_.version() < 24)
                return;  // no way to find the record's end: go on with the next byte
            if (endInvalid_)
                throw;  // the stream itself is damaged
            if (!endRead_)
                readEndOffset();
            s_.seek(endOffset_);
        }
    }

private:
    // Reads the record's end offset, which must lie ahead and inside the
    // stream; a damaged offset makes the whole stream unreadable.
    void readEndOffset()
    {
        const std::int32_t offset = s_.ReadInteger();
        if (offset <= s_.pos() || offset > s_.size()) {
            endInvalid_ = true;
            throw km::StreamError(QStringLiteral("Object record ends outside the stream (offset %1)").arg(offset));
        }
        endOffset_ = offset;
        endRead_ = true;
    }

    void readRecord(std::uint8_t code)
    {
        QString className;
        bool framedMemo = false;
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
        const int pageIndex = s_.ReadByte();
        if (pageIndex >= report_.Pages.Count())
            throw km::StreamError(QStringLiteral("Object record names page %1 of %2").arg(pageIndex + 1).arg(report_.Pages.Count()));
        TkmPage* page = report_.Pages[pageIndex];
        Engine().CurrentPage = page;
        std::unique_ptr<TkmView> created = CreateObject(code, className);
        if (s_.version() > 23)
            readEndOffset();
        if (created) {
            TkmView* view = page->Add(std::move(created));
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
        if (endOffset_ != 0)
            s_.seek(endOffset_);
    }

    TkmReportDocument& report_;
    km::StreamReader& s_;
    std::int32_t endOffset_ = 0;
    bool endRead_ = false;
    bool endInvalid_ = false;
};

}  // namespace

void TkmReportDocument::LoadPagesFromStream(km::StreamReader& s)
{
    TkmReportDocument& report = *this;
    report.Clear();
    report.UseDefaultPrinter = s.ReadWord() != 0;
    report.DoublePassReport = s.ReadWord() != 0;
    QString printer = s.ReadVersionedString();
    if (printer == QString(QLatin1Char(kVirtualPrinterName)))
        printer = LoadText(km::txt::VirtualPrinter);
    report.SelectPrinter(printer);

    ObjectRecordReader objects(report, s);
    while (!s.atEnd()) {
        const std::uint8_t code = s.ReadByte();
        if (code == kPage) {
            report.Pages[report.Pages.AddPage()]->LoadFromStream(s);
        } else if (code == kDictionary) {
            report.Dictionary.LoadFromStream(s);
        } else if (code == kExtension || code == kEndOfObjects) {
            break;
        } else if (code > okAddIn) {
            throw km::StreamError(QStringLiteral("Unknown record code %1 at offset %2").arg(code).arg(s.pos() - 1));
        } else {
            objects.read(code);
        }
    }
    Engine().CurrentPage = nullptr;
    if (Engine().ErrorFlag)
        throw km::ClassNotFoundError(Engine().ErrorText);
    for (int i = 0; i < Pages.Count(); ++i) {
        for (TkmView* v : Pages[i]->ObjectList())
            v->AfterTemplateLoad();
    }
}

void TkmReportDocument::SavePagesToStream(km::StreamWriter& s)
{
    const TkmReportDocument& report = *this;
    Engine().CurrentReport = this;
    if (report.WriteXmlForm) {
        WriteXmlDocument(report, s.device());
        return;
    }
    s.WriteWordBool(report.UseDefaultPrinter);
    s.WriteWordBool(report.DoublePassReport);
    const km::TkmPrinter& printer = km::printerState().PrinterModel;
    s.WriteString(printer.IsVirtual() ? QString(QLatin1Char(kVirtualPrinterName))
                                      : printer.PrinterNames().value(printer.PrinterIndex()));
    if (Pages.Count() > 256)
        throw km::StreamError(QStringLiteral("A template holds at most 256 pages"));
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

bool TkmReportDocument::LoadFromStream(QIODevice& device)
{
    km::printerState();
    Engine().RunMode = rmDesign;
    Engine().CurrentReport = this;
    Dictionary.Clear();
    if (device.size() == 0)
        return false;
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
    if (version > km::kCurrentStreamVersion) {
        Interaction().ShowError(caption, LoadText(km::txt::UnsupportedTemplate));
        return false;
    }
    try {
        try {
            LoadPagesFromStream(s);
        } catch (const km::ClassNotFoundError&) {
            Interaction().ShowError(caption, QStringLiteral("Report contains the following non-plugged components:\r") +
                                                 Engine().ErrorText +
                                                 QStringLiteral("You must include these components into your project."));
            Engine().ErrorFlag = false;
        }
        if (!s.atEnd())
            ReadInfo(s);
        else
            ResetInfo();
    } catch (const std::exception&) {
        Engine().ErrorFlag = false;
        Interaction().ShowError(caption, LoadText(km::txt::UnsupportedTemplate));
        Pages.Clear();
        Pages.AddPage();
        return false;
    }
    return CheckPassword(qobject_cast<QBuffer*>(&device) != nullptr);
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
    Password = km::HexDecode(QString::fromLatin1(readInfoBytes(s)));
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
