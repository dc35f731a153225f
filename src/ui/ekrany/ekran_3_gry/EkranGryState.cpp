// EkranGryState: "game screen state" (docs/glossary.md).
#include "EkranGryState.h"

#include <QQmlEngine>
#include <algorithm>
#include <map>
#include <random>

#include "core/ResultsTable.h"
#include "core/rizne.h"
#include "dani/BooksRepository.h"
#include "ui/ekrany/ekran_2_tem/IgryState.h"
#include "gra/FailyPaketa.h"
#include "gra/Scena.h"
#include "gra/SharedPictures.h"
#include "gra/TaskCell.h"
#include "gra/GameContent.h"
#include "gra/TemplateRegistry.h"
#include "ui/ekrany/ScreenServices.h"
#include "zvuk/Progravach.h"

using nlohmann::ordered_json;

namespace {} // namespace

EkranGryState::EkranGryState(QObject* parent) : QObject(parent) {}

EkranGryState::~EkranGryState() = default;

// Returns the one sender shared by all game screens. It is handed out by reference, so assigning
// to it replaces the sender everywhere; an empty one means that marks are not reported.
EkranGryState::Vidpravnyk& EkranGryState::vidpravnyk() {
    static Vidpravnyk v = [](const QString& kod, const QString& id, int ocinka) {
        // The repository the screens signed in with; it queues the mark until the service takes it.
        (void)ScreenServices::repository().vidpravResultat(kod, id, ocinka);
    };
    return v;
}

EkranGryState::Vybir& EkranGryState::variantChooser() {
    static Vybir v = [](int n) {
        std::mt19937 random{std::random_device{}()};
        // Both ends of the distribution are included, so n must be at least 1; vybratyIndeks()
        // answers for n up to 1 itself.
        return std::uniform_int_distribution<int>(0, n - 1)(random);
    };
    return v;
}

static int vybratyIndeks(int n) {
    if (n <= 1) return 0;
    const int i = EkranGryState::variantChooser() ? EkranGryState::variantChooser()(n) : 0;
    // A replaced chooser may answer out of range: 7 for n = 3 becomes 2.
    return std::clamp(i, 0, n - 1);
}

void EkranGryState::setIgry(IgryState* igry) {
    if (igry_ == igry) return;
    igry_ = igry;
    emit vkhidChanged();
}

void EkranGryState::setTema(int tema) {
    if (tema_ == tema) return;
    tema_ = tema;
    emit vkhidChanged();
}

void EkranGryState::setPochatkovyiIndeks(int indeks) {
    if (pochatkovyiIndeks_ == indeks) return;
    pochatkovyiIndeks_ = indeks;
    emit vkhidChanged();
}

void EkranGryState::classBegin() {
    zareiestruvatyKartynky(qmlEngine(this));
}

void EkranGryState::componentComplete() {
    start();
}

// Returns with pochato_ still false when the topics state has no content yet or the topic has no
// tasks, so it can be called again later. Once it has succeeded, further calls do nothing.
void EkranGryState::start() {
    if (pochato_ || !igry_ || !igry_->gra()) return;
    gra_ = igry_->gra();
    if (igry_->perehlyad()) setBezOcinok(true);
    const auto& topics = gra_->zmist["topics"];
    if (tema_ < 0 || std::size_t(tema_) >= topics.size() || topics[std::size_t(tema_)]["tasks"].empty()) return;
    pochato_ = true;
    nazvaTemy_ = ryadokNazvy(topics[std::size_t(tema_)]);
    emit vkhidChanged();
    // Stops one short of the wanted task because dali() steps forward first. A start index of 5
    // with 3 tasks is held to 2, stored as 1, and dali() arrives at 2.
    indeksZada4i_ = std::clamp(pochatkovyiIndeks_, 0, int(zada4i().size()) - 1) - 1;
    dali();
}

// The reference leads into content shared with the topics screen, so a write through it is seen
// there too.
ordered_json& EkranGryState::zada4i() const {
    return gra_->zmist["topics"][std::size_t(tema_)]["tasks"];
}

