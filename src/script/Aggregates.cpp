/*
 * Aggregate functions work in two passes over the same call texts. During collection
 * Engine().CollectingAggregates is true, so each SUM, MIN, MAX, AVG or COUNT call registers an
 * accumulator on the data band, keyed by the summary band's name, the code, the expression and the
 * flag, and links the summary band to that data band. Each data row then folds the evaluated
 * expressions into the totals. When the summary band prints, calls read their totals through that
 * link, and ResetAggregates restarts the totals registered for that summary. CurrentBand,
 * AggregateBand and ColumnPos are the state the engine sets around these calls.
 */
#include "script/Aggregates.h"

#include "model/EngineState.h"
#include "platform/ScopedValue.h"
#include "script/Globals.h"
#include "script/Interpreter.h"
#include "script/Parser.h"

namespace km::script {

namespace {

constexpr QChar kSeparator(1);

// Parse uses this test to tell a key with a leading column number from one that starts with the
// band name.
bool beginsWithDigit(const QString& text) { return !text.isEmpty() && text.at(0).isDigit(); }

// The data band type that feeds a summary band when a call names none.
TkmBandType defaultDataBand(TkmBandType summary)
{
    // Used when a call gives no band, for example a detail footer's SUM reads from the detail data
    // band; any type not listed gives btNone.
    switch (summary) {
    case btReportSummary:
    case btPageFooter:
    case btMasterFooter:
    case btGroupFooter: return btMasterData;
    case btDetailFooter: return btDetailData;
    case btSubDetailFooter: return btSubDetailData;
    case btCrossFooter: return btCrossData;
    default: return btNone;
    }
}

}  // namespace

QString TkmAggregateKey::Text() const
{
    // Every field is followed by the separator, the last one too, so a key without a column looks
    // like "Band␁c␁Expr␁Flag␁", where c is the single character whose code is the aggregate code,
    // for example 11 for Sum.
    QString key;
    if (!Column.isEmpty())
        key += Column + kSeparator;
    key += Band + kSeparator + QChar(static_cast<char16_t>(Code)) + kSeparator + Expression + kSeparator + Flag +
           kSeparator;
    return key;
}

TkmAggregateKey TkmAggregateKey::Parse(const QString& key)
{
    // The trailing separator leaves one empty field at the end. resize(4) pads a short key with
    // empty fields, so the indexing below stays in range. An empty code field leaves Code at its
    // default, Sum.
    QStringList fields = key.split(kSeparator);
    TkmAggregateKey result;
    if (beginsWithDigit(key))
        result.Column = fields.takeFirst();
    fields.resize(4);
    result.Band = fields[0];
    if (!fields[1].isEmpty())
        result.Code = static_cast<TkmAggregateCode>(fields[1].at(0).unicode());
    result.Expression = fields[2];
    result.Flag = fields[3];
    return result;
}

Variant TkmAggregateKey::Initial(TkmAggregateCode code)
{
    // A MIN total starts far above any row value, so the first row replaces it; every other code
    // starts at 0.
    return code == TkmAggregateCode::Min ? Variant(kMinStart) : Variant(0);
}

void TkmBandAggregates::RegisterAggregate(const QString& key, const Variant& initial)
{
    accumulators_.SetVariable(key, initial);
}

void TkmBandAggregates::AccumulateRow(bool visible, bool holdsOtherBandObjects, int column, const Evaluate& evaluate)
{
    // For a cross-tab band, keys registered with column "0" are templates. Before the row, each
    // template is copied once under the current column with a total of 0, for example "0␁…"
    // becomes "3␁…" when column is 3.
    const QString columnText = QString::number(column);
    if (holdsOtherBandObjects) {
        const int count = accumulators_.Count();
        for (int i = 0; i < count; ++i) {
            TkmAggregateKey key = TkmAggregateKey::Parse(accumulators_.GetNameAt(i));
            if (key.Column != QLatin1String("0"))
                continue;
            key.Column = columnText;
            if (accumulators_.IndexOf(key.Text()) < 0)
                accumulators_.SetVariable(key.Text(), Variant(0));
        }
    }
    QString previousExpression;
    Variant previousValue;
    bool havePrevious = false;
    // Count() is read on every pass of this loop, so it covers the keys added just above.
    for (int i = 0; i < accumulators_.Count(); ++i) {
        const TkmAggregateKey key = TkmAggregateKey::Parse(accumulators_.GetNameAt(i));
        // In a cross-tab band only the current column's keys accumulate; templates and other
        // columns are skipped. Keys without a column always accumulate.
        if (holdsOtherBandObjects && !key.Column.isEmpty() &&
            (key.Column == QLatin1String("0") || key.Column != columnText))
            continue;
        Variant value(0);
        // COUNT needs no value. Other keys reuse the last evaluation while the expression stays
        // the same, so neighbouring SUM and AVG calls on one expression evaluate it once. The
        // value is evaluated before the visibility test, so hidden rows evaluate it too.
        if (key.Code != TkmAggregateCode::Count) {
            if (!havePrevious || key.Expression != previousExpression) {
                previousValue = evaluate(key.Expression);
                previousExpression = key.Expression;
                havePrevious = true;
            }
            // An expression that yields null counts as 0.
            value = previousValue.isNull() ? Variant(0) : previousValue;
        }
        // A hidden row only reaches keys whose flag is "1".
        if (!visible && key.Flag != QLatin1String("1"))
            continue;
        Variant total = accumulators_.GetValueAt(i);
        if (total.isNull())
            total = Variant(0);
        switch (key.Code) {
        case TkmAggregateCode::Sum:
        // AVG keeps a running sum; ReadAggregate divides it by the row counter.
        case TkmAggregateCode::Avg: total = total + value; break;
        case TkmAggregateCode::Min:
            if (value.compare(total) < 0)
                total = value;
            break;
        case TkmAggregateCode::Max:
            if (value.compare(total) > 0)
                total = value;
            break;
        case TkmAggregateCode::Count: total = total + Variant(1); break;
        }
        accumulators_.SetValueAt(i, total);
    }
    // The counter grows on every call, hidden rows included, and AVG divides by it.
    ++rows_;
}

Variant TkmBandAggregates::ReadAggregate(const QString& key) const
{
    // Example: an AVG total of 30 after 4 rows reads as 30 divided by 4; any other code reads its
    // total as is.
    const int index = accumulators_.IndexOf(key);
    if (index < 0)
        return Variant::null();
    const Variant value = accumulators_.GetValueAt(index);
    if (TkmAggregateKey::Parse(key).Code != TkmAggregateCode::Avg)
        return value;
    // Before the first row there is nothing to divide: the average is 0.
    return rows_ == 0 ? Variant(0) : value.divide(Variant(rows_));
}

void TkmBandAggregates::ResetFor(const QString& summaryBand)
{
    // The band name is matched without regard to case. The row counter is shared by the whole data
    // band, so it goes back to 0 whichever summary is reset.
    for (int i = 0; i < accumulators_.Count(); ++i) {
        const TkmAggregateKey key = TkmAggregateKey::Parse(accumulators_.GetNameAt(i));
        if (key.Band.compare(summaryBand, Qt::CaseInsensitive) == 0)
            accumulators_.SetValueAt(i, TkmAggregateKey::Initial(key.Code));
    }
    rows_ = 0;
}

Variant TkmAggregator::Call(TkmAggregateCode code, const Variant& p1, const Variant& p2, const Variant& p3)
{
    // COUNT takes (band, flag), while the others take (expression, band, flag). For COUNT, p1 is
    // both the band text and the expression text, which COUNT never evaluates.
    const bool count = code == TkmAggregateCode::Count;
    const QString bandText = (count ? p1 : p2).toString().trimmed();
    TkmAggregateKey key;
    key.Code = code;
    key.Expression = p1.toString().trimmed();
    key.Flag = (count ? p2 : p3).toString().trimmed();
    // The collection pass only registers and always yields "0"; later evaluations read the totals.
    if (Engine().CollectingAggregates)
        return collect(key, bandText);
    return read(key);
}

Variant TkmAggregator::collect(const TkmAggregateKey& partialKey, const QString& bandText)
{
    // Every path yields "0", so the expression holding the call still evaluates during collection.
    // Without a band to read from, a call with no band text only registers when its summary's
    // default data band type matches the data band being collected for.
    if (!CurrentBand || !AggregateBand)
        return Variant(QStringLiteral("0"));
    QString band = bandText;
    if (band.isEmpty()) {
        if (defaultDataBand(CurrentBand->BandType()) != AggregateBand->BandType())
            return Variant(QStringLiteral("0"));
        band = AggregateBand->BandName();
    }
    if (band.compare(AggregateBand->BandName(), Qt::CaseInsensitive) == 0) {
        TkmAggregateKey key = partialKey;
        // The key carries the summary band's name, which is how ResetFor finds it. Column "0"
        // marks a template on a band that holds cross-tab cells, except on a cross footer.
        key.Band = CurrentBand->BandName();
        if (CurrentBand->BandType() != btCrossFooter && CurrentBand->HoldsOtherBandObjects())
            key.Column = QStringLiteral("0");
        AggregateBand->Aggregates.RegisterAggregate(key.Text(), TkmAggregateKey::Initial(key.Code));
        CurrentBand->Aggregates.Link = AggregateBand;
    }
    return Variant(QStringLiteral("0"));
}

Variant TkmAggregator::read(TkmAggregateKey key) const
{
    // A cross data band goes one link further, to the band whose link holds the accumulators, and
    // reads the key of the page's current column. The band name in the key is that intermediate
    // band's name, matching what collect stored.
    TkmAggregateBand* band = CurrentBand;
    if (!band || !band->Aggregates.Link)
        return Variant(QStringLiteral("0"));
    if (band->BandType() == btCrossData) {
        band = band->Aggregates.Link;
        if (!band->Aggregates.Link)
            return Variant(QStringLiteral("0"));
        key.Column = QString::number(ColumnPos);
    }
    key.Band = band->BandName();
    const Variant value = band->Aggregates.Link->Aggregates.ReadAggregate(key.Text());
    // An aggregate that registered nothing reads like an unknown function.
    return value.isNull() ? Variant(QStringLiteral("0")) : value;
}

void TkmAggregator::Collect(TkmAggregateBand& dataBand, TkmAggregateBand& summary, const QStringList& callTexts)
{
    // Each call text is evaluated as postfix while collection mode, the data band and the summary
    // band are in place, so every aggregate call reaches collect.
    const ScopedValue<bool> collecting(Engine().CollectingAggregates, true);
    const ScopedValue<TkmAggregateBand*> aggregateBand(AggregateBand, &dataBand);
    const ScopedValue<TkmAggregateBand*> currentBand(CurrentBand, &summary);
    for (const QString& call : callTexts)
        parser_.EvaluatePostfix(call);
}

void TkmAggregator::AccumulateRow(TkmAggregateBand& dataBand, bool visible)
{
    // The row's expressions are evaluated by the shared parser; ColumnPos picks the cross-tab
    // column.
    dataBand.Aggregates.AccumulateRow(visible, dataBand.HoldsOtherBandObjects(), ColumnPos,
                                      [this](const QString& expression) { return parser_.Evaluate(expression); });
}

void TkmAggregator::ResetAggregates(TkmAggregateBand& summary)
{
    // A summary that registered no aggregate has no link and nothing to reset.
    if (TkmAggregateBand* linked = summary.Aggregates.Link)
        linked->Aggregates.ResetFor(summary.BandName());
}

// splitter_ is declared after matchList_, variables_ and output_, so those are initialized before
// it is built from them.
TAggregateFunctionsSplitter::TAggregateFunctionsSplitter(const TkmVariables& dictionaryVariables,
                                                         QStringList& output)
    : matchList_{QStringLiteral("AVG"), QStringLiteral("COUNT"), QStringLiteral("MAX"), QStringLiteral("MIN"),
                 QStringLiteral("SUM")},
      variables_(dictionaryVariables),
      output_(output),
      splitter_(matchList_, variables_, output_)
{
}

void TAggregateFunctionsSplitter::CollectFromText(const QStringList& lines)
{
    for (const QString& line : lines) {
        const QStringView view(line);
        qsizetype i = 0;
        // Text outside brackets is skipped character by character. ReadBracketedName fills end,
        // and scanning resumes just after it.
        while (i < line.size()) {
            if (line.at(i) != QLatin1Char('[')) {
                ++i;
                continue;
            }
            qsizetype start = i;
            qsizetype end = i;
            const QString inner = TkmParser::ReadBracketedName(view, start, end);
            splitter_.CollectCalls(QLatin1Char('[') + inner + QLatin1Char(']'));
            i = end + 1;
        }
    }
}

void TAggregateFunctionsSplitter::CollectFromScript(const QStringList& compiledScript)
{
    // An empty script does not touch the shared interpreter.
    if (!compiledScript.isEmpty())
        Globals().SharedInterpreter().CollectScriptCalls(compiledScript, matchList_, variables_, output_);
}

}  // namespace km::script
