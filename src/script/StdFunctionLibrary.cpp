/*
 * Script functions computed by number: Compute gets a function number and up to three arguments
 * given as expression text. Each case turns only the arguments it uses into values through
 * evaluate or text, while the aggregate cases hand the texts unchanged to the aggregator. The
 * constructor registers every kDescriptions entry with the installed functions, a list that also
 * names functions Compute has no case for. Dialogs go through Interaction(), and
 * TDatabaseFunctionLibrary adds FIELDISNULL, answered by the FieldIsNull handler once one is set.
 */
#include "script/StdFunctionLibrary.h"

#include "platform/Interaction.h"
#include "model/NumberFormat.h"
#include "platform/Error.h"
#include "platform/Locale.h"
#include "script/Aggregates.h"
#include "script/Parser.h"
#include "script/TextFunctions.h"

namespace km::script {

namespace {

// The enumerators follow standardNames() in the same order, and Compute casts its number to this
// enum, so the two lists must change together.
enum Function {
    fnAvg, fnCount, fnDayOf, fnFormatDateTime, fnFormatFloat, fnFormatText, fnInput, fnLength, fnLowerCase,
    fnMax, fnMaxNum, fnMessageBox, fnMin, fnMinNum, fnMonthOf, fnNameCase, fnPos, fnSum, fnTrim, fnUpperCase,
    fnYearOf,
};

QStringList standardNames()
{
    return {QStringLiteral("AVG"),       QStringLiteral("COUNT"),      QStringLiteral("DAYOF"),
            QStringLiteral("FORMATDATETIME"), QStringLiteral("FORMATFLOAT"), QStringLiteral("FORMATTEXT"),
            QStringLiteral("INPUT"),     QStringLiteral("LENGTH"),     QStringLiteral("LOWERCASE"),
            QStringLiteral("MAX"),       QStringLiteral("MAXNUM"),     QStringLiteral("MESSAGEBOX"),
            QStringLiteral("MIN"),       QStringLiteral("MINNUM"),     QStringLiteral("MONTHOF"),
            QStringLiteral("NAMECASE"),  QStringLiteral("POS"),        QStringLiteral("SUM"),
            QStringLiteral("TRIM"),      QStringLiteral("UPPERCASE"),  QStringLiteral("YEAROF")};
}

// category and text are passed to Describe as they stand.
struct Description {
    const char* name;
    int category;
    int text;
};

// The expression builder's entries, in the order it lists them.
constexpr Description kDescriptions[] = {
    {"AVG", 55349, 55360},          {"COUNT", 55349, 55361},        {"DAYOF", 55350, 55362},
    {"FORMATDATETIME", 55351, 55363}, {"FORMATFLOAT", 55351, 55364}, {"FORMATTEXT", 55351, 55416},
    {"INPUT", 55352, 55365},        {"LENGTH", 55351, 55366},       {"LOWERCASE", 55351, 55367},
    {"MAX", 55349, 55368},          {"MIN", 55349, 55369},          {"MONTHOF", 55350, 55370},
    {"NAMECASE", 55351, 55371},     {"STRTODATE", 55350, 55372},    {"STRTOTIME", 55350, 55373},
    {"SUM", 55349, 55374},          {"TRIM", 55351, 55375},         {"UPPERCASE", 55351, 55376},
    {"YEAROF", 55350, 55377},       {"MAXNUM", 55353, 55412},       {"MINNUM", 55353, 55413},
    {"POS", 55351, 55414},          {"MESSAGEBOX", 55352, 55415},   {"IF", 55352, 55378},
    {"COPY", 55351, 55379},         {"MOD", 55353, 55380},          {"STR", 55351, 55381},
    {"NOT", 55354, 55382},          {"AND", 55354, 55383},          {"OR", 55354, 55384},
    {"ROUND", 55353, 55385},        {"FRAC", 55353, 55386},         {"INT", 55353, 55387},
    {"TRUE", 55354, 55388},         {"FALSE", 55354, 55389},        {"PAGE#", 55352, 55390},
    {"DATE", 55350, 55391},         {"TIME", 55350, 55392},         {"LINE#", 55352, 55393},
    {"LINETHROUGH#", 55352, 55394}, {"COLUMN#", 55352, 55395},      {"TOTALPAGES", 55352, 55396},
    {"REPORTCOMMENT", 55622, 55623}, {"REPORTNAME", 55622, 55624},  {"REPORTAUTOR", 55622, 55625},
    {"VMAJOR", 55622, 55626},       {"VMINOR", 55622, 55627},       {"VRELEASE", 55622, 55628},
    {"VBUILD", 55622, 55629},       {"REPORTDATE", 55622, 55630},   {"REPORTLASTCHANGE", 55622, 55631},
    {"MROK", 55355, 55397},         {"MRCANCEL", 55355, 55398},     {"CURY", 55355, 55399},
    {"FREESPACE", 55355, 55400},    {"FINALPASS", 55355, 55401},    {"PAGEHEIGHT", 55355, 55402},
    {"PAGEWIDTH", 55355, 55403},    {"PROGRESS", 55355, 55404},     {"MODALRESULT", 55355, 55405},
    {"STOPREPORT", 55355, 55406},   {"NEWPAGE", 55355, 55407},      {"NEWCOLUMN", 55355, 55408},
    {"SHOWBAND", 55355, 55409},     {"INC", 55355, 55410},          {"DEC", 55355, 55411},
};

// Message box buttons and the numbers of the buttons pressed.
constexpr int kButtonsMask = 0x0F;
// The low four bits of the flags pick the buttons (kButtonsMask) and the next four the icon; idOk
// to idNo are the results messageBox returns.
constexpr int mbOkCancel = 1;
constexpr int mbYesNoCancel = 3;
constexpr int mbYesNo = 4;
constexpr int idOk = 1;
constexpr int idCancel = 2;
constexpr int idYes = 6;
constexpr int idNo = 7;
constexpr int mbIconError = 16;

// Decodes the value's date into seven parts and returns one of them: Compute asks for 0 for
// YEAROF, 1 for MONTHOF and 2 for DAYOF. A value that does not decode raises ConversionError with
// its text.
int datePart(const Variant& value, int which)
{
    int parts[7] = {};
    if (!datetime::decode(value.toDateTime(), parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]))
        throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(value.toString()));
    return parts[which];
}

}  // namespace