ordered_json& EkranGryState::zada4a() const {
    return zada4i()[std::size_t(indeksZada4i_)];
}

// Reads this screen's own copy of the variants, which dali() fills; before that there is nothing
// to index.
const ordered_json& EkranGryState::variant() const {
    return variants_[std::size_t(indeksVarianta_)];
}

QString EkranGryState::zvuk(const QString& imya) const {
    // A name that leads out of the package is heard as nothing, like a missing file.
    return zvukUPaketi(gra_->ui.directory, imya).value_or(QString());
}

QString EkranGryState::kod() const {
    return gra_->ui.kodZbirnyka;
}

Progravach* EkranGryState::progravach() const {
    return igry_ ? igry_->progravach() : nullptr;
}

int EkranGryState::zberezhenaOcinka(int indeks) const {
    const auto id = QString::number(zada4i()[std::size_t(indeks)]["id"].get<long long>());
    // A task with no saved mark counts as 1, so a result must be above 1 to be saved the first
    // time.
    return opcii_getInt(klyu4(kod(), id)).value_or(1);
}

void EkranGryState::setOcinka(int ocinka) {
    if (ocinka_ == ocinka) return;
    ocinka_ = ocinka;
    emit ocinkaChanged();
}

void EkranGryState::setZavantazhennya(bool z) {
    if (zavantazhennya_ == z) return;
    zavantazhennya_ = z;
    emit zavantazhennyaChanged();
}

// Moves to the next task, after the last one back to the first, and sets it up from the beginning.
// start(), povtory(), vybraty() and onovyty() also come through here, each leaving the index one
// before the task it wants.
void EkranGryState::dali() {
    if (!pochato_) return;
    indeksZada4i_ += 1;
    if (indeksZada4i_ >= int(zada4i().size())) indeksZada4i_ = 0;
    pomylky_ = 0;
    emit pomylkyChanged();
    // A task opens with its saved mark negated: 3 becomes -3. perevirka_gotovo() later sets the
    // mark without the minus, pomi4nyk() flips the sign, and pryz() ignores it.
    setOcinka(-zberezhenaOcinka(indeksZada4i_));
    indeksVarianta_ = 0;

    ordered_json& z = zada4a();
    for (auto& v : z["variants"]) {
        // Written into the shared content before the variants are copied, so the copies carry the
        // replaced html. Repeating a task writes the same value again.
        if (animaciya(z, v) && v.contains("audio_ukr") && v["audio_ukr"].is_string()) v["html"] = v["audio_ukr"];
    }
    const auto& vsi = z["variants"];
    variants_.clear();
    if (krokyGrup(z)) {
        // Variant numbers here read as group.step. The map sorts the groups by number, so g below
        // is a position and not a group number: with groups 2 and 5, g = 1 takes group 5.
        std::map<int, std::vector<ordered_json>> grupy;
        for (const auto& v : vsi)
            grupy[cileChyslo(::nomerVariantu(v).section(QLatin1Char('.'), 0, 0)).value_or(0)].push_back(v);
        auto grupa = grupy.begin();
        // A variant asked for by vybratyVariant() or onovyty() wins if it exists; otherwise the
        // chooser decides.
        const int g = vybir_ >= 0 && vybir_ < int(grupy.size()) ? vybir_ : vybratyIndeks(int(grupy.size()));
        vybrano_ = g;
        std::advance(grupa, g);
        variants_ = grupa->second;
        // Steps compare as numbers, so 1.2 comes before 1.10, which text order would reverse.
        // Equal steps keep the order of the content.
        std::stable_sort(variants_.begin(), variants_.end(), [](const ordered_json& a, const ordered_json& b) {
            return cileChyslo(::nomerVariantu(a).section(QLatin1Char('.'), 1, 1)).value_or(0) <
                   cileChyslo(::nomerVariantu(b).section(QLatin1Char('.'), 1, 1)).value_or(0);
        });
    } else {
        variants_.assign(vsi.begin(), vsi.end());
        indeksVarianta_ = vybir_ >= 0 && vybir_ < int(variants_.size()) ? vybir_ : vybratyIndeks(int(variants_.size()));
        // Remembered so that onovyty() can ask for the same choice after the content is read
        // again.
        vybrano_ = indeksVarianta_;
    }
    // The request is good for one task; the next dali() goes back to the chooser.
    vybir_ = -1;
    gra_->ui.taskHelper = tv::ScalableImageSource::fromSvg(QStringLiteral("assets/igry/res/pomi4Zliva0.svg"));
    gra_->ui.taskHelperCoordinates = QPointF(64.0, 614.0);
    emit zada4aChanged();
    onovytySmugu();
    pokazaty();
}

