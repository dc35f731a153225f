#include "RunDeflater.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <zlib.h>

namespace tv {

namespace {

constexpr int kMinRun = 3;
constexpr int kMaxRun = 258;
constexpr qsizetype kWindow = 32768;

using Code = RunDeflater::Code;

// Huffman codes are defined most significant bit first but written from the lowest bit.
std::uint32_t reversed(std::uint32_t code, int length) {
    std::uint32_t r = 0;
    for (int i = 0; i < length; ++i) r |= ((code >> i) & 1u) << (length - 1 - i);
    return r;
}

// The fixed literal/length code of deflate.
Code fixedCode(int symbol) {
    if (symbol < 144) return {reversed(0x30 + symbol, 8), 8};
    if (symbol < 256) return {reversed(0x190 + (symbol - 144), 9), 9};
    if (symbol < 280) return {reversed(symbol - 256, 7), 7};
    return {reversed(0xc0 + (symbol - 280), 8), 8};
}

struct Tables {
    std::array<Code, 256> literal;
    std::array<Code, kMaxRun + 1> length; // the length symbol with its extra bits
    Code endOfBlock;

    Tables() {
        for (int v = 0; v < 256; ++v) literal[std::size_t(v)] = fixedCode(v);
        endOfBlock = fixedCode(256);
        static constexpr int base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static constexpr int extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        for (int len = kMinRun; len <= kMaxRun; ++len) {
            int i = 28;
            while (base[i] > len) --i;
            const Code c = fixedCode(257 + i);
            length[std::size_t(len)] = {c.bits | (std::uint32_t(len - base[i]) << c.count), c.count + extra[i]};
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

// The distance code (five bits, fixed) with its extra bits.
Code distanceCode(qsizetype distance) {
    static constexpr int base[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    int i = 29;
    while (base[i] > distance) --i;
    const int extra = i < 4 ? 0 : i / 2 - 1;
    return {reversed(std::uint32_t(i), 5) | (std::uint32_t(distance - base[i]) << 5), 5 + extra};
}

} // namespace

RunDeflater::RunDeflater(qsizetype rowBytes)
    : rowBytes_(rowBytes), leftByteCode_(distanceCode(1)), leftPixelCode_(distanceCode(4)),
      aboveCode_(rowBytes <= kWindow ? distanceCode(rowBytes) : Code{}) {}

// The coded bytes are written straight into room made at the end of the output (the
// worst case of what is to come), which is cut back to what was written afterwards.
char* RunDeflater::openTail(QByteArray& out, qsizetype most) {
    const qsizetype at = out.size();
    if (at + most > out.capacity()) out.reserve(std::max(at + most, 2 * out.capacity()));
    out.resize(at + most);
    return out.data() + at;
}

void RunDeflater::closeTail(QByteArray& out, const char* end) {
    out.resize(end - out.constData());
}

void RunDeflater::begin(QByteArray& out) {
    out.append("\x78\x01", 2); // deflate, 32 KiB window, no dictionary
    char* at = openTail(out, 8);
    putBits(at, 0b011, 3); // the one and last block, fixed Huffman codes
    closeTail(out, at);
}

void RunDeflater::putBits(char*& at, std::uint32_t bits, int count) {
    bitBuffer_ |= std::uint64_t(bits) << bitCount_;
    bitCount_ += count;
    if (bitCount_ >= 32) {
        const char bytes[4] = {char(bitBuffer_), char(bitBuffer_ >> 8), char(bitBuffer_ >> 16), char(bitBuffer_ >> 24)};
        std::memcpy(at, bytes, 4);
        at += 4;
        bitBuffer_ >>= 32;
        bitCount_ -= 32;
    }
}

void RunDeflater::putLiteral(char*& at, std::uint8_t value) {
    const Code& c = tables().literal[value];
    putBits(at, c.bits, c.count);
}

void RunDeflater::putRun(char*& at, int length, const Code& distance) {
    const Code& l = tables().length[std::size_t(length)];
    // At most 8 + 5 + 5 + 13 bits: one call.
    putBits(at, l.bits | (distance.bits << l.count), l.count + distance.count);
}

namespace {

// How many bytes from a and b agree, up to most; eight at a time.
int matchLength(const std::uint8_t* a, const std::uint8_t* b, int most) {
    int n = 0;
    for (; n + 8 <= most; n += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y) return n + std::countr_zero(x ^ y) / 8;
    }
    while (n < most && a[n] == b[n]) ++n;
    return n;
}

} // namespace

void RunDeflater::addRow(QByteArray& out, const std::uint8_t* row, const std::uint8_t* previousRow) {
    adler_ = std::uint32_t(adler32(adler_, row, uInt(rowBytes_)));
    const bool above = previousRow && rowBytes_ <= kWindow;
    // Room for the worst case of this row: nine bits a literal. The room grows by
    // doubling: an exact reserve per row would copy the whole output again for every row.
    char* at = openTail(out, rowBytes_ + rowBytes_ / 8 + 16);
    qsizetype i = 0;
    if (row == previousRow && above) {
        // The row repeats the one above: nothing to compare.
        for (; rowBytes_ - i >= kMinRun; i += std::min<qsizetype>(kMaxRun, rowBytes_ - i))
            putRun(at, int(std::min<qsizetype>(kMaxRun, rowBytes_ - i)), aboveCode_);
    }
    while (i < rowBytes_) {
        const int most = int(std::min<qsizetype>(kMaxRun, rowBytes_ - i));
        int best = 0;
        const Code* bestCode = nullptr;
        auto tryRun = [&](const std::uint8_t* from, const Code& code) {
            const int n = matchLength(row + i, from, most);
            if (n > best) {
                best = n;
                bestCode = &code;
            }
        };
        if (i >= 1) tryRun(row + i - 1, leftByteCode_);
        if (best < most && i >= 4) tryRun(row + i - 4, leftPixelCode_);
        if (best < most && above) tryRun(previousRow + i, aboveCode_);
        if (best >= kMinRun) {
            putRun(at, best, *bestCode);
            i += best;
        } else {
            putLiteral(at, row[i]);
            ++i;
        }
    }
    closeTail(out, at);
}

void RunDeflater::finish(QByteArray& out) {
    char* at = openTail(out, 8);
    putBits(at, tables().endOfBlock.bits, tables().endOfBlock.count);
    closeTail(out, at);
    while (bitCount_ > 0) {
        out.append(char(bitBuffer_ & 0xff));
        bitBuffer_ >>= 8;
        bitCount_ = std::max(0, bitCount_ - 8);
    }
    const char sum[4] = {char(adler_ >> 24), char(adler_ >> 16), char(adler_ >> 8), char(adler_)};
    out.append(sum, 4);
}

} // namespace tv
