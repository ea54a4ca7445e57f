// The XML form (.km3): the report, its pages and their views as one XML
// document, written once and never read back.

#include "formats/XmlForm.h"

#include "formats/ReportDocument.h"
#include "model/Page.h"
#include "platform/Locale.h"
#include "platform/Rounding.h"
#include "platform/TextCodec.h"
#include "stream/TextUtils.h"

#include <QBuffer>
#include <QIODevice>

namespace km::xmlform {

namespace {

// Every line the writer emits ends with CR LF, and the script lines joined for ScriptText use the
// same break.
const QString kLineEnd = QStringLiteral("\r\n");

// Password characters are lowered by this amount, modulo 256. Lowering by
// 255 (raising by one) keeps every byte a typed password can hold away from
// the control codes an XML document cannot carry.
constexpr int kPasswordShift = 255;

// Type marks written before each string value in the Propdata bytes; appendValueString picks one
// of the three.
enum ValueType : std::uint8_t { vaString = 6, vaLString = 12, vaUtf8String = 20 };
// Marks of the Propdata collections: kCollection opens a list, kItemStart opens an item, and
// kEndOfList closes either an item or a list.
enum CollectionMark : std::uint8_t { kEndOfList = 0, kItemStart = 1, kCollection = 14 };

// Four bytes, lowest first: 300 becomes 2C 01 00 00.
void appendU32(QByteArray& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One length byte, then at most 255 bytes of text; longer text is cut at 255 so the length still
// fits in its byte.
void appendShortString(QByteArray& out, const QByteArray& text)
{
    const QByteArray bytes = text.left(255);
    out.append(static_cast<char>(bytes.size()));
    out.append(bytes);
}

// Picks the form the text fits. If the code page gives any byte above 127, the text goes out as
// UTF-8 behind vaUtf8String and a four-byte length. Otherwise it goes out as code-page bytes:
// behind vaString and one length byte when under 256 bytes, else behind vaLString and a four-byte
// length. For example, "abc" becomes 06 03 61 62 63.
void appendValueString(QByteArray& out, const QString& text)
{
    const QByteArray ansi = TextCodec::current().encode(text);
    const bool wide = std::any_of(ansi.begin(), ansi.end(), [](char c) { return static_cast<unsigned char>(c) > 127; });
    if (wide) {
        const QByteArray utf8 = text.toUtf8();
        out.append(static_cast<char>(vaUtf8String));
        appendU32(out, static_cast<std::uint32_t>(utf8.size()));
        out.append(utf8);
    } else if (ansi.size() < 256) {
        out.append(static_cast<char>(vaString));
        out.append(static_cast<char>(ansi.size()));
        out.append(ansi);
    } else {
        out.append(static_cast<char>(vaLString));
        appendU32(out, static_cast<std::uint32_t>(ansi.size()));
        out.append(ansi);
    }
}

// Null and unassigned variables both give an empty value string.
QString valueText(const Variant& value)
{
    if (value.isNull() || value.isUnassigned())
        return {};
    return value.toString();
}

QString dateText(double value) { return datetime::toText(value); }

// Collects name="value" pairs of one element.
class Attributes {
public:
    // The value goes in as given: callers escape texts that may hold quotes or ampersands, while
    // numbers and fixed words go in bare.
    void add(const char* name, const QString& value)
    {
        text_ += QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + value + QLatin1Char('"');
    }
    void add(const char* name, long long value) { add(name, QString::number(value)); }
    const QString& text() const { return text_; }

private:
    QString text_;
};

// Writes one report to a stream in a single pass; write() is its only entry, and the report and
// stream must outlive it.
class DocumentWriter {
public:
    DocumentWriter(const TkmReportDocument& report, QIODevice& stream) : report_(report), stream_(stream) {}

    void write()
    {
        // The declaration goes out as raw bytes, and every later line is encoded in the same
        // current code page, so the encoding it names matches the bytes that follow.
        const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"" + TextCodec::current().name() + "\"?>";
        stream_.write(declaration + "\r\n");
        line(QStringLiteral("<TkmReport") + reportAttributes().text() + QLatin1Char('>'));
        // Pages are numbered from 1, as ScriptLines numbers them, so a page's handler attribute
        // names the procedure generated for its script.
        for (int i = 0; i < report_.Pages.Count(); ++i)
            writePage(*report_.Pages[i], i + 1);
        line(QStringLiteral("</TkmReport>"));
    }

private:
    void line(const QString& text) { stream_.write(TextCodec::current().encode(text + kLineEnd)); }

    Attributes reportAttributes() const
    {
        Attributes a;
        a.add("ScriptLanguage", QStringLiteral("Pascal"));
        // The whole script, procedures and main block, goes into one escaped attribute, with a CR
        // LF after its last line too.
        a.add("ScriptText.text", EscapeXml(ScriptLines(report_).join(kLineEnd) + kLineEnd));
        // The dictionary block as upper-case hexadecimal, two digits per byte.
        a.add("Propdata", QString::fromLatin1(DictionaryBlock(report_.Dictionary).toHex().toUpper()));
        a.add("ReportOptions.Name", EscapeXml(report_.ReportName));
        a.add("ReportOptions.Author", EscapeXml(report_.ReportAuthor));
        a.add("ReportOptions.Description.text", EscapeXml(report_.ReportComment));
        a.add("ReportOptions.CreateDate", EscapeXml(dateText(report_.CreateDate)));
        a.add("ReportOptions.LastChange", EscapeXml(dateText(report_.LastChange)));
        a.add("ReportOptions.VersionMajor", EscapeXml(report_.VersionMajor));
        a.add("ReportOptions.VersionMinor", EscapeXml(report_.VersionMinor));
        a.add("ReportOptions.VersionRelease", EscapeXml(report_.VersionRelease));
        a.add("ReportOptions.VersionBuild", EscapeXml(report_.VersionBuild));
        // PasswordText does its own escaping, so its result is not passed through EscapeXml again.
        a.add("ReportOptions.Password", PasswordText(report_.Password));
        return a;
    }

    static QString pageName(int n) { return QStringLiteral("Page") + QString::number(n); }

    static Attributes reportPageAttributes(const TkmPage& page, int n)
    {
        Attributes a;
        // Right and bottom margins are derived as the page size less the limit: a page 2100 wide
        // with its right limit at 2000 gets Millimetres(100) as its right margin.
        const int pageWidth = page.Metrics.PageWidth;
        const int pageHeight = page.Metrics.PageHeight;
        a.add("Name", pageName(n));
        a.add("Orientation", page.Orientation ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"));
        a.add("PaperWidth", Millimetres(pageWidth));
        a.add("PaperHeight", Millimetres(pageHeight));
        a.add("PaperSize", page.PaperSize);
        a.add("LeftMargin", Millimetres(page.LeftMargin()));
        a.add("RightMargin", Millimetres(pageWidth - page.RightLimit()));
        a.add("TopMargin", Millimetres(page.TopMargin()));
        a.add("BottomMargin", Millimetres(pageHeight - page.BottomLimit()));
        a.add("Columns", page.Columns);
        a.add("ColumnWidth", page.ColumnWidth);
        // The attribute appears only when set; its absence stands for false.
        if (page.PrintToPrevPage)
            a.add("PrintOnPreviousPage", QStringLiteral("True"));
        // The handler is named only for a non-empty script, just as AddScriptProcedure writes no
        // procedure for an empty one.
        if (!page.Script.isEmpty())
            a.add("OnBeforePrint", pageName(n) + QStringLiteral("OnBeforePrint"));
        return a;
    }

    static Attributes dialogPageAttributes(const TkmPage& page, int n)
    {
        Attributes a;
        a.add("Name", pageName(n));
        a.add("Height", page.Height);
        a.add("Left", page.Left);
        a.add("Top", page.Top);
        a.add("Width", page.Width);
        a.add("BorderStyle", page.BorderStyle);
        a.add("Caption", EscapeXml(page.Caption));
        a.add("Color", static_cast<std::int32_t>(page.Color));
        a.add("Position", page.Position);
        // Dialog pages hang the same generated procedure on OnActivate.
        if (!page.Script.isEmpty())
            a.add("OnActivate", pageName(n) + QStringLiteral("OnBeforePrint"));
        return a;
    }

    // The view's element without its closing mark; empty for views that
    // have no element in the form.
    static QByteArray viewElement(TkmView& view, int shift)
    {
        QByteArray element;
        QBuffer buffer(&element);
        buffer.open(QIODevice::WriteOnly);
        // Left is moved into the form's frame only while the view writes itself. It is put back
        // afterwards, also when writing throws, so the model is unchanged once the call ends.
        view.Left -= shift;
        try {
            view.WriteXmlAttributes(buffer);
        } catch (...) {
            view.Left += shift;
            throw;
        }
        view.Left += shift;
        return element;
    }

    void writePage(const TkmPage& page, int n)
    {
        const bool dialog = page.PageType == ptDialog;
        const QString element = dialog ? QStringLiteral("TkmDialogPage") : QStringLiteral("TkmReportPage");
        const Attributes a = dialog ? dialogPageAttributes(page, n) : reportPageAttributes(page, n);
        const bool hasViews = page.Count() > 0;
        // A page without views is written as one self-closing element with no closing line.
        line(QLatin1Char('<') + element + a.text() + (hasViews ? QStringLiteral(">") : QStringLiteral("/>")));
        if (!hasViews)
            return;
        // Horizontal positions on report pages count from the left margin.
        const int shift = dialog ? 0 : page.LeftMargin();
        for (TkmView* view : page.ObjectList()) {
            const QByteArray viewText = viewElement(*view, shift);
            if (viewText.isEmpty())
                continue;
            // The view's bytes go to the stream as written, not through line()'s encoding; the
            // writer closes each element with "/>" and CR LF.
            stream_.write(viewText);
            stream_.write("/>\r\n");
        }
        line(QStringLiteral("</") + element + QLatin1Char('>'));
    }

    const TkmReportDocument& report_;
    QIODevice& stream_;
};

}  // namespace

// Wraps the script in a procedure run inside "with <name>, Engine do". A script starting with
// "begin" closes the procedure with its own last line plus ";". Otherwise its lines are placed
// inside and closed here. For example, ["x := 1;"] yields the header, "begin", the with line, "
// begin", "x := 1;", "  end", "end;" and a blank line.
void AddScriptProcedure(QStringList& lines, const QString& name, const QStringList& script)
{
    if (script.isEmpty())
        return;
    const qsizetype count = script.size();
    lines << QStringLiteral("procedure ") + name + QStringLiteral("OnBeforePrint(Sender: TkmComponent);")
          << QStringLiteral("begin") << QStringLiteral("  with ") + name + QStringLiteral(", Engine do")
          << QStringLiteral("  begin");
    const bool ownBlock = script.first() == QLatin1String("begin");
    if (!ownBlock)
        lines << script.first();
    // The middle lines, first and last left out. For one or two lines the count is 0 and nothing
    // is taken; ["a","b","c"] gives just "b" here.
    lines << script.mid(1, std::max<qsizetype>(0, count - 2));
    if (!ownBlock) {
        if (count > 1)
            lines << script.last();
        lines << QStringLiteral("  end") << QStringLiteral("end;");
    } else {
        lines << QStringLiteral("  end");
        // The script's own block closes the procedure; a script that is
        // nothing but "begin" has no closing line of its own.
        lines << (count > 1 ? script.last() + QLatin1Char(';') : QStringLiteral("end;"));
    }
    lines << QString();
}

// Page procedures are named Page1, Page2 and so on, and view procedures after the view's Name,
// each page's procedure before its views'. The empty main block comes last, so a report without
// scripts yields only "begin", a blank line and "end.".
QStringList ScriptLines(const TkmReportDocument& report)
{
    QStringList lines;
    for (int i = 0; i < report.Pages.Count(); ++i) {
        const TkmPage& page = *report.Pages[i];
        AddScriptProcedure(lines, QStringLiteral("Page") + QString::number(i + 1), page.Script);
        for (const TkmView* view : page.ObjectList())
            AddScriptProcedure(lines, view->Name, view->Script);
    }
    lines << QStringLiteral("begin") << QString() << QStringLiteral("end.");
    return lines;
}

// Datasets is always written as an empty collection. Variables holds one item per dictionary
// variable, each a Name and a Value string, then the closing mark. With no variables the bytes are
// 08 "Datasets" 0E 00 09 "Variables" 0E 00.
QByteArray DictionaryBlock(const TkmDataDictionary& dictionary)
{
    QByteArray out;
    appendShortString(out, "Datasets");
    out.append(static_cast<char>(kCollection));
    out.append(static_cast<char>(kEndOfList));
    appendShortString(out, "Variables");
    out.append(static_cast<char>(kCollection));
    const auto& variables = dictionary.VariableList;
    for (int i = 0; i < variables.Count(); ++i) {
        out.append(static_cast<char>(kItemStart));
        appendShortString(out, "Name");
        appendValueString(out, variables.GetNameAt(i));
        appendShortString(out, "Value");
        appendValueString(out, valueText(variables.GetValueAt(i)));
        out.append(static_cast<char>(kEndOfList));
    }
    out.append(static_cast<char>(kEndOfList));
    return out;
}

QString PasswordText(const QString& password)
{
    QString out;
    for (const char byte : TextCodec::current().encode(password)) {
        // Each code-page byte is raised by one, wrapping at 256. So 'a' (97) becomes 'b', 0x7E
        // becomes 127 and is written as &#127;, byte 8 becomes a tab written as &#9;, and 0xFF
        // becomes 0 and is dropped.
        const int code = (static_cast<unsigned char>(byte) - kPasswordShift + 256) % 256;
        if (code >= 0x20 && code < 0x7F)
            out += EscapeXml(QString(QChar(code)));
        else if (code >= 0x7F || code == '\t' || code == '\n' || code == '\r')
            out += QStringLiteral("&#") + QString::number(code) + QLatin1Char(';');
        // Other control codes come only from control characters in the
        // password and cannot be carried.
    }
    return out;
}

int Millimetres(int units)
{
    // Computed in long double and rounded once at the end: 378 units gives about 104.79 before
    // roundToInt.
    const long double mm = static_cast<long double>(units) / 3.77953L * 1.0477419354838709677L;
    return roundToInt(static_cast<double>(mm));
}

}  // namespace km::xmlform

// A fresh writer per call; nothing is kept between documents.
void WriteXmlDocument(const TkmReportDocument& report, QIODevice& stream)
{
    km::xmlform::DocumentWriter(report, stream).write();
}
