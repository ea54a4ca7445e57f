// libFuzzer target: any byte string fed to the template reader must load or
// be refused with an error, never crash or hang.

#include "platform/Interaction.h"
#include "app/Report.h"

#include <QBuffer>
#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

namespace {

// Says nothing and refuses every question.
class SilentInteraction : public TkmInteraction {
public:
    void ShowError(const QString&, const QString&) override {}
    void ShowMessage(const QString&, const QString&) override {}
    bool AskYesNo(const QString&, const QString&) override { return false; }
    std::optional<QString> AskPassword() override { return std::nullopt; }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override { return std::nullopt; }
    int RunProgress(const QString&, const std::function<int()>& work, bool&) override { return work(); }
    void SetProgressText(const QString&) override {}
    void ProcessPendingEvents(bool&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("KM_PRINTERS", "virtual", 1);
    static QGuiApplication app(*argc, *argv);
    SetInteraction(std::make_unique<SilentInteraction>());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TkmReport report;
    report.LoadFromStream(buffer);
    return 0;
}
