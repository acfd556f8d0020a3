/*
 * Prepares a grid's columns from a table of headers and reads the stored questionnaire, turning a
 * database error into a report and an empty optional.
 */
#include "repair/followup/followup_grid.h"
#include "app/db_errors.h"
#include "platform/db.h"

namespace followupgrid {

void setHeaders(FlexGrid* grid, const Header* headers, int count)
{
    grid->setCols(count);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    grid->setRows(1);
    for (int c = 0; c < count; ++c) {
        const QString h = QString::fromUtf8(headers[c].text);
        grid->setTextMatrix(0, c, h);
        grid->setColAlignment(c, headers[c].align);
        grid->setFixedAlignment(c, flexAlignCenterCenter);
        // An empty header with blanks stays visible. Four blanks are measured as "0000" after the
        // text, and 180 twips are added as padding.
        const bool hidden = h.isEmpty() && headers[c].blanks == 0;
        grid->setColWidth(c, hidden ? 0 : grid->textWidthTwips(h + QString(headers[c].blanks, '0')) + 180);
    }
}

std::optional<QList<questionnaire::Question>> readQuestionnaire()
{
    try {
        return questionnaire::load(gConn);
    } catch (const DbError& e) {
        reportDbError(e);
        return std::nullopt;
    }
}

}
