// Feeds a content file to the player's loader and, for the variants it lets through, a scene
// to the scene preparation as the game screen would ask for it (and, for animation variants,
// to the animation template's parser). The input is the content file, optionally followed by
// a NUL byte and the scene's text. Never a crash, a hang or unbounded memory.
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

#include "gra/Scena.h"
#include "gra/GameContent.h"
#include "ui/ekrany/shablony/ekran_animacii/AnimationScene.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Scenes are built into pictures, and text in them needs the font database.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype nul = bytes.indexOf('\0');
    auto zmist = rozberyZmist(nul < 0 ? bytes : bytes.left(nul));
    if (!zmist) return 0;
    const QString scena = nul < 0 ? QString() : QString::fromUtf8(bytes.mid(nul + 1));
    int sceny = 0;
    for (const auto& tema : zmist.value()["topics"]) {
        (void)ryadokNazvy(tema);
        for (const auto& z : tema["tasks"]) {
            (void)idDlyaServisu(z);
            for (const auto& v : z["variants"]) {
                const QString shablon = shablonVariantu(z, v);
                (void)animaciya(z, v);
                if (nul < 0 || ++sceny > 4) continue;
                ZapytSceny zapyt;
                zapyt.animaciya = shablon.contains(QLatin1String("anim"));
                if (v.contains("scenario")) zapyt.scenario = tekst(v["scenario"]);
                zapyt.kartynka = true;
                auto dani = pidgotuiScenu(scena, zapyt);
                if (dani && zapyt.animaciya) (void)AnimationScene::parse(dani.value()->tekst);
                if (dani && dani.value()->svg) (void)dani.value()->svg->build();
            }
        }
    }
    return 0;
}
