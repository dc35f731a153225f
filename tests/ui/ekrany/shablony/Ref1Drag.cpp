/*
 * Builds the tables of drags, clicks and cancelled drags, with the outcome expected after each,
 * for the drag-and-drop pages. Helpers make one Tyag per gesture, and ref1Tyagny strings them into
 * plays, two that sort objects into containers and two that arrange objects in fields and then
 * press a check. Moves are cumulative: a later drag may start from a field that an earlier one
 * filled, so adding, removing or reordering a move changes what the following ones must expect.
 * Each play closes with the move that brings gotovo.
 */
#include "Ref1Drag.h"

namespace {

using Vyd = Tyag::Vyd;
// Used by the z634 plays, where each drop on a container is judged at once. TyagGra keeps the bare
// pointer, which stays valid because a string literal lives as long as the program.
const char* kSort = "Shablon_2_drag_and_drop";
// Used by the z745 and z702 plays, where a drop brings only the voice and the verdict comes from a
// click on perevirka.
const char* kRozst = "Shablon_5_drag_and_drop";

// The last three arguments name just what matters for the move and are not a full picture of the
// scene. When 10namystyna_r lands in pole_2, for example, trymaie lists pole_2 alone although
// pole_1 still holds 9namystyna_r. An empty value in the map is different: it expects that field
// to hold nothing.
Tyag kydok(QPointF z, QPointF na, const QString& objekt, const QString& pole, QStringList zvity,
           QStringList namalovani = {}, QStringList nemaie = {}, QMap<QString, QString> trymaie = {}) {
    // The values follow the order in which Tyag declares its fields. Neighbours such as objekt and
    // pole, or namalovani and nemaie, share a type, so swapping them would still compile and
    // quietly change the expectation.
    return Tyag{Vyd::Kydok,        z, na, objekt, pole, std::move(zvity), std::move(namalovani), std::move(nemaie),
                std::move(trymaie)};
}
// A press and release in one place, so z and na are the same point and no field is involved. The
// plays use it for the perevirka button.
Tyag klik(QPointF p, const QString& objekt, QStringList zvity, QStringList namalovani = {}, QStringList nemaie = {}) {
    return Tyag{Vyd::Klik, p, p, objekt, {}, std::move(zvity), std::move(namalovani), std::move(nemaie), {}};
}
// Picking the object up already voices it, but a cancelled drag is never judged, so the voice is
// the only report. objekt and pole name the drop that was under way. Both plays that use this
// later drag the same object from the same start point, which works only if the cancel put it
// back.
Tyag skasovano(QPointF z, QPointF na, const QString& objekt, const QString& pole) {
    return Tyag{Vyd::Skasovano, z, na, objekt, pole, {"ozvu4ka " + objekt}, {}, {}, {}};
}
// Puts the voice first and the verdict, if there is one, after it: oz("m_zelenyi", {"pomylka"})
// gives "ozvu4ka m_zelenyi", "pomylka".
QStringList oz(const QString& id, QStringList dali = {}) {
    return QStringList{"ozvu4ka " + id} + dali;
}

// 634, balls into baskets.
const QPointF kChervonyi1{330, 200}, kChervonyi2{840, 200}, kSynii1{500, 200}, kSynii2{1010, 200}, kZelenyi{670, 200},
    kKoshykCh{380, 515}, kKoshykS{946, 515};
// 634, cubes into boxes.
const QPointF kKCh1{573, 161}, kKCh2{773, 501}, kKS1{773, 161}, kKS2{573, 501}, kKZh{673, 331}, kKorobkaCh{290, 450},
    kKorobkaS{1076, 450};
// 745 and 702.
const QPointF kPole1{383, 330}, kPole2{583, 330}, kPole3{783, 330}, kPole4{983, 330}, kBusR{533, 560}, kBusB{833, 560},
    kPerevirka745{1080, 560};
// The cards start in the order 3, 1, 2 from left to right, each below a field. A field's point
// serves both as a drop target and, once a card lies there, as the place to pick it up.
const QPointF kPoleA{433, 290}, kPoleB{683, 290}, kPoleC{933, 290}, kChyslo3{433, 560}, kChyslo1{683, 560},
    kChyslo2{933, 560}, kPerevirka702{1150, 290};

} // namespace

