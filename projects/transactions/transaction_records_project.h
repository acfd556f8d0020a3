#pragma once
// The open project of the panel as the record pages act on it, and the set-up their lists share.
#include "platform/flexgrid.h"
#include "projects/transactions/transaction_record.h"
#include "projects/transactions/transaction_records_store.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>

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

// A cell's editor whose typing shows in the cell at once (the editor commits it into the line
// on Enter, Tab or leaving); Esc gives the cell up: it shows what `kept` says the line holds as
// the editor closes.
class TypingInCell : public QObject {
public:
    TypingInCell(GridCellEditor* cell, QLineEdit* editor, std::function<QString(int row, int col)> kept)
        : QObject(editor), m_cell(cell), m_kept(std::move(kept))
    {
        QObject::connect(editor, &QLineEdit::textEdited, this, [this](const QString& t) {
            if (m_cell->isOpen())
                grid()->setTextMatrix(m_cell->row(), m_cell->col(), t);
        });
        // Looked at before the cell's editor closes on the key.
        editor->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && m_cell->isOpen())
            grid()->setTextMatrix(m_cell->row(), m_cell->col(), m_kept(m_cell->row(), m_cell->col()));
        return false;
    }

private:
    FlexGrid* grid() const { return static_cast<FlexGrid*>(m_cell->parent()); }
    GridCellEditor* m_cell;
    std::function<QString(int, int)> m_kept;
};

}
