// The colour and transform readers (and the number readers under them) on arbitrary text.
// ParseError and NumberFormatError are their documented failures; nothing else may escape.
#include "parse/GenericParser.h"
#include "syntax/ParseError.h"

#include "HeapBound.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tvfuzz::InputHeap bound;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::size_t warnings = 0;
    tv::GenericParser reader([&warnings](const QString&) { ++warnings; });
    auto guarded = [](auto&& f) {
        try {
            f();
        } catch (const tv::ParseError&) {
        } catch (const tv::NumberFormatError&) {}
    };
    guarded([&] { (void)reader.getSvgColor(text.trimmed()); });
    guarded([&] { (void)reader.getColor(text.toLower()); });
    guarded([&] { (void)reader.getTransform(std::nullopt, text); });
    guarded([&] { (void)reader.getTransform(tv::MutableAffine::scale(2, 3), text); });
    guarded([&] { (void)reader.getFloat(text, [](double n) { return n / 100; }); });
    guarded([&] { (void)reader.getFloatList(text, [](double n) { return n * 2; }); });
    guarded([&] { (void)reader.getAlpha(text); });
    guarded([&] { (void)tv::GenericParser::getStringList(text); });
    return 0;
}
