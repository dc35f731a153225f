// FailyPaketa: "package files", how the player finds and reads the files a package names.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/Result.h"

/// Largest content file: real ones are a few hundred kB.
constexpr qint64 kMaxZmistu = 16LL * 1024 * 1024;
/// Largest picture (topic icon, button) and largest sound a package may bring.
constexpr qint64 kMaxKartynky = 16LL * 1024 * 1024;
constexpr qint64 kMaxZvuku = 64LL * 1024 * 1024;
/// Largest scene file; the installer holds scene entries to the same size.
constexpr qint64 kMaxScenyFaila = 64LL * 1024 * 1024;

/// Bounds on what a content file may hold; far above any real collection (tens of topics,
/// tens of tasks, a handful of variants), low enough that the topics screen stays quick.
constexpr std::size_t kMaxTem = 500;
constexpr std::size_t kMaxZada4 = 500;
constexpr std::size_t kMaxVariantiv = 500;
/// The topics screen builds a card entry per task at once: all tasks of a collection together.
constexpr std::size_t kMaxZada4Usogo = 5000;
/// Deepest nesting of arrays and objects in a content file (real ones nest five deep).
constexpr int kMaxGlybynyJson = 64;
/// Deepest nesting of elements in a scene (real ones nest a dozen deep).
constexpr int kMaxGlybynySceny = 512;
/// Most top-level elements (objects) a scene may hold: real ones hold tens, and every object
/// is looked up by the engine each time the picture is built, which is after every move.
constexpr std::size_t kMaxObjektivSceny = 2000;

/// The file a package names, `vidnosnyi` joined to the materials folder as the player joins
/// every path ("/html_file/z1.svg"), with "." and ".." resolved: the path when it lies inside
/// the materials folder, also once links are followed; none when it leads out. A file that
/// does not exist keeps its path (it is missing there).
std::optional<QString> shlyakhUPaketi(const QString& materialy, const QString& vidnosnyi);

/// Reads a package file whole: fails unless it is a regular file (never a device, a pipe or
/// a folder) of at most `maxBytes` bytes.
Result<QByteArray> prochytatyFail(const QString& shlyakh, qint64 maxBytes);

/// `shlyakhUPaketi` and `prochytatyFail` in one: the error names the path as the package wrote it.
Result<QByteArray> prochytatyFailPaketa(const QString& materialy, const QString& vidnosnyi, qint64 maxBytes);

/// The sound a name from the package stands for (materials, "/storage/audio/", name, "_ukr.mp3"),
/// as `shlyakhUPaketi` finds it.
std::optional<QString> zvukUPaketi(const QString& materialy, const QString& imya);
