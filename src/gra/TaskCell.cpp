// TaskCell: what one task shows in the topics list and in the game screen's strip.
#include "gra/TaskCell.h"

#include "core/ResultsTable.h"
#include "gra/SharedPictures.h"
#include "gra/GameContent.h"
#include "quick/ScalableImageValue.h"

TaskCell taskCell(const QString& kod, const nlohmann::ordered_json& zada4a, int nomer, EkranGryUI& ui) {
    TaskCell cell;
    // The task must carry a numeric "id": get throws for a string. The digits then form part of
    // both lookup keys below.
    const QString id = QString::number(zada4a["id"].get<long long>());
    // With nothing stored the mark is 1, which ikonka uses as the index of the icon and which
    // keeps a homework task's house at its plain picture, since 1 < 2.
    cell.mark = opcii_getInt(klyu4(kod, id)).value_or(1);
    cell.homework = opcii_getInt(homeworkKey(kod, id)).has_value();
    cell.fields[QStringLiteral("ikonka")] =
        QVariant::fromValue(tv::ScalableImageValue(ikonka(cell.mark, tekst(zada4a["master_template_name"]), ui)));
    cell.fields[QStringLiteral("nomer")] = nomer;
    cell.fields[QStringLiteral("ocinka")] = cell.mark;
    tv::ScalableImageValue domik;
    if (cell.homework) domik = cell.mark < 2 ? domiky().domik : domiky().domikGreen;
    cell.fields[QStringLiteral("domik")] = QVariant::fromValue(domik);
    return cell;
}
