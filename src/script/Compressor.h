#pragma once

class QIODevice;

// The compression hook of the prepared-report file. This one compresses
// nothing; while Active is false it is never asked to.
class TkmCompressor {
public:
    virtual ~TkmCompressor() = default;

    bool Active = false;

    virtual void Compress(QIODevice& /*source*/, QIODevice& /*target*/) {}
    virtual void Decompress(QIODevice& /*source*/, QIODevice& /*target*/) {}
};