TkmStdFunctionLibrary::TkmStdFunctionLibrary(TkmParser& parser, TkmAggregator& aggregator,
                                             TkmInstalledFunctions& installed)
    : TkmFunctionLibrary(standardNames()), parser_(parser), aggregator_(aggregator)
{
    // The table also lists names such as IF, COPY and STRTODATE that have no case in Compute.
    for (const Description& d : kDescriptions)
        Describe(installed, QString::fromLatin1(d.name), d.category, d.text);
}

Variant TkmStdFunctionLibrary::evaluate(const Variant& argument) const
{
    // Arguments arrive as expression text and are evaluated by the parser only when a case asks
    // for them.
    return parser_.Evaluate(argument.toString());
}

void TkmStdFunctionLibrary::Compute(int number, const Variant& p1, const Variant& p2, const Variant& p3,
                                    Variant& value)
{
    // The string "0" stays the result for a number without a case.
    value = Variant(QStringLiteral("0"));
    switch (static_cast<Function>(number)) {
    case fnDayOf: value = Variant(datePart(evaluate(p1), 2)); break;
    case fnMonthOf: value = Variant(datePart(evaluate(p1), 1)); break;
    case fnYearOf: value = Variant(datePart(evaluate(p1), 0)); break;
    case fnFormatDateTime: {
        const QString pattern = text(p1);
        value = Variant(datetime::format(pattern, evaluate(p2).toDateTime()));
        break;
    }
    case fnFormatFloat: {
        const QString pattern = text(p1);
        const FormatSettings& fs = FormatSettings::current();
        // Separators come from the current FormatSettings, so the result follows the active number
        // format.
        value = Variant(formatNumberPattern(evaluate(p2).toDouble(), pattern,
                                            NumberSymbols{fs.decimalSeparator, fs.thousandSeparator}));
        break;
    }
    case fnFormatText: {
        // The fixed suffix ";0; " is appended to the given mask before formatting.
        const QString mask = text(p1) + QStringLiteral(";0; ");
        value = Variant(text::FormatMaskText(mask, text(p2)));
        break;
    }
    case fnInput: value = input(p1, p2); break;
    case fnLength: value = Variant(text::Length(text(p1))); break;
    case fnLowerCase: value = Variant(text(p1).toLower()); break;
    case fnUpperCase: value = Variant(text(p1).toUpper()); break;
    case fnNameCase: value = Variant(text::NameCase(text(p1))); break;
    case fnTrim: value = Variant(text::Trim(text(p1))); break;
    case fnPos: {
        const QString sub = text(p1);
        value = Variant(text::Pos(sub, text(p2)));
        break;
    }
    case fnMaxNum:
    case fnMinNum: {
        const Variant a = evaluate(p1);
        const Variant b = evaluate(p2);
        const int order = a.compare(b);
        // On equal values the second argument is returned; MAXNUM(2,5) compares 2 with 5, gets a
        // negative order and returns 5.
        value = (number == fnMaxNum ? order > 0 : order < 0) ? a : b;
        break;
    }
    case fnMessageBox: value = messageBox(p1, p2, p3); break;
    // Aggregates get the raw argument texts; the aggregator decides how to evaluate them.
    case fnSum: value = aggregator_.Call(TkmAggregateCode::Sum, p1, p2, p3); break;
    case fnMin: value = aggregator_.Call(TkmAggregateCode::Min, p1, p2, p3); break;
    case fnMax: value = aggregator_.Call(TkmAggregateCode::Max, p1, p2, p3); break;
    case fnAvg: value = aggregator_.Call(TkmAggregateCode::Avg, p1, p2, p3); break;
    case fnCount: value = aggregator_.Call(TkmAggregateCode::Count, p1, p2, p3); break;
    }
}

