// BoundedJson: reading a service answer as JSON within fixed bounds.
#include "dani/BoundedJson.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

using nlohmann::ordered_json;

namespace {

// Builds the document from the parser's events. nlohmann's own builder looks every new member
// up in its insertion-ordered map, which is a linear search per member: an object of a million
// members takes hours. Here each open object keeps a hash of its member names instead.
class Budivnyk {
public:
    explicit Budivnyk(const JsonMezhi& mezhi) : mezhi_(mezhi), zaiva_(std::size_t(mezhi.maxGlybyna) + 2) {}

    bool null() { return postavyty(ordered_json(nullptr)); }
    bool boolean(bool v) { return postavyty(ordered_json(v)); }
    bool number_integer(ordered_json::number_integer_t v) { return postavyty(ordered_json(v)); }
    bool number_unsigned(ordered_json::number_unsigned_t v) { return postavyty(ordered_json(v)); }
    bool number_float(ordered_json::number_float_t v, const std::string&) { return postavyty(ordered_json(v)); }
    bool string(std::string& v) { return postavyty(ordered_json(std::move(v))); }
    bool binary(ordered_json::binary_t&) { return vidmova("binary values are not JSON"); }

    bool start_object(std::size_t) { return vidkryty(ordered_json::object()); }
    bool start_array(std::size_t) { return vidkryty(ordered_json::array()); }
    bool end_object() { return zakryty(); }
    bool end_array() { return zakryty(); }

    bool key(std::string& imya) {
        Riven& r = stos_.back();
        if (r.imena.size() >= mezhi_.maxChleniv) return vidmova("an object has too many members");
        auto& obyekt = r.kontejner->get_ref<ordered_json::object_t&>();
        if (r.imena.find(imya) != r.imena.end()) {
            // A repeated name: its value is read into a slot of this depth and dropped.
            ordered_json& smittya = zaiva_[stos_.size()];
            smittya = nullptr;
            cil_ = &smittya;
            return true;
        }
        r.imena.emplace(imya, obyekt.size());
        // Appended to the underlying vector directly: the hash above already knows the name
        // is new, and the map's own insertion would search for it again.
        obyekt.Container::emplace_back(std::move(imya), nullptr);
        cil_ = &obyekt.back().second;
        return true;
    }

    bool parse_error(std::size_t pozycia, const std::string&, const nlohmann::detail::exception& e) {
        if (pomylka_.empty()) pomylka_ = "not JSON at byte " + std::to_string(pozycia) + ": " + e.what();
        return false;
    }

    ordered_json korin;
    std::string pomylka_;

private:
    struct Riven {
        ordered_json* kontejner;
        std::unordered_map<std::string, std::size_t> imena;
    };

    bool vidmova(const char* chomu) {
        if (pomylka_.empty()) pomylka_ = chomu;
        return false;
    }

    // Where the next value goes: the root, the member named just now, or a new array item.
    ordered_json* misce() {
        if (stos_.empty()) return &korin;
        Riven& r = stos_.back();
        if (r.kontejner->is_array()) {
            auto& masyv = r.kontejner->get_ref<ordered_json::array_t&>();
            if (masyv.size() >= mezhi_.maxChleniv) return nullptr;
            masyv.emplace_back(nullptr);
            return &masyv.back();
        }
        return cil_;
    }

    bool postavyty(ordered_json&& v) {
        if (++znachen_ > mezhi_.maxZnachen) return vidmova("the document holds too many values");
        ordered_json* m = misce();
        if (!m) return vidmova("an array has too many items");
        *m = std::move(v);
        return true;
    }

    bool vidkryty(ordered_json&& v) {
        if (int(stos_.size()) >= mezhi_.maxGlybyna) return vidmova("the document is nested too deeply");
        if (++znachen_ > mezhi_.maxZnachen) return vidmova("the document holds too many values");
        ordered_json* m = misce();
        if (!m) return vidmova("an array has too many items");
        *m = std::move(v);
        // The container is the last value of its parent, which grows no more until it closes,
        // so the pointer stays valid for as long as it is open.
        stos_.push_back({m, {}});
        return true;
    }

    bool zakryty() {
        stos_.pop_back();
        return true;
    }

    JsonMezhi mezhi_;
    std::vector<Riven> stos_;
    std::deque<ordered_json> zaiva_;
    ordered_json* cil_ = nullptr;
    std::size_t znachen_ = 0;
};

} // namespace

Result<ordered_json> chytatyJson(std::string_view tekst, const JsonMezhi& mezhi) {
    Budivnyk b(mezhi);
    bool vdalo = false;
    try {
        vdalo = ordered_json::sax_parse(tekst, &b, ordered_json::input_format_t::json, true);
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    if (!vdalo) return fail(QString::fromStdString(b.pomylka_.empty() ? std::string("not JSON") : b.pomylka_));
    return std::move(b.korin);
}

ordered_json jsonAboNull(std::string_view tekst, const JsonMezhi& mezhi) {
    auto r = chytatyJson(tekst, mezhi);
    return r ? std::move(r).value() : ordered_json(nullptr);
}

QCoro::Task<Result<ordered_json>> chytatyJsonFonom(QByteArray tekst, JsonMezhi mezhi) {
    // Below this a parse takes well under a frame.
    constexpr qsizetype kFonomVid = 64 * 1024;
    if (tekst.size() < kFonomVid)
        co_return chytatyJson(std::string_view(tekst.constData(), std::size_t(tekst.size())), mezhi);
    QFuture<Result<ordered_json>> robota = QtConcurrent::run(
        [tekst, mezhi] { return chytatyJson(std::string_view(tekst.constData(), std::size_t(tekst.size())), mezhi); });
    co_return co_await robota;
}
