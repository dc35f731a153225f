// SharedPictures: the pictures all game screens share.
#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>

#include "core/Result.h"
#include "gra/GameContent.h"
#include "render/ScalableImage.h"

class QQmlEngine;

/// A picture shared by the screens: a built picture of the vector engine (null until loaded).
using SpilnaKartynka = tv::ScalableImagePtr;

/// The three homework pictures loaded at start-up.
struct Domiky {
    SpilnaKartynka domik;
    SpilnaKartynka domikGreen;
    SpilnaKartynka domikPusto;
};

/// The process-wide homework pictures (empty until start-up loads them).
Domiky& domiky();

/// Loads one built-in picture ("assets/domik.svg"); null when it is missing or unreadable.
QCoro::Task<SpilnaKartynka> zavantazhKartynku(QString asset);

/// The pictures every game screen of a collection shares, loaded anew by the loader each time
/// a topics screen opens (the homework houses are loaded at start-up instead).
struct SharedPictures {
    tv::ScalableImagePtr pyka, pomi4nyk1, pomi4nyk2, fon, fonNazad, pomi4nikVelik;
    IkonList ikonTeoria, ikonPraktika;
    /// The task strip's background, painted once so that the strip costs no vector work.
    QImage polosaIkonok;
};

/// The process-wide shared pictures (empty until a topics screen has loaded them).
SharedPictures& spilniKartynky();

/// Lets the engine's pages show the strip bitmap as "image://tovika/polosaIkonok".
void zareiestruvatyKartynky(QQmlEngine* engine);

/// Loads the shared pictures in their order, then the icon lists (a broken list is dropped),
/// then the strip picture. Never fails: a picture that does not load stays null.
QCoro::Task<void> loadSharedPictures();

/// One icon list: a run of svg documents with no common root, one picture per document.
Result<IkonList> z4ytatyIkony(const QString& tekst);

/// Paints "assets/polosaIkonok.svg" into a bitmap of its own size (whole pixels, rounded
/// down); a null image when the asset is missing or unreadable.
QCoro::Task<QImage> daiSvgAsset();

/// The list the task icon lookup uses for a key ("ikonTeoria", else the practice list).
std::shared_ptr<const IkonList> daiIkonku(const QString& klyuch);

/// The task's icon for its mark (1 when not done): the theory list for templates whose name
/// contains "anim", else the practice list; a mark beyond the list shows entry 2. The list is
/// kept in the layout map on first use, so every task shows the same picture objects.
tv::ScalableImagePtr ikonka(int ocinka, const QString& shablon, EkranGryUI& ui);
