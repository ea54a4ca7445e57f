#pragma once

#include <QByteArray>

#include <memory>

namespace km {

// Compresses many small blocks one after another with one deflate state,
// so that each block costs no fresh set-up. The output is the form
// qUncompress reads: the length of the data (32 bits, high byte first)
// followed by a zlib stream.
class PageCompressor {
public:
    PageCompressor();
    ~PageCompressor();
    PageCompressor(const PageCompressor&) = delete;
    PageCompressor& operator=(const PageCompressor&) = delete;

    // The packed form of the data, no larger than it needs to be.
    QByteArray compress(const QByteArray& data);

private:
    struct State;
    std::unique_ptr<State> state_;
    QByteArray buffer_;
};

}  // namespace km
