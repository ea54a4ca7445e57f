#pragma once

#include "model/BandTypes.h"
#include "platform/Variant.h"
#include "script/FunctionSplitter.h"
#include "script/Variables.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace km::script {

class TkmParser;

enum class TkmAggregateCode : char16_t { Sum = 11, Min = 12, Max = 13, Avg = 14, Count = 15 };

// Where a MIN accumulator starts, so that any row value is smaller.
inline constexpr double kMinStart = 1e300;

// The name of an accumulator: its fields, each followed by the character
// with code 1. The column field is present only in cross-tab keys.
struct TkmAggregateKey {
    QString Column;
    QString Band;
    TkmAggregateCode Code = TkmAggregateCode::Sum;
    QString Expression;
    QString Flag;

    QString Text() const;
    // Reads the fields by position; a key beginning with a digit has a
    // column field.
    static TkmAggregateKey Parse(const QString& key);
    // The initial value of an accumulator of that code.
    static Variant Initial(TkmAggregateCode code);
};

class TkmAggregateBand;

// The accumulators of one data band, its row counter and, for a summary
// band, the data band its aggregates read from.
class TkmBandAggregates {
public:
    using Evaluate = std::function<Variant(const QString&)>;

    // An existing accumulator of the same key starts again from the value.
    void RegisterAggregate(const QString& key, const Variant& initial);
    // One row shown by the band. holdsOtherBandObjects: the band carries
    // cross-tab cells, whose accumulators exist once per column.
    void AccumulateRow(bool visible, bool holdsOtherBandObjects, int column, const Evaluate& evaluate);
    // Null when absent; AVG divides by the row counter (0 while no row).
    Variant ReadAggregate(const QString& key) const;
    // Starts the accumulators registered for that summary band again and
    // sets the row counter to 0.
    void ResetFor(const QString& summaryBand);

    int RowCount() const { return rows_; }
    const TkmVariables& Accumulators() const { return accumulators_; }

    // Set on a summary band by the collection pass: the data band its
    // aggregates read from.
    TkmAggregateBand* Link = nullptr;

private:
    TkmVariables accumulators_;
    int rows_ = 0;
};

// What the aggregates need of a runtime band; the engine's bands implement
// it.
class TkmAggregateBand {
public:
    virtual ~TkmAggregateBand() = default;
    virtual QString BandName() const = 0;
    virtual TkmBandType BandType() const = 0;
    // The band carries objects of other bands (cross-tab cells).
    virtual bool HoldsOtherBandObjects() const = 0;

    TkmBandAggregates Aggregates;
};

// The aggregate functions SUM, MIN, MAX, AVG and COUNT, and the entry
// points the engine calls around them: collection before a page is formed,
// a row shown by a data band, a summary band printed.
class TkmAggregator {
public:
    explicit TkmAggregator(TkmParser& parser) : parser_(parser) {}

    // Set by the engine: the band that holds the call being evaluated, the
    // data band being collected for, and the page's current column.
    TkmAggregateBand* CurrentBand = nullptr;
    TkmAggregateBand* AggregateBand = nullptr;
    int ColumnPos = 0;

    // The aggregate step of a call; arguments are the unevaluated texts.
    Variant Call(TkmAggregateCode code, const Variant& p1, const Variant& p2, const Variant& p3);

    // Registers the aggregates of the call texts found in a summary band for
    // a data band.
    void Collect(TkmAggregateBand& dataBand, TkmAggregateBand& summary, const QStringList& callTexts);
    // A row shown (or hidden, when not visible) by a data band.
    void AccumulateRow(TkmAggregateBand& dataBand, bool visible);
    // A summary band was printed.
    void ResetAggregates(TkmAggregateBand& summary);

private:
    Variant collect(const TkmAggregateKey& partialKey, const QString& bandText);
    Variant read(TkmAggregateKey key) const;

    TkmParser& parser_;
};

// Finds the aggregate calls in a band's texts and compiled scripts, looking
// into the dictionary variables they use.
class TAggregateFunctionsSplitter {
public:
    TAggregateFunctionsSplitter(const TkmVariables& dictionaryVariables, QStringList& output);

    // Every bracketed part of every line, brackets included.
    void CollectFromText(const QStringList& lines);
    // The expression of every compiled line.
    void CollectFromScript(const QStringList& compiledScript);

private:
    const QStringList matchList_;
    const TkmVariables& variables_;
    QStringList& output_;
    TkmFunctionSplitter splitter_;
};

}  // namespace km::script
