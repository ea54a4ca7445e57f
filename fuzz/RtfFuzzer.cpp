// libFuzzer target: any byte string fed to the RTF reader must give a
// document, never crash or hang; writing that document and reading it again
// must give the same text.

#include "platform/RichLayout.h"
#include "platform/RtfReader.h"
#include "platform/RtfWriter.h"
#include "platform/TextCodec.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const km::TextCodec codec(936);
    const QByteArray rtf(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument first;
    const int codePage = km::RtfReader(codec).read(rtf, first);
    const km::RichLayout layout(first, 200);
    layout.stopPosition(layout.stopPosition(0, 50), 50);

    const QByteArray written = km::RtfWriter(codec).write(first, codePage);
    QTextDocument second;
    km::RtfReader(codec).read(written, second);
    if (second.toRawText() != first.toRawText()) {
        std::fprintf(stderr, "text changed by writing and reading again:\n%s\n", written.constData());
        std::abort();
    }
    return 0;
}
