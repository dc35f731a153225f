// The QML types of the layers below the QML module. Those layers hold plain C++ (Qt 6.4 backs
// a QML module with a single library), so the shell registers their types here, under the
// names the pages use.
#pragma once

#include <QtQml/qqmlregistration.h>

#include "gra/Scena.h"
#include "quick/ExportedIDLookupObject.h"
#include "quick/ScalableImageValue.h"
#include "quick/ScalableImageWidget.h"
#include "ui/ekrany/shablony/EkranBagatoDotykivState.h"
#include "ui/ekrany/shablony/EkranVybirPravilnoState.h"
#include "ui/ekrany/shablony/TemplateState.h"
#include "ui/ekrany/shablony/ekran_animacii/ObjectAnimacii.h"
#include "ui/ekrany/shablony/ekran_tyagny_kydai/EkranTyagnyKydaiState.h"

struct ScalableImageValueQml {
    Q_GADGET
    QML_FOREIGN(tv::ScalableImageValue)
    QML_VALUE_TYPE(scalableImage)
};

struct ScalableImageSourceValueQml {
    Q_GADGET
    QML_FOREIGN(tv::ScalableImageSourceValue)
    QML_VALUE_TYPE(scalableImageSource)
};

struct ScalableImageWidgetQml {
    Q_GADGET
    QML_FOREIGN(tv::ScalableImageWidget)
    QML_NAMED_ELEMENT(ScalableImageWidget)
};

struct ExportedIDLookupQml {
    Q_GADGET
    QML_FOREIGN(tv::ExportedIDLookupObject)
    QML_NAMED_ELEMENT(ExportedIDLookup)
};

struct ScenaQml {
    Q_GADGET
    QML_FOREIGN(Scena)
    QML_NAMED_ELEMENT(Scena)
    QML_UNCREATABLE("Scenes are made by the game screen")
};

struct ShablonStateQml {
    Q_GADGET
    QML_FOREIGN(TemplateState)
    QML_ANONYMOUS
};

struct EkranVybirPravilnoStateQml {
    Q_GADGET
    QML_FOREIGN(EkranVybirPravilnoState)
    QML_NAMED_ELEMENT(EkranVybirPravilnoState)
};

struct EkranBagatoDotykivStateQml {
    Q_GADGET
    QML_FOREIGN(EkranBagatoDotykivState)
    QML_NAMED_ELEMENT(EkranBagatoDotykivState)
};

struct EkranTyagnyKydaiStateQml {
    Q_GADGET
    QML_FOREIGN(EkranTyagnyKydaiState)
    QML_NAMED_ELEMENT(EkranTyagnyKydaiState)
};

struct ObjectAnimaciiQml {
    Q_GADGET
    QML_FOREIGN(ObjectAnimacii)
    QML_NAMED_ELEMENT(ObjectAnimacii)
    QML_UNCREATABLE("Objects are made by the animation template")
};