void EkranGryState::povtory() {
    if (!pochato_) return;
    // From the first task this gives -1, which dali() raises to 0. The repeat clears the mistakes
    // and may pick another variant.
    indeksZada4i_ -= 1;
    dali();
}

void EkranGryState::vybraty(int indeks) {
    if (!pochato_ || indeks < 0 || indeks >= int(zada4i().size())) return;
    indeksZada4i_ = indeks - 1;
    dali();
}

void EkranGryState::pomi4nyk() {
    setOcinka(-ocinka_);
}

QString EkranGryState::daiShablon() const {
    return shablonVariantu(zada4a(), variant());
}

void EkranGryState::pokazaty() {
    // Nobody waits: the last request wins when it completes.
    auto zapyt = pokaz_variantu();
    Q_UNUSED(zapyt);
}

QCoro::Task<void> EkranGryState::pokaz_variantu() {
    // Each call takes a new number, and after the wait a call whose number is no longer the latest
    // gives up. If 4 and 5 are both loading, 4 returns without touching the scene or the loading
    // flag, which then belongs to 5.
    const quint64 tsei = ++zapyt_;
    setZavantazhennya(true);
    const QString shablon = daiShablon();
    const ordered_json& v = variant();
    const QString nomer = ::nomerVariantu(v);
    // Without a dot in the numbers the index is a pick among equals, so whichever variant was
    // chosen is a first scene. In a group just step 0 is.
    bool persha = indeksVarianta_ == 0 || !::nomerVariantu(variants_.front()).contains(QLatin1Char('.'));
    ZapytSceny zapyt;
    zapyt.animaciya = shablon.contains(QLatin1String("anim"));
    if (v.contains("scenario")) zapyt.scenario = tekst(v["scenario"]);
    zapyt.pershaScena = persha;
    zapyt.kartynka = !TemplateRegistry::instance().maye(shablon);
    // Worked out now, from the variant asked for: a later request may replace the variants.
    std::optional<QString> startovyi;
    const QString vlasnyi = tekst(v["variant_audiofile"]);
    const QString zada4i = tekst(zada4a()["task_audiofile"]);
    // The variant's own sound goes before the task's. The task's sound belongs to the first scene,
    // so it is not heard again at every step.
    if (!vlasnyi.isEmpty()) {
        startovyi = zvuk(vlasnyi);
    } else if (!zada4i.isEmpty() && persha) {
        startovyi = zvuk(zada4i);
    }

    QPointer<EkranGryState> self(this);
    auto rezultat = co_await z4ytatyScenu(gra_->ui.directory, tekst(v["html"]), zapyt);
    // The screen may be destroyed during the wait, so self is tested before any member is read.
    if (!self || tsei != zapyt_) co_return;
    setZavantazhennya(false);
    if (!rezultat) {
        // The previous scene stays and so do the buttons; no sound starts.
        qWarning("%s", qPrintable(rezultat.error()));
        emit scenaNeVdalasya(rezultat.error());
        co_return;
    }
    // Set after a successful load, so startZvuk() keeps matching the scene on show when a load
    // fails.
    startovyiZvuk_ = startovyi;
    // Later steps of an animation do not start their sound here; startZvuk() can play it for them.
    if (startovyiZvuk_ && (persha || !zapyt.animaciya) && progravach()) progravach()->play(*startovyiZvuk_);
    // The old scene is kept until scenaChanged has gone out, and then deleted from the event loop,
    // so that the view can let go of it first.
    Scena* stara = scena_;
    scena_ = new Scena(std::move(rezultat).value(), this);
    shablonSceny_ = shablon;
    nomerSceny_ = nomer;
    emit scenaChanged();
    if (stara) stara->deleteLater();
}

