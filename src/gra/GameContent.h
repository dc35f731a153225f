// GameContent: the content loader.
#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointF>
#include <QString>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/Result.h"
#include "load/ScalableImageSource.h"
#include "render/ScalableImage.h"

/// The pictures of one icon list: entry i is the icon of a task whose mark is i.
using IkonList = std::vector<tv::ScalableImagePtr>;

/// The layout map (`ekranGryUI`): fixed positions on the 1366 by 768 game canvas and the
/// button pictures, built once by the loader and shared by the topics screen and every game
/// screen of the collection.
struct EkranGryUI {
    QString directory;   ///< the materials directory
    QString kodZbirnyka; ///< the collection code in decimal
    QPointF exitButtonCoordinates;
    tv::SISourcePtr buttonExit; ///< null when the package names no exit button
    QPointF repeatButtonCoordinates{0.0, 216.0};
    tv::SISourcePtr buttonRepeat;
    QPointF nextButtonCoordinates{1228.0, 216.0};
    tv::SISourcePtr buttonNext;
    QPointF prizeBgCoordinates{114.0, 357.0};
    tv::SISourcePtr prizeBg;
    QPointF prizeCoordinates{247.0, 463.0};
    /// Set by the game screen at each task start.
    tv::SISourcePtr taskHelper;
    QPointF taskHelperCoordinates;
    /// Filled on first use by the task icon lookup.
    std::shared_ptr<const IkonList> ikonTeoria, ikonPraktyka;
};

/// One loaded collection: the decoded content (topics and tasks sorted in place), the
/// topics' pictures in sorted order, and the layout map. Game screens change the content's
/// variants ("audio_ukr" copied into "html"), and those changes stay.
struct Gra {
    nlohmann::ordered_json zmist;
    std::vector<tv::SISourcePtr> kartynkyTem;
    EkranGryUI ui;
};

/// The materials directory of collection `kod` under the cache directory.
QString katalogMaterialiv(const QString& cacheDir, const QString& kod);

/// A position text ("1228,216") as a point: the pieces at "," are numbers taken in pairs and
/// the first pair counts, x from its first number and y from its last ("5" gives (5, 5)).
Result<QPointF> z4ytatuKoordynaty(const nlohmann::ordered_json& tekst);

/// Checks every key the player reads (naming the key and its topic and task when one is
/// missing or of the wrong type) and sorts topics by number and each topic's tasks by
/// "number", in place.
Result<void> perevirZmist(nlohmann::ordered_json& zmist);

/// Decodes, checks and sorts a content file's bytes.
Result<nlohmann::ordered_json> rozberyZmist(const QByteArray& bajty);

/// Reads the content file of the materials directory (inside the package, a regular file of
/// bounded size), decodes, checks and sorts it, and builds the topics' picture sources and the
/// package's part of the layout map. Runs on any thread.
Result<std::shared_ptr<Gra>> zibratyGru(const QString& directory, const QString& kod);

/// Reads the content file of the materials directory on a worker, then builds the topics'
/// picture sources and the layout map. Pictures themselves load later, where they are shown.
QCoro::Task<Result<std::shared_ptr<Gra>>> z4ytatyZmist(QString directory, QString kod);

/// The topic's number: the piece of "name" after the first "_" (checked by the loader).
int nomerTemy(const nlohmann::ordered_json& tema);
/// The title line of the game screen: number, ". ", title ("3. Shapes").
QString ryadokNazvy(const nlohmann::ordered_json& tema);
/// The file of a sound name in a package: "storage/audio/<name>_ukr.mp3", relative to its
/// materials directory.
QString soundFile(const QString& name);
/// A JSON string as text ("" for anything else).
QString tekst(const nlohmann::ordered_json& v);
/// A variant's label as text (labels may be written as numbers).
QString nomerVariantu(const nlohmann::ordered_json& variant);
/// True when the task's variants are steps of groups (the first label contains ".").
bool krokyGrup(const nlohmann::ordered_json& zada4a);
/// The template that plays the variant: the third piece of a dotted label ("1.2.Shablon_3_multitach")
/// when it names one, else the task's "master_template_name". The player and the package
/// checker both decide by this, so that the checker plays what the pupil will see.
QString shablonVariantu(const nlohmann::ordered_json& zada4a, const nlohmann::ordered_json& variant);
/// The task's id as the service takes it (1 to 18 decimal digits); none for an id it would
/// refuse (negative, or too large). Marks of such tasks are kept on this machine only.
std::optional<QString> idDlyaServisu(const nlohmann::ordered_json& zada4a);
/// True for a variant played by the animation template.
bool animaciya(const nlohmann::ordered_json& zada4a, const nlohmann::ordered_json& variant);
