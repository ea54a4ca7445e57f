// The PDF writer's file layer: numbers as page content wants them, and a
// device that stops taking bytes, which must end the export with an error
// rather than a hang or a file cut short without a word.

#include "export/pdf/PdfFile.h"
#include "platform/Error.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <string>

namespace {

struct NumberCase {
    double value;
    const char* written;
};

TEST(PdfFile, NumbersAsContentWantsThem)
{
    const NumberCase cases[] = {
        {0, "0"},          {842, "842"},          {-17, "-17"},        {0.06, "0.06"},    {1.5, "1.5"},
        {2.25, "2.25"},    {-3.14159, "-3.142"},  {0.0004, "0"},       {-0.0004, "0"},    {1.9996, "2"},
        {519.203, "519.203"}, {-0.13, "-0.13"}, {1e15, "1000000000000000"}, {-2.5e13, "-25000000000000"},
    };
    for (const NumberCase& c : cases) {
        std::string out;
        km::pdf::appendNumber(out, c.value);
        EXPECT_EQ(out, c.written) << c.value;
    }
}

// A device that takes a few kilobytes and then fails, as a full disk does.
class FullDevice : public QBuffer {
protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        if (size() + length > 4096)
            return -1;
        return QBuffer::writeData(data, length);
    }
};

TEST(PdfFile, FullDeviceEndsWithAnError)
{
    FullDevice device;
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    QByteArray noise(64 * 1024, Qt::Uninitialized);
    for (char& c : noise)
        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    bool raised = false;
    try {
        km::pdf::File file(device);
        // More streams than the writing thread holds waiting, so that the
        // failure must also reach a caller that is waiting for room.
        for (int i = 0; i < 40; ++i)
            file.WriteStream(file.Reserve(), {}, noise);
        file.Finish(1, 2);
    } catch (const km::Error& e) {
        raised = true;
        EXPECT_TRUE(e.message().contains(QStringLiteral("Cannot write the PDF file"))) << e.what();
    }
    EXPECT_TRUE(raised);
}

}  // namespace