// Called when a scene is solved. In a group of 3 steps the first two calls show the next step and
// the third gives the mark. Mistakes are not cleared between steps, so the mark covers the whole
// group.
void EkranGryState::perevirka_gotovo() {
    if (!pochato_ || !scena_) return;
    if (::nomerVariantu(variant()).contains(QLatin1Char('.')) && indeksVarianta_ < int(variants_.size()) - 1) {
        ++indeksVarianta_;
        pokazaty();
        return;
    }
    const int nova = ocinkaZaPomylky(pomylky_);
    const int zberezhena = zberezhenaOcinka(indeksZada4i_);
    // A saved mark can rise but not fall: with 3 saved, a new 2 writes nothing and 3 is shown
    // below. With bezOcinok_ set, the mark is still shown but neither reported nor saved.
    if (nova > zberezhena && !bezOcinok_) {
        const QString id = QString::number(zada4a()["id"].get<long long>());
        // The service refuses an id it can't read and would then wipe the mark at the next
        // results check: such a mark stays on this machine only. Otherwise the report queues
        // the mark before the results are written: a kill between the two writes then leaves
        // the mark queued, and the next results check keeps it.
        if (!idDlyaServisu(zada4a())) {
            qWarning("task id %s of collection %s is no id the service takes: mark %d kept on this machine only",
                     qPrintable(id), qPrintable(kod()), nova);
        } else if (vidpravnyk()) {
            vidpravnyk()(kod(), id, nova);
        }
        opcii_setInt(klyu4(kod(), id), nova);
        onovytySmugu();
    }
    Progravach::efekt(zvuk(QStringLiteral("03_happy")));
    setOcinka(std::max(nova, zberezhena));
}

void EkranGryState::setBezOcinok(bool bez) {
    if (bezOcinok_ == bez) return;
    bezOcinok_ = bez;
    emit vkhidChanged();
}

QString EkranGryState::failSceny() const {
    if (!pochato_ || variants_.empty()) return {};
    // This is the scene last asked for, which differs from the one on show while it loads or if
    // loading failed.
    return tekst(variant()["html"]);
}

void EkranGryState::vybratyVariant(int vybir) {
    // Before start() the request just waits for the first dali(). A value out of range, such as
    // -1, leaves the choice to the chooser.
    vybir_ = vybir;
    if (pochato_) povtory();
}

// Without zmist the current scene file is loaded again and the mistakes stay. With it, the content
// object is taken anew from the topics state and the task is set up again through dali(). If the
// topic is gone or empty, the old content remains in use.
void EkranGryState::onovyty(bool zmist) {
    if (!pochato_) return;
    if (!zmist) {
        pokazaty();
        return;
    }
    if (!igry_ || !igry_->gra()) return;
    const auto& topics = igry_->gra()->zmist["topics"];
    if (std::size_t(tema_) >= topics.size() || topics[std::size_t(tema_)]["tasks"].empty()) return;
    gra_ = igry_->gra();
    nazvaTemy_ = ryadokNazvy(topics[std::size_t(tema_)]);
    emit vkhidChanged();
    // The same task, variant and step, as far as the new content still has them.
    const int krok = indeksVarianta_;
    const bool grupy = !variants_.empty() && ::nomerVariantu(variants_.front()).contains(QLatin1Char('.'));
    vybir_ = vybrano_;
    // If the task on show was 4 and 3 tasks remain, the index is held to 2 and stored as 1, and
    // dali() returns to 2.
    indeksZada4i_ = std::clamp(indeksZada4i_, 0, int(zada4i().size()) - 1) - 1;
    dali();
    // dali() has already asked for step 0. This second request has a higher number, so the first
    // one's scene is dropped.
    if (grupy && krok > 0 && krok < int(variants_.size())) {
        indeksVarianta_ = krok;
        pokazaty();
    }
}

