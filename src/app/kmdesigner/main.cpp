// kmdesigner: the report designer program. Creates the report and the
// export filters, loads the template named on the command line and runs the
// designer modally; when the designer closes, the program ends.

#include "app/Report.h"
#include "designer/Registration.h"
#include "export/ExportFilter.h"
#include "export/ExportFormats.h"
#include "gui/Application.h"
#include "gui/PreviewRegistration.h"
#include "gui/WindowInteraction.h"
#include "platform/Font.h"
#include "platform/Locale.h"
#include "platform/TextCodec.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>
#include <vector>

int main(int argc, char** argv)
{
    TkmApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kalmograph"));
    QCoreApplication::setApplicationName(QStringLiteral("kmDesigner报表设计器"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KM_VERSION));
    km::TextCodec::setCurrentCodePage(km::TextCodec::codePageFromSettingsStore());
    km::FormatSettings::setCurrent(km::FormatSettings::fromSettingsStore());
    km::installFontSubstitutions();
    // Qt's own dialogs (files, fonts, colours) and buttons speak the
    // program's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    SetInteraction(std::make_unique<TkmWindowInteraction>());
    RegisterDesigner();
    RegisterPreviewWindow();

    // No COM to initialise on this platform. The report and the export
    // filters (each registers itself when made) are owned here and freed in
    // the order they were made, however the designer ends.
    auto report = std::make_unique<TkmReport>();
    std::vector<std::unique_ptr<TkmExportFilter>> filters;
    for (const TkmExportFormat& format : ExportFormats()) {
        if (format.Available())
            filters.push_back(format.Create());
    }
    const QStringList arguments = app.arguments();
    if (arguments.size() > 1)
        report->LoadFromFile(arguments.at(1));
    report->Design();
    report.reset();
    filters.clear();
    return 0;
}
