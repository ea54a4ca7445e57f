#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class QIODevice;
struct z_stream_s;

namespace km::pdf {

// Writes a number the way PDF content wants it, integers without a point,
// other values with at most three decimals, at `at` (room for 32 characters);
// answers the end.
char* formatNumber(char* at, double value);
char* formatNumber(char* at, int value);

// Appends such a number to a QByteArray or std::string.
template <class Buffer>
void appendNumber(Buffer& out, double value)
{
    char digits[32];
    out.append(digits, formatNumber(digits, value) - digits);
}
template <class Buffer>
void appendNumber(Buffer& out, int value)
{
    char digits[32];
    out.append(digits, formatNumber(digits, value) - digits);
}

// A PDF file being written front to back: numbered objects at recorded
// offsets, streams compressed on the way, the cross-reference table and the
// trailer at the end.
//
// Objects are compressed and written by a thread of its own, in the order
// they are handed over, while the pages after them are drawn; at most a few
// wait at a time. The first failure of the device is raised as km::Error by
// the next call, and by Finish.
class File {
public:
    explicit File(QIODevice& out);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // A number for an object written later.
    int Reserve();
    // One object whose body (a dictionary, an array, ...) is `body`.
    void WriteObject(int id, const QByteArray& body);
    // One stream object; `dictionary` holds the entries besides /Length
    // and /Filter.
    void WriteStream(int id, const QByteArray& dictionary, const QByteArray& data, bool compress = true);
    // The cross-reference table and the trailer; returns when everything is
    // written.
    void Finish(int root, int info);

private:
    void Post(std::function<void()> task);
    void Run();
    void ThrowIfFailed();

    // Used by the writing thread only.
    void Begin(int id);
    void End();
    void Flush();
    const QByteArray& Deflate(const QByteArray& data);
    void Stream(int id, const QByteArray& dictionary, const QByteArray& data, bool compress);
    void Trailer(int root, int info);

    QIODevice& out_;
    QByteArray buffer_;
    QByteArray packed_;
    qint64 written_ = 0;
    std::vector<qint64> offsets_{0};
    z_stream_s* zip_ = nullptr;

    std::atomic<int> reserved_{0};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    bool busy_ = false;
    bool stopping_ = false;
    QString failure_;
    std::thread worker_;
};

}  // namespace km::pdf
