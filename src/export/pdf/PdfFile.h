#pragma once

#include <QByteArray>

#include <vector>

class QIODevice;
struct z_stream_s;

namespace km::pdf {

// Appends a number the way PDF content wants it: integers without a point,
// other values with at most three decimals.
void appendNumber(QByteArray& out, double value);
void appendNumber(QByteArray& out, int value);

// A PDF file being written front to back: numbered objects at recorded
// offsets, streams compressed on the way, the cross-reference table and the
// trailer at the end. Output goes through a buffer of its own; a failing
// device raises km::Error.
class File {
public:
    explicit File(QIODevice& out);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // A number for an object written later.
    int Reserve();
    void BeginObject(int id);
    void EndObject();
    void Write(const QByteArray& bytes);
    void Write(const char* text);
    // One whole stream object; `dictionary` holds the entries besides
    // /Length and /Filter.
    void WriteStream(int id, const QByteArray& dictionary, const QByteArray& data, bool compress = true);
    // The cross-reference table and the trailer; writes out everything.
    void Finish(int root, int info);

private:
    void Flush();
    const QByteArray& Deflate(const QByteArray& data);

    QIODevice& out_;
    QByteArray buffer_;
    QByteArray packed_;
    qint64 written_ = 0;
    std::vector<qint64> offsets_{0};
    z_stream_s* zip_ = nullptr;
};

}  // namespace km::pdf
