// Progravach: "player", the sound player (docs/glossary.md).
#include "Progravach.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QCoreApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <memory>
#include <utility>

#include "core/MyOpcii.h"
#include "core/NextSignal.h"

using namespace std::chrono_literals;

namespace {
// A player that never reports may not hold up whoever awaits play or stop.
constexpr auto kMaxOchikuvannya = 2s;

// Effects play on with no owner. One still playing when the application ends must be gone
// before the application takes its audio devices down, or the backend's render thread
// writes into a sink that no longer exists.
QList<QPointer<Progravach>>& efekty() {
    static QList<QPointer<Progravach>> list;
    return list;
}

void prybratyEfekty() {
    const auto list = std::exchange(efekty(), {});
    for (const auto& p : list) delete p.data();
}
} // namespace

Progravach::Progravach(QObject* parent) : QObject(parent) {
    // Without an output the backend would still decode every file and report errors for
    // nothing; with no player at all the sounds are silent and cost nothing.
    if (QMediaDevices::audioOutputs().isEmpty()) return;
    player_ = new QMediaPlayer(this);
    output_ = new QAudioOutput(this);
    player_->setAudioOutput(output_);
    connect(player_, &QMediaPlayer::playbackStateChanged, this, &Progravach::isPlayingChanged);
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia || status == QMediaPlayer::InvalidMedia) emit zakincheno();
    });
    connect(player_, &QMediaPlayer::errorOccurred, this, [this] {
        player_->stop(); // a failed file may leave the player claiming to play
        emit zakincheno();
    });
}

Progravach::~Progravach() {
    if (player_) {
        player_->stop();
        player_->setSourceDevice(nullptr);
    }
}

bool Progravach::tseMp3(QIODevice& f) {
    const qint64 pochatok = f.pos();
    qint64 i = 0;
    QByteArray h;
    auto chytaty = [&](qint64 de, qint64 skilky) {
        if (!f.seek(pochatok + de)) return false;
        h = f.read(skilky);
        return h.size() == skilky;
    };
    auto bait = [&](qsizetype k) { return quint8(h[k]); };
    bool mp3 = false;
    // ID3v2 tags: "ID3", version, flags, a size of four 7-bit bytes, and a footer when flagged.
    // Real files carry one; a run of empty tags is no sound.
    for (int tegy = 0; tegy <= 8; ++tegy) {
        if (!chytaty(i, 10)) {
            mp3 = false;
            break;
        }
        if (h.startsWith("ID3")) {
            quint32 rozmir = 0;
            bool dobre = true;
            for (int k = 6; k < 10; ++k) {
                dobre = dobre && !(bait(k) & 0x80);
                rozmir = (rozmir << 7) | bait(k);
            }
            if (!dobre) break;
            i += 10 + qint64(rozmir) + ((bait(5) & 0x10) ? 10 : 0);
            continue;
        }
        // The frame header: 11 bits of sync, then a version, layer, bit rate and sample rate
        // that are not the reserved values.
        const quint8 b1 = bait(1), b2 = bait(2);
        mp3 = bait(0) == 0xFF && (b1 & 0xE0) == 0xE0 && ((b1 >> 3) & 3) != 1 && ((b1 >> 1) & 3) != 0 &&
              (b2 >> 4) != 15 && ((b2 >> 2) & 3) != 3;
        break;
    }
    f.seek(pochatok);
    return mp3;
}

std::unique_ptr<QFile> Progravach::vidkrytyDlyaGry(const QString& shlyakh) {
    auto fail = std::make_unique<QFile>(shlyakh);
    const QFileInfo info(shlyakh);
    if (!info.isFile() || info.size() > kMaxRozmir || !fail->open(QIODevice::ReadOnly) || !tseMp3(*fail))
        return nullptr;
    return fail;
}

bool Progravach::tseMp3(const QByteArray& bajty) {
    QBuffer b;
    b.setData(bajty);
    return b.open(QIODevice::ReadOnly) && tseMp3(b);
}

Progravach* Progravach::zGuchnistyu(QObject* parent) {
    auto* p = new Progravach(parent);
    p->setVolume(MyOpcii::gu4nist());
    return p;
}

void Progravach::efekt(const QString& shlyakh) {
    auto* p = zGuchnistyu();
    if (!p->chuty()) {
        emit zapyty().zapytano(p, shlyakh);
        p->ostannii_ = shlyakh;
        p->deleteLater();
        return;
    }
    static const bool prybyrannya = (qAddPostRoutine(prybratyEfekty), true);
    Q_UNUSED(prybyrannya);
    efekty().removeAll(nullptr);
    efekty().append(p);
    connect(p, &Progravach::zakincheno, p, &QObject::deleteLater);
    p->play(shlyakh); // not awaited: an effect plays to its end alongside everything else
}

ZapytyZvukiv& Progravach::zapyty() {
    static auto* z = new ZapytyZvukiv; // lives to the end of the process
    return *z;
}

QCoro::Task<void> Progravach::play(QString shlyakh) {
    ostannii_ = shlyakh;
    emit zapyty().zapytano(this, shlyakh);
    if (!player_) co_return;
    QPointer<Progravach> self(this); // a screen may close while its player stops
    co_await stop();
    if (!self) co_return;
    auto fail = vidkrytyDlyaGry(shlyakh);
    if (!fail) {
        emit zakincheno();
        co_return;
    }
    // The decoder reads the file through the device handed to it, never by a name: it then
    // opens no other file or address, whatever the bytes say.
    player_->setSourceDevice(fail.get(), QUrl::fromLocalFile(shlyakh));
    delete std::exchange(fail_, fail.release());
    fail_->setParent(this);
    player_->play();
    if (player_->playbackState() != QMediaPlayer::PlayingState) {
        co_await NextSignal(player_, &QMediaPlayer::playbackStateChanged, {}, kMaxOchikuvannya);
    }
}

void Progravach::pause() {
    if (player_) player_->pause();
}

void Progravach::resume() {
    if (player_ && player_->playbackState() == QMediaPlayer::PausedState) player_->play();
}

QCoro::Task<void> Progravach::stop() {
    if (!player_ || player_->playbackState() == QMediaPlayer::StoppedState) co_return;
    player_->stop();
    if (player_->playbackState() != QMediaPlayer::StoppedState) {
        co_await NextSignal(player_, &QMediaPlayer::playbackStateChanged, {}, kMaxOchikuvannya);
    }
}

void Progravach::setVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    if (output_) output_->setVolume(float(volume_));
}

bool Progravach::isPlaying() const {
    return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}
