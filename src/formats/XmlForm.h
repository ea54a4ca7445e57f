#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;
class TkmDataDictionary;
class TkmReportDocument;

// Writes the XML form (.km3) of the report's template pages: the report
// element with the gathered script, the dictionary's variables and the
// report information, then each page with its views. The form is written
// only; nothing reads it back. It is well-formed XML in the code page of
// the stored texts, which its declaration names.
void WriteXmlDocument(const TkmReportDocument& report, QIODevice& stream);

// The pieces of the document, apart for the writer's tests.
namespace km::xmlform {

// Every page's and view's script as procedures, then the main block.
QStringList ScriptLines(const TkmReportDocument& report);
// One script as the procedure "<name>OnBeforePrint"; nothing for no lines.
void AddScriptProcedure(QStringList& lines, const QString& name, const QStringList& script);
// The dictionary's variables as the report element's Propdata bytes.
QByteArray DictionaryBlock(const TkmDataDictionary& dictionary);
// The password as the report element's attribute value: scrambled, then
// escaped.
QString PasswordText(const QString& password);
// Report units to whole millimetres.
int Millimetres(int units);

}  // namespace km::xmlform
