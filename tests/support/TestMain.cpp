#include "app/CoreClasses.h"
#include "platform/Font.h"

#include <QDir>
#ifdef KM_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // No display needed: every test runs on the offscreen platform, with a
    // private runtime folder and a settings store of its own.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    qputenv("KM_PRINTERS", "virtual");
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (runtime.path() + QStringLiteral("/config")).toLocal8Bit());
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kalmograph"));
    QCoreApplication::setApplicationName(QStringLiteral("kmDesigner-tests"));
    km::installFontSubstitutions();
    RegisterCoreClasses();
    return RUN_ALL_TESTS();
}
