#pragma once
// The open project of the panel as the record pages act on it, and the set-up their lists share.
#include "platform/flexgrid.h"
#include "projects/transactions/transaction_record.h"
#include "projects/transactions/transaction_records_store.h"

namespace projects::records {

inline Project projectOf(const transactions::ProjectRecord& r)
{
    return {r.id,       r.number,   r.name,   r.address, r.builder,
            r.category, r.office,   r.dept,   r.started.isValid() ? r.started.toString("yyyy-MM-dd") : QString()};
}

// A list with one header row: its captions and column widths in twips (0 hides a key column).
inline void setColumns(FlexGrid* grid, const QStringList& headers, const QList<int>& widths)
{
    grid->setCols(int(headers.size()));
    grid->setRows(1);
    grid->setFixedRows(1);
    for (int c = 0; c < headers.size(); ++c) {
        grid->setTextMatrix(0, c, headers[c]);
        grid->setColWidth(c, widths.value(c));
    }
}

}