// In the sorting plays a right drop brings pravylno until the last one, which brings gotovo in its
// place.
std::vector<TyagGra> ref1Tyagny() {
    // Copy ids in z745_copy depend on the moves before them. The first copy is 9namystyna_r;
    // replacing or deleting it frees the 9, which the next copy takes again, and with pole_1 kept
    // filled the following ones are 10, 11 and 12. An extra drop would shift these ids. In
    // z702_move the fields read 1, 3, 2 at the first check, which fails, and the exchange of
    // pole_b and pole_c makes them 1, 2, 3, which passes at the end.
    return {
        TyagGra{
            "z634_v1",
            "z634_v1",
            kSort,
            {},
            {kydok(kZelenyi, kKoshykCh, "m_zelenyi", "koshyk_chervonyi", oz("m_zelenyi", {"pomylka"}), {"m_zelenyi"}),
             kydok(kChervonyi1, kKoshykS, "m_chervonyi_1", "koshyk_synii", oz("m_chervonyi_1", {"pomylka"}),
                   {"m_chervonyi_1"}, {"kinets_chervonyi_1"}),
             // Beside the baskets: nothing to judge, the ball is back.
             kydok(kChervonyi1, {683, 450}, "m_chervonyi_1", "", oz("m_chervonyi_1"), {"m_chervonyi_1"}),
             skasovano(kSynii1, kKoshykS, "m_synii_1", "koshyk_synii"),
             // Inside the basket's transparent area only.
             kydok(kChervonyi1, {200, 400}, "m_chervonyi_1", "koshyk_chervonyi",
                   oz("m_chervonyi_1", {"pravylno m_chervonyi_1"}), {"kinets_chervonyi_1"}, {"m_chervonyi_1"}),
             kydok(kSynii1, {766, 400}, "m_synii_1", "koshyk_synii", oz("m_synii_1", {"pravylno m_synii_1"}),
                   {"kinets_synii_1"}, {"m_synii_1", "kinets_synii_2"}),
             kydok(kChervonyi2, kKoshykCh, "m_chervonyi_2", "koshyk_chervonyi",
                   oz("m_chervonyi_2", {"pravylno m_chervonyi_2"}), {"kinets_chervonyi_2"}),
             kydok(kSynii2, kKoshykS, "m_synii_2", "koshyk_synii", oz("m_synii_2", {"gotovo"}),
                   {"kinets_synii_2", "kinets_synii_1", "kinets_chervonyi_1", "kinets_chervonyi_2"}, {"m_synii_2"})}},
        TyagGra{"z634_v2_kroky",
                "z634_v2",
                kSort,
                QString("g1,g2,g1,g2"),
                {// Blue first is out of turn; yellow is never right.
                 kydok(kKS1, kKorobkaS, "kubyk_synii_1", "korobka_synia", oz("kubyk_synii_1", {"pomylka"}),
                       {"kubyk_synii_1"}),
                 kydok(kKZh, kKorobkaCh, "kubyk_zhovtyi", "korobka_chervona", oz("kubyk_zhovtyi", {"pomylka"})),
                 kydok(kKCh1, kKorobkaCh, "kubyk_chervonyi_1", "korobka_chervona",
                       oz("kubyk_chervonyi_1", {"pravylno kubyk_chervonyi_1"}), {"kinets_chervonyi_1"},
                       {"kubyk_chervonyi_1"}),
                 kydok(kKCh2, kKorobkaCh, "kubyk_chervonyi_2", "korobka_chervona", oz("kubyk_chervonyi_2", {"pomylka"}),
                       {"kubyk_chervonyi_2"}),
                 kydok(kKS1, kKorobkaS, "kubyk_synii_1", "korobka_synia",
                       oz("kubyk_synii_1", {"pravylno kubyk_synii_1"}), {"kinets_synii_1"}),
                 kydok(kKCh2, kKorobkaCh, "kubyk_chervonyi_2", "korobka_chervona",
                       oz("kubyk_chervonyi_2", {"pravylno kubyk_chervonyi_2"}), {"kinets_chervonyi_2"}),
                 kydok(kKS2, kKorobkaS, "kubyk_synii_2", "korobka_synia", oz("kubyk_synii_2", {"gotovo"}),
                       {"kinets_synii_2"})}},
        TyagGra{
            "z745_copy",
            "z745_1",
            kRozst,
            QString("copy"),
            {kydok(kBusR, kPole1, "namystyna_r", "pole_1", oz("namystyna_r"), {"namystyna_r", "9namystyna_r"},
                   {"perevirka"}, {{"pole_1", "9namystyna_r"}, {"pole_2", ""}}),
             // A palette bead on a filled field: the copy there goes, a new one comes.
             kydok(kBusB, kPole1, "namystyna_b", "pole_1", oz("namystyna_b"), {"namystyna_b", "9namystyna_b"},
                   {"9namystyna_r"}, {{"pole_1", "9namystyna_b"}}),
             // A copy dragged out of the fields is deleted.
             kydok(kPole1, {683, 690}, "9namystyna_b", "", oz("9namystyna_b"), {"namystyna_b"}, {"9namystyna_b"},
                   {{"pole_1", ""}}),
             kydok(kBusR, kPole1, "namystyna_r", "pole_1", oz("namystyna_r"), {}, {}, {{"pole_1", "9namystyna_r"}}),
             kydok(kBusR, kPole2, "namystyna_r", "pole_2", oz("namystyna_r"), {}, {}, {{"pole_2", "10namystyna_r"}}),
             kydok(kBusB, kPole3, "namystyna_b", "pole_3", oz("namystyna_b"), {}, {"perevirka"},
                   {{"pole_3", "11namystyna_b"}}),
             kydok(kBusB, kPole4, "namystyna_b", "pole_4", oz("namystyna_b"), {"perevirka"}, {},
                   {{"pole_4", "12namystyna_b"}}),
             // r r b b is no solution; the check hides until the fields are full again.
             klik(kPerevirka745, "perevirka", oz("perevirka", {"pomylka"}), {}, {"perevirka"}),
             // Copies exchanged between two fields: r b r b.
             kydok(kPole2, kPole3, "10namystyna_r", "pole_3", oz("10namystyna_r"), {"perevirka"}, {},
                   {{"pole_2", "11namystyna_b"}, {"pole_3", "10namystyna_r"}}),
             klik(kPerevirka745, "perevirka", oz("perevirka", {"gotovo"}))}},
        TyagGra{
            "z702_move",
            "z702_1",
            kRozst,
            QString("move"),
            {kydok(kChyslo1, kPoleA, "chyslo_1", "pole_a", oz("chyslo_1"), {}, {"perevirka"}, {{"pole_a", "chyslo_1"}}),
             kydok(kChyslo3, kPoleB, "chyslo_3", "pole_b", oz("chyslo_3"), {}, {}, {{"pole_b", "chyslo_3"}}),
             kydok(kChyslo2, kPoleC, "chyslo_2", "pole_c", oz("chyslo_2"), {"perevirka"}, {}, {{"pole_c", "chyslo_2"}}),
             klik(kPerevirka702, "perevirka", oz("perevirka", {"pomylka"}), {}, {"perevirka"}),
             // From one field onto a filled one: the two cards change places.
             kydok(kPoleB, kPoleC, "chyslo_3", "pole_c", oz("chyslo_3"), {"perevirka"}, {},
                   {{"pole_b", "chyslo_2"}, {"pole_c", "chyslo_3"}}),
             // Out of the fields: back to its start, the field empty, the check hidden.
             kydok(kPoleA, {683, 700}, "chyslo_1", "", oz("chyslo_1"), {"chyslo_1"}, {"perevirka"}, {{"pole_a", ""}}),
             skasovano(kChyslo1, kPoleA, "chyslo_1", "pole_a"),
             kydok(kChyslo1, kPoleA, "chyslo_1", "pole_a", oz("chyslo_1"), {"perevirka"}, {}, {{"pole_a", "chyslo_1"}}),
             klik(kPerevirka702, "perevirka", oz("perevirka", {"gotovo"}))}},
    };
}
