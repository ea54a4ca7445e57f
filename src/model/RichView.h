#pragma once

#include "model/View.h"
#include "platform/RichDocument.h"

// A text object whose content is formatted rich text. Bracketed expressions
// in the text are expanded while a report is built; the object stretches to
// its text and splits across pages like a text object, continuing on the
// next page at the character where the last part stopped.
class TkmRichView : public TkmStretcheable {
public:
    TkmRichView();

    QString ClassName() const override { return QStringLiteral("TkmRichView"); }
    void RegisterProperties() override;
    void AssignProperty(const QString& name, const km::Variant& value) override;
    km::Variant ReadProperty(const QString& name) override;
    void ReadRecord(km::StreamReader& stream) override;
    void WriteRecord(km::StreamWriter& stream) const override;
    void WriteXmlAttributes(QIODevice& stream) const override;
    void LoadFromBlob(const QByteArray& data) override;
    void Paint(QPainter& canvas) override;
    void PrintTo(km::StreamWriter& stream) override;
    int MeasureHeight() override;
    int MinimumHeight() override { return 8; }
    int LeftoverHeight() override;

    // Replaces the bracketed expressions of the work text by their values.
    void ExpandRich();
    // Formats the text from DrawFrom into the box and sets CharEnd to the
    // first character that did not fit. Measuring works on the work text
    // in the unscaled box; rendering draws the own text into DrawBox.
    void FormatRange(bool render);
    // Height of the box that holds the work text from DrawFrom on.
    int FitHeight();

    // Text up to this character was printed on earlier pages.
    int CharStart = 0;
    // Where the last formatting into the box stopped.
    int CharEnd = 0;
    // First character of the next formatting.
    int DrawFrom = 0;
    // While set, the record carries the work text instead of the own text.
    bool UseWorkEdit = false;
    // The object's own text.
    km::RichDocument RichText;
    // The text as expanded and cut for the print in hand.
    km::RichDocument WorkEdit;

private:
    // The work text: the own text, expanded unless "TextOnly".
    void PrepareWorkText();
};

// Enters the rich-text object into the add-in registry.
void RegisterRichView();
