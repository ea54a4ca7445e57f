/*
 * Edits a query's SQL as plain text in the designer's script font, with SQL colouring, and reads
 * and writes .sql files. The constructor joins the lines with newlines and Sql splits them again.
 * In the editor lines end in a bare newline; files are written with CR LF.
 */
#include "gui/SqlEditorForm.h"

#include "gui/SqlHighlighter.h"

#include "platform/Font.h"
#include "platform/Interaction.h"
#include "platform/KmLocale.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSettings>

TkmDBSQLEditorForm::TkmDBSQLEditorForm(const QStringList& sql, QWidget* parent)
    : TkmPlainTextForm(LoadText(57010), sql.join(QLatin1Char('\n')), parent)
{
    setObjectName(QStringLiteral("TkmDBSQLEditorForm"));
    QSettings settings;
    // The script font is the designer's setting.
    settings.beginGroup(QStringLiteral("Form/TkmDesignerForm"));
    km::Font font;
    font.name = settings.value(QStringLiteral("ScriptFontName"), QStringLiteral("Courier New")).toString();
    font.size = settings.value(QStringLiteral("ScriptFontSize"), 10).toInt();
    // A stored size of zero or less falls back to 10 points.
    if (font.size <= 0)
        font.size = 10;
    Editor()->setFont(font.toQFont());
    // The highlighter is a child of the document; rehighlight colours the text the base form has
    // already set.
    highlighter_ = new TkmSqlHighlighter(Editor()->document());
    highlighter_->rehighlight();
    QPushButton* open = AddToolButton("OpenBtn", 56099);
    QPushButton* saveButton = AddToolButton("SaveBtn", 56100);
    // Loading and saving come first in the row.
    ToolRow()->insertWidget(0, saveButton);
    ToolRow()->insertWidget(0, open);
    connect(open, &QPushButton::clicked, this, &TkmDBSQLEditorForm::load);
    connect(saveButton, &QPushButton::clicked, this, &TkmDBSQLEditorForm::save);
}

// An empty text gives a list with one empty line.
QStringList TkmDBSQLEditorForm::Sql() const { return Text().split(QLatin1Char('\n')); }

bool TkmDBSQLEditorForm::LoadFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), fileName + QStringLiteral(": ") + file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Only a file that starts with the three UTF-8 mark bytes is read as UTF-8, without the mark;
    // any other file goes through the current code page.
    const QString text = bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3))
                                                           : km::TextCodec::current().decode(bytes);
    // Removing every carriage return turns CR LF lines into plain newline lines.
    Editor()->setPlainText(QString(text).remove(QLatin1Char('\r')));
    return true;
}

bool TkmDBSQLEditorForm::SaveFile(const QString& fileName)
{
    QSaveFile file(fileName);
    // The text is always written in the current code page, whatever it was read as; QSaveFile
    // replaces the file only when commit succeeds, and any failed step shows the reason.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(km::TextCodec::current().encode(Text().replace(QLatin1Char('\n'), QStringLiteral("\r\n")))) < 0
        || !file.commit()) {
        Interaction().ShowError(LoadText(km::txt::ErrorCaption), fileName + QStringLiteral(": ") + file.errorString());
        return false;
    }
    return true;
}

void TkmDBSQLEditorForm::load()
{
    const QString name = QFileDialog::getOpenFileName(this, LoadText(56099), QString(), QStringLiteral("SQL (*.sql);;* (*)"));
    // An empty name means the file dialog was cancelled.
    if (!name.isEmpty())
        LoadFile(name);
}

void TkmDBSQLEditorForm::save()
{
    const QString name = QFileDialog::getSaveFileName(this, LoadText(56100), QString(), QStringLiteral("SQL (*.sql);;* (*)"));
    if (!name.isEmpty())
        SaveFile(name);
}
