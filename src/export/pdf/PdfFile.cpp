/*
 * Writes the PDF bytes on a thread of its own. The calling thread reserves object numbers and
 * posts tasks (objects, streams, the trailer); Run carries them out in the order posted, at most
 * eight waiting. Each object's body goes into buffer_, which goes to the device once it reaches
 * 256 KiB. Begin records each object's byte offset for the cross-reference table that Trailer
 * writes. The first exception a task throws is kept in failure_; later tasks are skipped, and the
 * next Post, or Finish, throws it as km::Error.
 */
#include "export/pdf/PdfFile.h"

#include "platform/Error.h"

#include <QIODevice>

#include <zlib.h>

#include <charconv>
#include <cmath>

namespace km::pdf {

namespace {

// Content streams are written once and read by viewers: the fastest level
// packs them to within a few per cent of the default at a third of the time.
constexpr int kLevel = 1;
// Buffer size that triggers a flush; stream bodies larger than this skip the buffer.
constexpr qsizetype kFlushAt = 256 * 1024;

}  // namespace

// An int needs at most 11 characters, within the 16 allowed.
char* formatNumber(char* at, int value) { return std::to_chars(at, at + 16, value).ptr; }

char* formatNumber(char* at, double value)
{
    // NaN and infinities are written as 0.
    if (!std::isfinite(value)) {
        *at = '0';
        return at + 1;
    }
    // Very large values are rounded to an integer with no point.
    if (std::abs(value) > 1e12)
        return std::to_chars(at, at + 31, std::round(value), std::chars_format::fixed, 0).ptr;
    // The value is rounded to thousandths and trailing zeros dropped: 12.3456 gives 12346, written
    // "12.346"; 2.05 gives "2.05"; 0.5 gives "0.5"; -0.0004 rounds to 0 and is written "0" with no
    // sign.
    long long thousandths = std::llround(value * 1000.0);
    if (thousandths < 0) {
        *at++ = '-';
        thousandths = -thousandths;
    }
    at = std::to_chars(at, at + 20, thousandths / 1000).ptr;
    const int fraction = static_cast<int>(thousandths % 1000);
    if (fraction != 0) {
        *at++ = '.';
        *at++ = static_cast<char>('0' + fraction / 100);
        if (fraction % 100 != 0) {
            *at++ = static_cast<char>('0' + fraction / 10 % 10);
            if (fraction % 10 != 0)
                *at++ = static_cast<char>('0' + fraction % 10);
        }
    }
    return at;
}

File::File(QIODevice& out) : out_(out)
{
    buffer_.reserve(kFlushAt + 64 * 1024);
    buffer_.append("%PDF-1.6\n%\xe2\xe3\xcf\xd3\n");
    // worker_ is declared last, so every other member is built before the thread starts.
    worker_ = std::thread([this] { Run(); });
}

// Pending tasks are dropped, so a document not finished stays incomplete; join waits for the task
// in progress before the compressor is freed.
File::~File()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    changed_.notify_all();
    worker_.join();
    if (zip_) {
        deflateEnd(zip_);
        delete zip_;
    }
}

// Numbers start at 1; entry 0 of the cross-reference table is the free-list head. Atomic because
// Trailer reads it on the writing thread.
int File::Reserve() { return ++reserved_; }

void File::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Returns only when stopping and nothing is queued; the destructor clears the queue before
        // setting stopping_.
        changed_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty())
            return;
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        // After a failure tasks are still taken off the queue but not run, so a waiting Finish can
        // see the queue empty.
        const bool failed = !failure_.isEmpty();
        lock.unlock();
        QString error;
        if (!failed) {
            try {
                // Runs unlocked, so the caller can keep posting while this writes.
                task();
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
                // An empty message is replaced, because a non-empty failure_ is what marks a
                // failure.
                if (error.isEmpty())
                    error = QStringLiteral("Cannot write the PDF file");
            }
        }
        lock.lock();
        busy_ = false;
        // Only the first failure is kept.
        if (!error.isEmpty() && failure_.isEmpty())
            failure_ = error;
        // Wakes Post waiting for room and Finish waiting for the thread to go idle.
        changed_.notify_all();
    }
}

void File::Post(std::function<void()> task)
{
    std::unique_lock<std::mutex> lock(mutex_);
    // A few pages ahead at most, so memory stays flat however long the
    // document.
    changed_.wait(lock, [this] { return tasks_.size() < 8 || !failure_.isEmpty(); });
    // The task is not queued once anything has failed.
    if (!failure_.isEmpty())
        throw km::Error(failure_);
    tasks_.push_back(std::move(task));
    changed_.notify_all();
}

void File::ThrowIfFailed()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_.isEmpty())
        throw km::Error(failure_);
}

void File::WriteObject(int id, const QByteArray& body)
{
    // The lambda holds its own copy of the body, so the caller's array may change as soon as this
    // returns.
    Post([this, id, body] {
        Begin(id);
        buffer_.append(body);
        End();
    });
}

