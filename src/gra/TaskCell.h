// TaskCell: what one task shows in the topics list and in the game screen's strip.
#pragma once

#include <QString>
#include <QVariantMap>
#include <nlohmann/json.hpp>

struct EkranGryUI;

/// One task's cell, built the same way for the topics list and the game screen's strip.
struct TaskCell {
    /// "ikonka": the icon for the stored mark; "nomer": the number given; "ocinka": the
    /// stored mark (a screen reader says it); "domik": the
    /// homework house (none unless the task is homework; green once it has a mark of 2 or more).
    QVariantMap fields;
    int mark = 1;          ///< the stored mark, 1 while the task has none
    bool homework = false; ///< the task is homework
};

/// The cell of task `zada4a` of collection `kod`, numbered `nomer`.
TaskCell taskCell(const QString& kod, const nlohmann::ordered_json& zada4a, int nomer, EkranGryUI& ui);