Variant TkmStdFunctionLibrary::input(const Variant& prompt, const Variant& defaultText) const
{
    const QString promptText = text(prompt);
    const QString initial = text(defaultText);
    // Cancelled, or no one to ask: the box gives back its initial text.
    return Variant(Interaction().InputBox(QString(), promptText, initial).value_or(initial));
}

Variant TkmStdFunctionLibrary::messageBox(const Variant& message, const Variant& title,
                                          const Variant& buttons) const
{
    const QString messageText = text(message);
    const QString titleText = text(title);
    const int flags = evaluate(buttons).toInt();
    TkmInteraction& user = Interaction();
    // The three button sets with a choice are each asked as a yes-or-no question, and a yes maps
    // to idYes or idOk.
    switch (flags & kButtonsMask) {
    case mbYesNo: return Variant(user.AskYesNo(titleText, messageText) ? idYes : idNo);
    case mbOkCancel: return Variant(user.AskYesNo(titleText, messageText) ? idOk : idCancel);
    // Yes/No/Cancel has only two outcomes here: idYes on yes, idCancel otherwise; idNo is not
    // returned.
    case mbYesNoCancel: return Variant(user.AskYesNo(titleText, messageText) ? idYes : idCancel);
    default:
        // Other button values show a plain message; with mbIconError (16) in the icon bits an
        // error is shown instead, and the result is always idOk.
        if ((flags & 0xF0) == mbIconError)
            user.ShowError(titleText, messageText);
        else
            user.ShowMessage(titleText, messageText);
        return Variant(idOk);
    }
}

TDatabaseFunctionLibrary::TDatabaseFunctionLibrary(TkmParser& parser)
    : TkmFunctionLibrary({QStringLiteral("FIELDISNULL")}), parser_(parser)
{
}

void TDatabaseFunctionLibrary::Compute(int number, const Variant& p1, const Variant&, const Variant&,
                                       Variant& value)
{
    value = Variant(0);
    // The library holds one name, so only number 0 is computed; other numbers leave 0.
    if (number != 0)
        return;
    // The argument is an expression whose value is the field reference.
    const QString reference = parser_.Evaluate(p1.toString()).toString();
    // Without a FieldIsNull handler the call fails with an Error naming the field.
    if (!FieldIsNull)
        throw Error(QStringLiteral("Field '%1' not found: no data source is connected").arg(reference));
    value = Variant(FieldIsNull(reference));
}

}  // namespace km::script
