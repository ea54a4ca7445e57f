#pragma once

#include <QString>
#include <QTextStream>

class TkmReport;

namespace kmreport {

// Loads the template a command names: a .kmf file, or a .kmt file with its
// description. True when the whole template was read. Otherwise the reason
// has been said once: on `err` after "kmreport: FILE:", or by the report
// itself through the console (an unreadable or incomplete template).
bool LoadTemplateFile(TkmReport& report, const QString& fileName, QTextStream& err);

}  // namespace kmreport
