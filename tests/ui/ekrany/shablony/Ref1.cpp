/*
 * Builds the tables of taps and expected results that the tests replay on the tapping pages. Small
 * helpers turn one tap into a Khid, filling just the fields its kind of page uses, and the two
 * public functions gather these into named plays. The moves of a play run in order on one opened
 * scene, so each expectation builds on the taps before it. The last move of each play is the one
 * that reports gotovo, which the window tests count exactly once.
 */
#include "Ref1.h"

namespace {

// The voice comes before the error because the report lists are compared in order: pomylka("kolo")
// gives "ozvu4ka kolo", "pomylka". Without an id only "pomylka" is expected, as for the oval in
// z620_v2.
QStringList pomylka(const QString& voice = {}) {
    return voice.isEmpty() ? QStringList{"pomylka"} : QStringList{"ozvu4ka " + voice, "pomylka"};
}

// pokazano is the running total after the tap, not the change: in z620_v3 it goes 1, 1, 1, 1, 2,
// since repeated and wrong taps add nothing.
Khid vybir(QPointF p, const QString& objekt, QStringList zvity, int pokazano) {
    return Khid{p, objekt, std::move(zvity), pokazano, {}, {}, {}};
}

// The window test checks just the ids listed in namalovani and nemaie, so an empty list means
// nothing is checked, not that nothing is drawn.
Khid dotyk(QPointF p, const QString& objekt, QStringList zvity, const QString& grupa, QStringList namalovani = {},
           QStringList nemaie = {}) {
    // The -1 equals the field's own default and marks the count as unused for this kind of move.
    return Khid{p, objekt, std::move(zvity), -1, grupa, std::move(namalovani), std::move(nemaie)};
}

// Scene units; the window test multiplies them by the stage scale before pressing. Both z503 plays
// share these points.
const QPointF kKachka1{445, 386}, kKachka2{835, 366}, kRyba1{348, 560}, kRyba2{628, 600}, kRyba3{988, 540},
    kZhaba{1060, 394}, kKhmara{500, 142};

} // namespace

// The tests take a row index from one call and look it up in another, so the order must be the
// same on each call.
std::vector<Gra> ref1Vybir() {
    // nazva names the test row and must be unique across both tables, while scena may repeat, as
    // z620_v3 does. The keyboard play skips moves with an empty objekt, so later moves must not
    // depend on them.
    return {
        Gra{"z517_1_1",
            "z517_1_1",
            {},
            {vybir({383, 460}, "koshyk_4", pomylka("koshyk_4"), 0),
             vybir({683, 460}, "koshyk_2", pomylka("koshyk_2"), 0), vybir({683, 30}, "", {}, 0),
             // Above the apples: only the transparent hit area of the basket is there.
             vybir({983, 345}, "koshyk_3", {"ozvu4ka koshyk_3", "gotovo"}, 1)}},
        Gra{"z517_2_1",
            "z517_2_1",
            {},
            {vybir({683, 470}, "tarilka_3", pomylka("tarilka_3"), 0),
             vybir({983, 470}, "tarilka_1", pomylka("tarilka_1"), 0),
             vybir({383, 425}, "tarilka_2", {"ozvu4ka tarilka_2", "gotovo"}, 1)}},
        Gra{"z517_2_2",
            "z517_2_2",
            {},
            {vybir({308, 400}, "karta_3", pomylka("karta_3"), 0), vybir({558, 400}, "karta_1", pomylka("karta_1"), 0),
             vybir({1058, 400}, "karta_4", pomylka("karta_4"), 0),
             vybir({808, 400}, "karta_2", {"ozvu4ka karta_2", "gotovo"}, 1)}},
        Gra{"z620_v1",
            "z620_v1",
            QString(""),
            {vybir({383, 400}, "kolo", pomylka("kolo"), 0), vybir({683, 400}, "kvadrat", pomylka("kvadrat"), 0),
             vybir({20, 740}, "", {}, 0), vybir({983, 400}, "trykutnyk", {"ozvu4ka trykutnyk", "gotovo"}, 1)}},
        // The star lies over the triangle's bounds: the right object under the point wins.
        Gra{"z620_v2",
            "z620_v2",
            {},
            {vybir({290, 430}, "pryamokutnyk", pomylka(), 0), vybir({540, 430}, "oval", pomylka(), 0),
             vybir({740, 300}, "zirka", pomylka(), 0),
             vybir({812, 370}, "trykutnyk", {"ozvu4ka trykutnyk", "gotovo"}, 1)}},
        Gra{"z620_v3",
            "z620_v3",
            {},
            {vybir({330, 420}, "trykutnyk_1", {"ozvu4ka trykutnyk_1", "pravylno trykutnyk_1"}, 1),
             vybir({330, 420}, "trykutnyk_1", {"ozvu4ka trykutnyk_1"}, 1),
             vybir({570, 420}, "kolo", pomylka("kolo"), 1), vybir({800, 420}, "kvadrat", pomylka("kvadrat"), 1),
             vybir({1040, 430}, "trykutnyk_2", {"ozvu4ka trykutnyk_2", "gotovo"}, 2)}},
        Gra{"z620_v3_nazad",
            "z620_v3",
            {},
            {vybir({1040, 430}, "trykutnyk_2", {"ozvu4ka trykutnyk_2", "pravylno trykutnyk_2"}, 1),
             vybir({330, 420}, "trykutnyk_1", {"ozvu4ka trykutnyk_1", "gotovo"}, 2)}},
        Gra{"z611_1",
            "z611_1",
            QString("g2,g1"),
            {vybir({800, 480}, "mjach_malyi", pomylka("mjach_malyi"), 0), vybir({1044, 445}, "kubyk", pomylka(), 0),
             vybir({430, 420}, "mjach_velykyi", {"ozvu4ka mjach_velykyi", "pravylno mjach_velykyi"}, 1),
             // A second tap on the chosen ball is judged against the step now due (g1).
             vybir({430, 420}, "mjach_velykyi", pomylka("mjach_velykyi"), 1),
             vybir({800, 480}, "mjach_malyi", {"ozvu4ka mjach_malyi", "gotovo"}, 2)}},
    };
}

