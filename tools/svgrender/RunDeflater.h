#pragma once

#include <QByteArray>
#include <cstdint>

namespace tv {

/// A one-pass zlib stream encoder for filtered image rows: each byte is either a
/// literal or the start of a run that repeats the bytes one, four or one row back
/// (the same channel of the pixel to the left or above), coded with deflate's fixed
/// Huffman table. No hashing and no tables to build: drawn pictures, whose filtered
/// rows are mostly runs, pack well at a fraction of a general deflater's time; noisy
/// ones stay within a few percent of their raw size.
class RunDeflater {
public:
    /// rowBytes is the length of one filtered row (the "above" distance); longer rows
    /// than the format's window simply look only to the left.
    explicit RunDeflater(qsizetype rowBytes);

    /// Appends the zlib header. Call once before the first row.
    void begin(QByteArray& out);
    /// Appends the coded form of one row. Rows are passed whole and in order; the
    /// previous row must stay valid until this call returns. A row that repeats the
    /// previous one may be passed as the same pointer for both.
    void addRow(QByteArray& out, const std::uint8_t* row, const std::uint8_t* previousRow);
    /// Ends the stream: the end-of-block code, the last bits and the checksum.
    void finish(QByteArray& out);

    /// A code with its extra bits, in the order they are written (first bit lowest).
    struct Code {
        std::uint32_t bits = 0;
        int count = 0;
    };

private:
    static char* openTail(QByteArray& out, qsizetype most);
    static void closeTail(QByteArray& out, const char* end);
    void putBits(char*& at, std::uint32_t bits, int count);
    void putLiteral(char*& at, std::uint8_t value);
    void putRun(char*& at, int length, const Code& distance);

    qsizetype rowBytes_;
    // The distance codes of the three runs: a byte, a pixel and a row back.
    Code leftByteCode_, leftPixelCode_, aboveCode_;
    std::uint64_t bitBuffer_ = 0;
    int bitCount_ = 0;
    std::uint32_t adler_ = 1;
};

} // namespace tv
