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
constexpr qsizetype kFlushAt = 256 * 1024;

}  // namespace

void appendNumber(QByteArray& out, int value)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

void appendNumber(QByteArray& out, double value)
{
    const double rounded = std::round(value);
    if (std::abs(value - rounded) < 0.0005 && std::abs(rounded) < 2e9) {
        appendNumber(out, static_cast<int>(rounded));
        return;
    }
    if (!std::isfinite(value)) {
        out.append('0');
        return;
    }
    char digits[48];
    char* end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 3).ptr;
    while (end[-1] == '0')
        --end;
    if (end[-1] == '.')
        --end;
    out.append(digits, end - digits);
}

File::File(QIODevice& out) : out_(out)
{
    buffer_.reserve(kFlushAt + 64 * 1024);
    Write("%PDF-1.6\n%\xe2\xe3\xcf\xd3\n");
}

File::~File()
{
    if (zip_) {
        deflateEnd(zip_);
        delete zip_;
    }
}

int File::Reserve()
{
    offsets_.push_back(-1);
    return static_cast<int>(offsets_.size()) - 1;
}

void File::BeginObject(int id)
{
    offsets_.at(static_cast<std::size_t>(id)) = written_ + buffer_.size();
    appendNumber(buffer_, id);
    buffer_.append(" 0 obj\n");
}

void File::EndObject()
{
    buffer_.append("\nendobj\n");
    if (buffer_.size() >= kFlushAt)
        Flush();
}

void File::Write(const QByteArray& bytes) { buffer_.append(bytes); }

void File::Write(const char* text) { buffer_.append(text); }

const QByteArray& File::Deflate(const QByteArray& data)
{
    if (!zip_) {
        zip_ = new z_stream_s{};
        if (deflateInit(zip_, kLevel) != Z_OK)
            throw km::Error(QStringLiteral("Cannot start the PDF compressor"));
    } else {
        deflateReset(zip_);
    }
    packed_.resize(static_cast<qsizetype>(deflateBound(zip_, static_cast<uLong>(data.size()))));
    zip_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zip_->avail_in = static_cast<uInt>(data.size());
    zip_->next_out = reinterpret_cast<Bytef*>(packed_.data());
    zip_->avail_out = static_cast<uInt>(packed_.size());
    if (deflate(zip_, Z_FINISH) != Z_STREAM_END)
        throw km::Error(QStringLiteral("Cannot compress a PDF stream"));
    packed_.resize(static_cast<qsizetype>(zip_->total_out));
    return packed_;
}

void File::WriteStream(int id, const QByteArray& dictionary, const QByteArray& data, bool compress)
{
    const QByteArray& body = compress ? Deflate(data) : data;
    BeginObject(id);
    buffer_.append("<<");
    buffer_.append(dictionary);
    buffer_.append("/Length ");
    appendNumber(buffer_, static_cast<int>(body.size()));
    if (compress)
        buffer_.append("/Filter/FlateDecode");
    buffer_.append(">>\nstream\n");
    if (body.size() > kFlushAt) {
        Flush();
        if (out_.write(body) != body.size())
            throw km::Error(QStringLiteral("Cannot write the PDF file: %1").arg(out_.errorString()));
        written_ += body.size();
    } else {
        buffer_.append(body);
    }
    buffer_.append("\nendstream");
    EndObject();
}

void File::Flush()
{
    if (buffer_.isEmpty())
        return;
    if (out_.write(buffer_) != buffer_.size())
        throw km::Error(QStringLiteral("Cannot write the PDF file: %1").arg(out_.errorString()));
    written_ += buffer_.size();
    buffer_.clear();
}

void File::Finish(int root, int info)
{
    const qint64 xref = written_ + buffer_.size();
    buffer_.append("xref\n0 ");
    appendNumber(buffer_, static_cast<int>(offsets_.size()));
    buffer_.append("\n0000000000 65535 f \n");
    char entry[32];
    for (std::size_t i = 1; i < offsets_.size(); ++i) {
        if (offsets_[i] < 0)
            throw km::Error(QStringLiteral("PDF object %1 was never written").arg(i));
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
    Flush();
}

}  // namespace km::pdf
