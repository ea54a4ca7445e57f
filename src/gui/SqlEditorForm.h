#pragma once

#include "gui/PlainTextForm.h"

class TkmSqlHighlighter;

// The SQL editor of a query: the text in the script font, coloured as SQL,
// loaded from and saved to files.
class TkmDBSQLEditorForm : public TkmPlainTextForm {
    Q_OBJECT
public:
    explicit TkmDBSQLEditorForm(const QStringList& sql, QWidget* parent = nullptr);

    QStringList Sql() const;

    // Reads the text from a file (8-bit text in the file code page, or
    // UTF-8 with its mark); false with the reason shown when it cannot.
    bool LoadFile(const QString& fileName);
    bool SaveFile(const QString& fileName);

    const TkmSqlHighlighter& Highlighter() const { return *highlighter_; }

private:
    void load();
    void save();

    TkmSqlHighlighter* highlighter_ = nullptr;
};
