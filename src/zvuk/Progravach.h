// Progravach: "player", the sound player (docs/glossary.md).
#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <memory>

class QMediaPlayer;
class QAudioOutput;
class QFile;
class QIODevice;

class Progravach;

/// Tells whoever watches the sounds the screens ask for (tests, diagnostics) of every request
/// to play, heard or not.
class ZapytyZvukiv : public QObject {
    Q_OBJECT
signals:
    void zapytano(Progravach* progravach, const QString& shlyakh);
};

/// Plays the MP3 files of an unpacked game package, one sound at a time per player.
///
/// The topics screen owns one player shared by its game screens (titles, instructions); the
/// game screen makes a fresh one for each effect sound. On a machine without an audio output
/// no platform player is made at all: every call then does nothing, and the pupil never sees
/// an error for a sound that cannot be heard.
class Progravach : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)

public:
    explicit Progravach(QObject* parent = nullptr);
    ~Progravach() override;

    /// A player at the stored volume ("gu4nist", 1.0 when unset), read now and kept.
    static Progravach* zGuchnistyu(QObject* parent = nullptr);
    /// Plays one effect sound on a fresh player that deletes itself when the sound ends
    /// (or at once when nothing can be heard); nobody keeps or stops it.
    static void efekt(const QString& shlyakh);

    /// Stops the current sound, then starts the file; completes once it plays or has failed.
    /// A missing or undecodable file is simply not heard, nor one that is no regular file, is
    /// larger than `kMaxRozmir` or is no MP3 by its content.
    QCoro::Task<void> play(QString shlyakh);
    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();
    /// Stops the current sound; completes when the player has stopped.
    QCoro::Task<void> stop();
    Q_INVOKABLE void setVolume(double volume);
    double volume() const { return volume_; }
    bool isPlaying() const;

    /// False when the machine has no audio output (or none was found when this was made).
    bool chuty() const { return player_ != nullptr; }
    /// The last file asked for ("" before the first); heard or not.
    const QString& ostanniiShlyakh() const { return ostannii_; }

    /// Every request to play, from every player of the process.
    static ZapytyZvukiv& zapyty();

    /// True when the bytes begin as an MP3 file does: an MPEG audio frame header, after any
    /// ID3v2 tags. Only such files reach the decoder, which would otherwise follow whatever
    /// the bytes are (a playlist naming other files, for one).
    static bool tseMp3(QIODevice& fail);
    /// The same for bytes in memory (the file's start, or all of it).
    static bool tseMp3(const QByteArray& bajty);
    /// The file opened for the decoder, when it is one to play: a regular file of at most
    /// `kMaxRozmir` bytes that is MP3 by its content. Null otherwise.
    static std::unique_ptr<QFile> vidkrytyDlyaGry(const QString& shlyakh);
    /// Largest sound file played.
    static constexpr qint64 kMaxRozmir = 64LL * 1024 * 1024;

signals:
    void isPlayingChanged();
    /// The sound came to its end, or could not be played.
    void zakincheno();

private:
    QMediaPlayer* player_ = nullptr;
    QAudioOutput* output_ = nullptr;
    QFile* fail_ = nullptr; ///< the file the player reads, opened and checked here
    double volume_ = 1.0;
    QString ostannii_;
};