void File::WriteStream(int id, const QByteArray& dictionary, const QByteArray& data, bool compress)
{
    Post([this, id, dictionary, data, compress] { Stream(id, dictionary, data, compress); });
}

void File::Finish(int root, int info)
{
    Post([this, root, info] { Trailer(root, info); });
    std::unique_lock<std::mutex> lock(mutex_);
    // Done when the queue is empty and no task is running, the trailer included, or as soon as a
    // task fails.
    changed_.wait(lock, [this] { return (tasks_.empty() && !busy_) || !failure_.isEmpty(); });
    lock.unlock();
    ThrowIfFailed();
}

void File::Begin(int id)
{
    // offsets_ grows as needed; -1 marks a number with no object yet.
    if (offsets_.size() <= static_cast<std::size_t>(id))
        offsets_.resize(static_cast<std::size_t>(id) + 1, -1);
    // The offset is bytes already on the device plus bytes still buffered, the position where "N 0
    // obj" starts.
    offsets_[static_cast<std::size_t>(id)] = written_ + buffer_.size();
    appendNumber(buffer_, id);
    buffer_.append(" 0 obj\n");
}

void File::End()
{
    buffer_.append("\nendobj\n");
    // Flushes only between objects.
    if (buffer_.size() >= kFlushAt)
        Flush();
}

const QByteArray& File::Deflate(const QByteArray& data)
{
    // One compressor is created on first use and reset for each later stream.
    if (!zip_) {
        zip_ = new z_stream_s{};
        if (deflateInit(zip_, kLevel) != Z_OK)
            throw km::Error(QStringLiteral("Cannot start the PDF compressor"));
    } else {
        deflateReset(zip_);
    }
    // deflateBound is the worst-case size, so one deflate call with Z_FINISH reaches Z_STREAM_END;
    // anything else is an error.
    packed_.resize(static_cast<qsizetype>(deflateBound(zip_, static_cast<uLong>(data.size()))));
    zip_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zip_->avail_in = static_cast<uInt>(data.size());
    zip_->next_out = reinterpret_cast<Bytef*>(packed_.data());
    zip_->avail_out = static_cast<uInt>(packed_.size());
    if (deflate(zip_, Z_FINISH) != Z_STREAM_END)
        throw km::Error(QStringLiteral("Cannot compress a PDF stream"));
    // The reference stays valid until the next Deflate; Stream uses it before another call.
    packed_.resize(static_cast<qsizetype>(zip_->total_out));
    return packed_;
}

void File::Stream(int id, const QByteArray& dictionary, const QByteArray& data, bool compress)
{
    const QByteArray& body = compress ? Deflate(data) : data;
    Begin(id);
    buffer_.append("<<");
    buffer_.append(dictionary);
    buffer_.append("/Length ");
    // /Length is the size of the bytes written, compressed when compressing.
    appendNumber(buffer_, static_cast<int>(body.size()));
    if (compress)
        buffer_.append("/Filter/FlateDecode");
    buffer_.append(">>\nstream\n");
    // The buffer goes out first to keep the bytes in order; a large body is then written straight
    // to the device, and written_ keeps later offsets right.
    if (body.size() > kFlushAt) {
        Flush();
        if (out_.write(body) != body.size())
            throw km::Error(QStringLiteral("Cannot write the PDF file: %1").arg(out_.errorString()));
        written_ += body.size();
    } else {
        buffer_.append(body);
    }
    buffer_.append("\nendstream");
    End();
}

void File::Flush()
{
    if (buffer_.isEmpty())
        return;
    // A short write counts as a failure.
    if (out_.write(buffer_) != buffer_.size())
        throw km::Error(QStringLiteral("Cannot write the PDF file: %1").arg(out_.errorString()));
    written_ += buffer_.size();
    buffer_.clear();
}

void File::Trailer(int root, int info)
{
    // Every reserved number needs an object: with 10 reserved, offsets_ has 11 entries and /Size
    // is 11.
    offsets_.resize(static_cast<std::size_t>(reserved_.load()) + 1, -1);
    // The table's own offset, which startxref must name.
    const qint64 xref = written_ + buffer_.size();
    buffer_.append("xref\n0 ");
    appendNumber(buffer_, static_cast<int>(offsets_.size()));
    buffer_.append("\n0000000000 65535 f \n");
    char entry[32];
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        if (offsets_[i] < 0)
            throw km::Error(QStringLiteral("PDF object %1 was never written").arg(i));
        // Each entry is exactly 20 bytes: ten-digit offset, space, generation 00000, space, "n",
        // space, newline.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offsets_[i]));
        buffer_.append(entry, 20);
    }
    buffer_.append("trailer\n<</Size ");
    appendNumber(buffer_, static_cast<int>(offsets_.size()));
    buffer_.append("/Root ");
    appendNumber(buffer_, root);
    buffer_.append(" 0 R/Info ");
    appendNumber(buffer_, info);
    buffer_.append(" 0 R>>\nstartxref\n");
    buffer_.append(QByteArray::number(xref));
    buffer_.append("\n%%EOF\n");
    // Writes out the rest of the buffer.
    Flush();
}

}  // namespace km::pdf