// An element's data-correctsound replaces the common sound. The test is for the attribute's
// presence, so an empty value also suppresses the common sound.
void EkranGryState::perevirka_pravylno(const QString& id) {
    if (!scena_) return;
    const pugi::xml_node el = scena_->dani()->element(id);
    const pugi::xml_attribute zvukObjekta = el ? el.attribute("data-correctsound") : pugi::xml_attribute();
    if (zvukObjekta) {
        Progravach::efekt(zvuk(QString::fromUtf8(zvukObjekta.value())));
    } else {
        Progravach::efekt(zvuk(QStringLiteral("02_good")));
    }
}

void EkranGryState::perevirka_pomylka(bool pomi4nyk) {
    if (!pochato_) return;
    // Using the helper counts as a mistake but is not answered with the bad sound.
    if (!pomi4nyk) Progravach::efekt(zvuk(QStringLiteral("01_bad")));
    ++pomylky_;
    emit pomylkyChanged();
}

void EkranGryState::ozvu4ka(const QString& id) {
    if (!scena_ || !progravach()) return;
    const pugi::xml_node el = scena_->dani()->element(id);
    // An element without the attribute stays silent here; there is no common sound to fall back
    // on.
    if (const pugi::xml_attribute z = el ? el.attribute("data-correctsound") : pugi::xml_attribute())
        progravach()->play(zvuk(QString::fromUtf8(z.value())));
}

void EkranGryState::startZvuk() {
    if (startovyiZvuk_ && progravach()) progravach()->play(*startovyiZvuk_);
}

void EkranGryState::nazad() {
    deactivate();
    emit zakryty();
}

void EkranGryState::deactivate() {
    if (progravach()) progravach()->stop();
}

// Builds the whole strip anew, so it must run after the index has moved and after a mark is saved.
void EkranGryState::onovytySmugu() {
    smuga_.clear();
    for (int i = 0; i < int(zada4i().size()); ++i) {
        QVariantMap element = taskCell(kod(), zada4i()[std::size_t(i)], i + 1, gra_->ui).fields;
        element[QStringLiteral("potochna")] = i == indeksZada4i_;
        smuga_.append(element);
    }
    emit smugaChanged();
}

tv::ScalableImageValue EkranGryState::pryz() const {
    if (!pochato_) return {};
    return ikonka(std::abs(ocinka_), tekst(zada4a()["master_template_name"]), gra_->ui);
}

QUrl EkranGryState::shablonUrl() const {
    if (!scena_) return {};
    // Uses the template stored with the scene on show; daiShablon() may already name the one still
    // loading.
    return TemplateRegistry::instance().komponent(shablonSceny_);
}

tv::ScalableImageSourceValue EkranGryState::knopkaPovtor() const {
    // gra_ is null until start() has taken the content, so this getter and the ones below answer
    // with an empty value until then.
    return gra_ ? gra_->ui.buttonRepeat : nullptr;
}
tv::ScalableImageSourceValue EkranGryState::knopkaDali() const {
    return gra_ ? gra_->ui.buttonNext : nullptr;
}
tv::ScalableImageSourceValue EkranGryState::fonPryzu() const {
    return gra_ ? gra_->ui.prizeBg : nullptr;
}
tv::ScalableImageSourceValue EkranGryState::pomi4nykKartynka() const {
    return gra_ ? gra_->ui.taskHelper : nullptr;
}
tv::ScalableImageValue EkranGryState::fonNazad() const {
    // Comes from the pictures shared by all collections, so it does not depend on gra_.
    return spilniKartynky().fonNazad;
}
QPointF EkranGryState::povtorXY() const {
    return gra_ ? gra_->ui.repeatButtonCoordinates : QPointF();
}
QPointF EkranGryState::daliXY() const {
    return gra_ ? gra_->ui.nextButtonCoordinates : QPointF();
}
QPointF EkranGryState::fonPryzuXY() const {
    return gra_ ? gra_->ui.prizeBgCoordinates : QPointF();
}
QPointF EkranGryState::pryzXY() const {
    return gra_ ? gra_->ui.prizeCoordinates : QPointF();
}
QPointF EkranGryState::pomi4nykXY() const {
    return gra_ ? gra_->ui.taskHelperCoordinates : QPointF();
}
