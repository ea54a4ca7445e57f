/*
 * Packs each page into the form qUncompress reads, reusing one deflate state and one output buffer
 * across calls. compress resets the stream, sizes the buffer from deflateBound, writes the length
 * header and deflates in a single Z_FINISH call.
 */
#include "platform/PageCompressor.h"

#include "platform/Error.h"

#include <zlib.h>

namespace km {

struct PageCompressor::State {
    z_stream stream{};
    State()
    {
        // Fastest level: pages are compressed while a report is built.
        if (deflateInit(&stream, 1) != Z_OK)
            throw Error(QStringLiteral("Out of memory while compressing prepared pages"));
    }
    ~State() { deflateEnd(&stream); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;
};

PageCompressor::PageCompressor() : state_(std::make_unique<State>()) {}

PageCompressor::~PageCompressor() = default;

QByteArray PageCompressor::compress(const QByteArray& data)
{
    z_stream& z = state_->stream;
    // Restarts the stream so each block decodes on its own, while keeping the allocated state.
    deflateReset(&z);
    const auto size = static_cast<uLong>(data.size());
    // deflateBound is the worst-case output size, so one Z_FINISH call always fits; four more
    // bytes hold the length.
    const qsizetype bound = 4 + static_cast<qsizetype>(deflateBound(&z, size));
    if (buffer_.size() < bound)
        buffer_.resize(bound);
    auto* out = reinterpret_cast<Bytef*>(buffer_.data());
    // High byte first: 1000 bytes give 00 00 03 E8.
    out[0] = static_cast<Bytef>(size >> 24);
    out[1] = static_cast<Bytef>(size >> 16);
    out[2] = static_cast<Bytef>(size >> 8);
    out[3] = static_cast<Bytef>(size);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = static_cast<uInt>(size);
    z.next_out = out + 4;
    z.avail_out = static_cast<uInt>(bound - 4);
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        throw Error(QStringLiteral("Prepared page could not be compressed"));
    // total_out counts only this block's compressed bytes, because the stream was reset.
    return QByteArray(buffer_.constData(), 4 + static_cast<qsizetype>(z.total_out));
}

}  // namespace km
