// kmdesigner: the report designer program. Creates the report, loads the
// template named on the command line and runs the designer modally; when
// the designer closes, the program ends.

#include "app/Interaction.h"
#include "app/Report.h"
#include "platform/Font.h"
#include "platform/Locale.h"
#include "platform/TextCodec.h"

#include <QApplication>
#include <QTextStream>

#include <memory>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kalmograph"));
    QCoreApplication::setApplicationName(QStringLiteral("kmDesigner报表设计器"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KM_VERSION));
    km::TextCodec::setCurrentCodePage(km::TextCodec::codePageFromSettingsStore());
    km::FormatSettings::setCurrent(km::FormatSettings::fromSettingsStore());
    km::installFontSubstitutions();

    // No COM to initialise on this platform. The report (and, once they
    // exist, the export filters) are owned here and freed in creation order
    // however the designer ends.
    auto report = std::make_unique<TkmReport>();
    if (!DesignerClass()) {
        QTextStream(stderr) << "kmdesigner: this build has no designer window yet\n";
    }
    report->Design();
    return 0;
}
