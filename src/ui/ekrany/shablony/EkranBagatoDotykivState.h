// EkranBagatoDotykivState: "several-touches screen", its rules (docs/glossary.md).
#pragma once

#include <QStringList>
#include <vector>

#include "ui/ekrany/shablony/TemplateState.h"

/// Several touches: the pupil touches, one after another, every right object of one group.
/// The first right object touched fixes the group; when all of the group are touched they
/// leave the scene and the group's "end" objects appear.
class EkranBagatoDotykivState : public TemplateState {
    Q_OBJECT
    QML_ELEMENT
    /// The group in progress ("" for none).
    Q_PROPERTY(QString potochnaGrupa READ potochnaGrupa NOTIFY postupChanged)
    /// The objects touched in the group in progress, in the order touched.
    Q_PROPERTY(QStringList dotknuti READ dotknuti NOTIFY postupChanged)

public:
    explicit EkranBagatoDotykivState(QObject* parent = nullptr) : TemplateState(parent) {}

    QString potochnaGrupa() const { return potochnaGrupa_.value_or(QString()); }
    QStringList dotknuti() const;

    void pykaTransEnd() override;

signals:
    void postupChanged();

protected:
    void z4ytaty() override;
    void sudyty(const QStringList& hits) override;
    pugi::xml_node tsilPidkazky() override;
    void pidkazkaZarakhovana() override { pidkazka_ = true; }

private:
    struct Dotyk {
        QString id;
        tv::SvgGroup* pid = nullptr; // its under-object, shown; null when the scene has none
    };
    /// A right object that can still be touched: right, active, not touched yet.
    bool shcheDotykaietsia(pugi::xml_node el) const;
    void zavershytyGrupu(const QString& targetId);
    void pryibraty(const QString& id);

    std::optional<QString> potochnaGrupa_;
    std::vector<Dotyk> pokazani_;
    bool pidkazka_ = false;
};
