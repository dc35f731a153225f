// EkranVybirPravilnoState: "choose-the-right-one screen", its rules (docs/glossary.md).
#pragma once

#include "ui/ekrany/shablony/TemplateState.h"

/// Choose the right one: the pupil taps the right objects of the scene; each one chosen
/// shows its under-object, a wrong one is an error, and the variant is done when every right
/// object is chosen. A step list can fix the order by groups.
class EkranVybirPravilnoState : public TemplateState {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit EkranVybirPravilnoState(QObject* parent = nullptr) : TemplateState(parent) {}

protected:
    void z4ytaty() override;
    void sudyty(const QStringList& hits) override;
    pugi::xml_node tsilPidkazky() override;

private:
    /// A right object the pupil can still choose: right, active and not chosen yet.
    bool shcheVybyraietsia(pugi::xml_node el) const;
    void vidkynutyNezdiisnenniKroky();
};
