#pragma once

#include "model/View.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

// Lets GoogleTest print Qt strings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << b.toHex(' ').toStdString(); }

namespace kmtest {

// Names the cases of a parameterised suite after their `name` field:
// letters and digits kept, anything else "_".
struct NamedCase {
    template <typename Info>
    std::string operator()(const Info& info) const
    {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    }
};

// Bytes from a list of small integers, for byte-layout tables.
inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// An in-memory device opened for reading over the given bytes.
class ReadBuffer {
public:
    explicit ReadBuffer(QByteArray data) : data_(std::move(data)), buffer_(&data_)
    {
        buffer_.open(QIODevice::ReadOnly);
    }
    QBuffer& device() { return buffer_; }

private:
    QByteArray data_;
    QBuffer buffer_;
};

// The stored record a view writes.
inline QByteArray recordOf(const TkmView& view)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    km::StreamWriter w(buffer);
    view.WriteRecord(w);
    return data;
}

// Reads a record into the view and checks that it was read to its end.
inline void readInto(TkmView& view, const QByteArray& data, std::uint8_t version)
{
    ReadBuffer in(data);
    km::StreamReader r(in.device(), version);
    view.ReadRecord(r);
    EXPECT_TRUE(r.atEnd()) << "record not consumed to its end";
}

}  // namespace kmtest
