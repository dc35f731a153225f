// StepList: the step list of a variant.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

/// The step list of a variant: the order in which right moves must come. A step "g" plus a
/// group character lets through only a right move on an object of that group.
class StepList {
public:
    StepList() = default;
    explicit StepList(std::optional<QStringList> kroky) : kroky_(std::move(kroky)) {}

    /// Whether a right move on an object of `grupa` is in turn. Without a list, and once
    /// the list is used up, every right move is.
    bool dozvoleno(const QString& grupa) const;
    /// Removes the step a right move has just taken.
    void vykonano();
    /// The group the first step names: none without a list or once it is used up, and an
    /// empty text for a step that names no group (no move can take it).
    std::optional<QString> nastupnaGrupa() const;
    /// Drops leading steps that no remaining move can take (`mozhlyva` tells whether some
    /// right object of a group is still to be chosen), so that a scene whose scenario names a
    /// group it lacks can still be finished. Returns the dropped steps.
    QStringList vidkynutyNezdiisnenni(const std::function<bool(const QString&)>& mozhlyva);

    bool isNull() const { return !kroky_; }
    const std::optional<QStringList>& spysok() const { return kroky_; }

private:
    std::optional<QStringList> kroky_;
};
