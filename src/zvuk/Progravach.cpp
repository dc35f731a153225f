// Progravach: "player", the sound player (docs/glossary.md).
#include "Progravach.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <chrono>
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
    if (player_) player_->stop();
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
    if (!QFileInfo::exists(shlyakh)) {
        emit zakincheno();
        co_return;
    }
    player_->setSource(QUrl::fromLocalFile(shlyakh));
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