// The window tests pick the several-touches page by the scene prefix z503; a play here with
// another prefix would open on the choose page.
std::vector<Gra> ref1Bagato() {
    // Group "1" needs both ducks and group "2" all three fish. The touch that completes the first
    // group brings pravylno and clears grupa, and the one that completes the second brings gotovo
    // instead.
    return {
        Gra{"z503_kachky_spershu",
            "z503_1",
            {},
            {dotyk(kKachka1, "kachka_1", {"ozvu4ka kachka_1"}, "1", {"kachka_1"}),
             // A fish while the ducks are in progress is an error; the ducks' progress stays.
             dotyk(kRyba2, "ryba_2", {"ozvu4ka ryba_2", "pomylka"}, "1"),
             dotyk(kKachka1, "kachka_1", {"ozvu4ka kachka_1"}, "1"),
             dotyk(kZhaba, "zhaba", {"ozvu4ka zhaba", "pomylka"}, "1"),
             dotyk(kKhmara, "khmara", {"ozvu4ka khmara"}, "1"),
             dotyk(kKachka2, "kachka_2", {"ozvu4ka kachka_2", "pravylno kachka_2"}, "", {"pidsumok_kachky"},
                   {"kachka_1", "kachka_2"}),
             // Where the ducks were, nothing reacts any more.
             dotyk(kKachka1, "", {}, ""), dotyk(kRyba1, "ryba_1", {"ozvu4ka ryba_1"}, "2"),
             dotyk(kRyba2, "ryba_2", {"ozvu4ka ryba_2"}, "2"),
             dotyk(kRyba3, "ryba_3", {"ozvu4ka ryba_3", "gotovo"}, "", {"pidsumok_ryby", "pidsumok_kachky"},
                   {"ryba_1", "ryba_2", "ryba_3"})}},
        Gra{"z503_ryby_spershu",
            "z503_1",
            {},
            {dotyk(kRyba3, "ryba_3", {"ozvu4ka ryba_3"}, "2"),
             dotyk(kKachka2, "kachka_2", {"ozvu4ka kachka_2", "pomylka"}, "2"),
             dotyk(kRyba1, "ryba_1", {"ozvu4ka ryba_1"}, "2"),
             dotyk(kRyba2, "ryba_2", {"ozvu4ka ryba_2", "pravylno ryba_2"}, "", {"pidsumok_ryby"},
                   {"ryba_1", "ryba_3"}),
             dotyk(kKachka2, "kachka_2", {"ozvu4ka kachka_2"}, "1", {}, {"pidsumok_kachky"}),
             dotyk(kKachka1, "kachka_1", {"ozvu4ka kachka_1", "gotovo"}, "", {"pidsumok_kachky"},
                   {"kachka_1", "kachka_2"})}},
    };
}
