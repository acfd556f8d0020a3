#pragma once
// A list of typed rows whose stored times may be no real date ("2026-12-32", written by another
// program): such a cell shows empty and the stored text on hover. The rows carry
// `ImpossibleTimes impossibleTimes`.
#include "app/text_values.h"
#include "repair/row_grid.h"

template <class Row>
class StoredTimeGrid : public RowGrid<Row> {
public:
    StoredTimeGrid() = default;
    // `times`: the grid columns that show stored times, with their stored columns.
    StoredTimeGrid(FlexGrid* grid, const typename RowGrid<Row>::Columns& columns, QList<StoredTimeCell> times,
                   const ListLook& look = {})
        : RowGrid<Row>(grid, columns, look), m_times(std::move(times))
    {
    }

protected:
    void decorate(int gridRow, const Row& r) override { tipStoredTimes(this->m_grid, gridRow, r.impossibleTimes, m_times); }

private:
    QList<StoredTimeCell> m_times;
};
