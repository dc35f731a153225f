// The render tool's run coder: whatever rows it is given, zlib inflates its stream back
// to exactly those bytes.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <functional>
#include <vector>
#include <zlib.h>

#include "RunDeflater.h"

using namespace tv;

namespace {

std::vector<std::uint8_t> inflated(const QByteArray& stream, std::size_t expected) {
    std::vector<std::uint8_t> out(expected + 16);
    uLongf size = uLongf(out.size());
    const int r =
        uncompress(out.data(), &size, reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size()));
    EXPECT_EQ(r, Z_OK);
    out.resize(r == Z_OK ? size : 0);
    return out;
}

TEST(RunDeflater, InflatesBackToTheSameRows) {
    struct Case {
        const char* name;
        qsizetype rowBytes;
        int rows;
        std::function<std::uint8_t(qsizetype x, int y, QRandomGenerator& random)> byte;
    };
    const Case cases[] = {
        {"all zero (runs longer than one code)", 1001, 4, [](qsizetype, int, QRandomGenerator&) { return 0; }},
        {"noise (literals only)", 777, 5,
         [](qsizetype, int, QRandomGenerator& r) { return std::uint8_t(r.bounded(256)); }},
        {"a pixel pattern (runs four back)", 4 * 300 + 1, 3,
         [](qsizetype x, int, QRandomGenerator&) { return std::uint8_t(x % 4 * 60 + 1); }},
        {"rows repeating noise (runs one row back)", 513, 6,
         [](qsizetype x, int, QRandomGenerator&) { return std::uint8_t((x * 7919) % 251); }},
        // Above the window: the row above is out of reach and must not be referred to.
        {"rows wider than the window", 40000, 3,
         [](qsizetype x, int, QRandomGenerator&) { return std::uint8_t((x * 31) % 253); }},
        {"short runs between literals", 999, 4,
         [](qsizetype x, int y, QRandomGenerator& r) {
             return (x / 3 + y) % 5 == 0 ? std::uint8_t(r.bounded(256)) : std::uint8_t(x / 7);
         }},
        {"one byte", 1, 1, [](qsizetype, int, QRandomGenerator&) { return 9; }},
    };
    for (const Case& c : cases) {
        QRandomGenerator random(7);
        std::vector<std::uint8_t> all;
        QByteArray stream;
        RunDeflater deflater(c.rowBytes);
        deflater.begin(stream);
        std::vector<std::uint8_t> previous, row(std::size_t(c.rowBytes));
        for (int y = 0; y < c.rows; ++y) {
            for (qsizetype x = 0; x < c.rowBytes; ++x) row[std::size_t(x)] = c.byte(x, y, random);
            deflater.addRow(stream, row.data(), previous.empty() ? nullptr : previous.data());
            all.insert(all.end(), row.begin(), row.end());
            previous = row;
        }
        deflater.finish(stream);
        EXPECT_EQ(inflated(stream, all.size()), all) << c.name;
    }
}

TEST(RunDeflater, RepeatedRowsPackSmall) {
    // A drawn row repeated below, passed as the same row (as the PNG writer does): all
    // but the first row are runs, within the window; beyond it the runs look left only.
    for (const qsizetype rowBytes : {qsizetype(4 * 1000 + 1), qsizetype(4 * 10000 + 1)}) {
        std::vector<std::uint8_t> row(std::size_t(rowBytes), 0);
        for (qsizetype x = 1; x < rowBytes; x += 97) row[std::size_t(x)] = std::uint8_t(x);
        QByteArray stream;
        RunDeflater deflater(rowBytes);
        deflater.begin(stream);
        std::vector<std::uint8_t> all;
        for (int y = 0; y < 50; ++y) {
            deflater.addRow(stream, row.data(), y ? row.data() : nullptr);
            all.insert(all.end(), row.begin(), row.end());
        }
        deflater.finish(stream);
        EXPECT_EQ(inflated(stream, all.size()), all) << rowBytes;
        if (rowBytes < 32768) {
            EXPECT_LT(stream.size(), 2 * rowBytes) << rowBytes;
        }
    }
}

} // namespace
