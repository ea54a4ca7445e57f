#pragma once

#include "model/View.h"
#include "stream/StreamReader.h"
#include "stream/StreamWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Lets GoogleTest print Qt strings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << b.toHex(' ').toStdString(); }

namespace kmtest {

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
