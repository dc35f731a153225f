// Shablony: "templates", the exercise templates built so far (docs/glossary.md).
#include "ui/ekrany/shablony/Shablony.h"

#include <QUrl>

#include "gra/TemplateRegistry.h"

void zareiestruvatyShablony(TemplateRegistry& reyestr) {
    reyestr.zareiestruvaty(QStringLiteral("Shablon_0_anim"), QUrl(QStringLiteral("qrc:/Tovika/EkranAnimacii.qml")));
    reyestr.zareiestruvaty(QStringLiteral("Shablon_1_vubor_pravilnogo"),
                           QUrl(QStringLiteral("qrc:/Tovika/EkranVybirPravilno.qml")));
    // Sorting and arranging are one page; it tells them apart by the name the game screen gives.
    for (const char* nazva : {"Shablon_2_drag_and_drop", "Shablon_5_drag_and_drop"})
        reyestr.zareiestruvaty(QString::fromLatin1(nazva), QUrl(QStringLiteral("qrc:/Tovika/EkranTyagnyKydai.qml")));
    reyestr.zareiestruvaty(QStringLiteral("Shablon_3_multitach"),
                           QUrl(QStringLiteral("qrc:/Tovika/EkranBagatoDotykiv.qml")));
}
