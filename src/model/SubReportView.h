#pragma once

#include "model/View.h"

// A placeholder in whose place the band engine prints another page of the
// template.
class TkmSubReportView : public TkmView {
public:
    TkmSubReportView();

    QString ClassName() const override { return QStringLiteral("TkmSubReportView"); }
    void Paint(QPainter& canvas) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;
    void WriteXmlAttributes(QIODevice& stream) const override;
    int SubReportPage() const override { return TargetPageIndex; }

    // Index, from 0, of the template page printed here.
    std::int32_t TargetPageIndex = 0;

protected:
    bool HasFrameProperties() const override { return false; }
};
