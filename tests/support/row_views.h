#pragma once
// A list the user moves through by rows, a grid, a list box or a tree, read as the screen shows it: its
// rows' texts, the row the keys are on and the rows it shows marked (selected).
#include "platform/flexgrid.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <optional>

class RowView {
public:
    explicit RowView(FlexGrid* g) : m_grid(g) {}
    explicit RowView(QListWidget* l) : m_list(l) {}
    explicit RowView(QTreeWidget* t) : m_tree(t) {}
    QWidget* widget() const
    {
        return m_grid ? static_cast<QWidget*>(m_grid) : m_list ? static_cast<QWidget*>(m_list) : m_tree.data();
    }
    bool alive() const { return widget() != nullptr; }
    int first() const { return m_grid ? m_grid->FixedRows() : 0; }
    int end() const { return m_grid ? m_grid->Rows() : m_list ? m_list->count() : int(nodes().size()); }
    int count() const { return end() - first(); }
    int current() const
    {
        return m_grid ? m_grid->Row() : m_list ? m_list->currentRow() : int(nodes().indexOf(m_tree->currentItem()));
    }
    // Clicks a row with the mouse, on its first column shown.
    bool click(int row) const
    {
        if (m_list) {
            m_list->scrollToItem(m_list->item(row));
            ui::mouseClick(m_list->viewport(), m_list->visualItemRect(m_list->item(row)).center());
            return true;
        }
        for (int c = m_grid->FixedCols(); c < m_grid->Cols(); ++c)
            if (m_grid->ColWidth(c) != 0 && m_grid->cellRect(row, c).width() > 4) {
                ui::clickCell(m_grid, row, c);
                return true;
            }
        return false;
    }
    // Clicks a row with the mouse and the keys `mods` held (Ctrl, Shift), on its first column shown.
    bool clickWith(int row, Qt::KeyboardModifiers mods) const
    {
        auto* view = qobject_cast<QAbstractItemView*>(widget());
        QRect at;
        if (m_list) {
            m_list->scrollToItem(m_list->item(row));
            at = m_list->visualItemRect(m_list->item(row));
        } else if (m_tree) {
            at = m_tree->visualItemRect(nodes().value(row));
        } else {
            for (int c = m_grid->FixedCols(); c < m_grid->Cols() && at.isEmpty(); ++c)
                if (m_grid->ColWidth(c) != 0 && m_grid->cellRect(row, c).width() > 4)
                    at = m_grid->cellRect(row, c);
        }
        if (!view || at.isEmpty())
            return false;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, at.center());
        QApplication::processEvents();
        return true;
    }
    // The rows drawn marked, in order.
    QList<int> marked() const
    {
        QSet<int> rows;
        if (m_grid) {
            for (const QModelIndex& i : m_grid->selectionModel()->selectedIndexes())
                rows << i.row() + m_grid->FixedRows();
        } else if (m_tree) {
            for (QTreeWidgetItem* i : m_tree->selectedItems())
                rows << int(nodes().indexOf(i));
        } else {
            for (QListWidgetItem* i : m_list->selectedItems())
                rows << m_list->row(i);
        }
        QList<int> out(rows.begin(), rows.end());
        std::sort(out.begin(), out.end());
        return out;
    }
    // A row's cells, the fixed columns and a column that only numbers the rows left out (the
    // numbers follow a deletion).
    QStringList cells(int row) const
    {
        if (m_tree) {
            QStringList out;
            QTreeWidgetItem* node = nodes().value(row);
            for (int c = 0; node && c < node->columnCount(); ++c)
                out << node->text(c).trimmed();
            return out;
        }
        if (m_list)   // a list box's item: its words
            return m_list->item(row)->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
        QStringList out;
        for (int c = m_grid->FixedCols(); c < m_grid->Cols(); ++c)
            if (!numbersRows(c))
                out << m_grid->TextMatrix(row, c).trimmed();
        return out;
    }
    QString text(int row) const { return m_list ? m_list->item(row)->text() : cells(row).join('|'); }
    QStringList texts() const
    {
        QStringList out;
        for (int r = first(); r < end(); ++r)
            out << text(r);
        return out;
    }
    // The texts of a row that tell it from the others (a cell text no other row holds).
    QStringList ownTexts(int row) const
    {
        QStringList out;
        const QStringList mine = cells(row);
        for (const QString& t : mine) {
            if (t.size() < 2)
                continue;
            bool elsewhere = false;
            for (int r = first(); r < end() && !elsewhere; ++r)
                elsewhere = r != row && cells(r).contains(t);
            if (!elsewhere)
                out << t;
        }
        return out;
    }

private:
    // A tree's nodes as it shows them, top to bottom (those under a closed branch left out).
    QList<QTreeWidgetItem*> nodes() const
    {
        QList<QTreeWidgetItem*> out;
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
            bool shown = !(*it)->isHidden();
            for (QTreeWidgetItem* p = (*it)->parent(); p && shown; p = p->parent())
                shown = p->isExpanded();
            if (shown)
                out << *it;
        }
        return out;
    }
    // Judged once, on the rows first read, so that a row reads the same before and after a press.
    bool numbersRows(int col) const
    {
        if (!m_numberCols) {
            m_numberCols = QSet<int>();
            for (int c = m_grid->FixedCols(); c < m_grid->Cols(); ++c)
                if (numbersRowsNow(c))
                    m_numberCols->insert(c);
        }
        return m_numberCols->contains(col);
    }
    bool numbersRowsNow(int col) const
    {
        if (m_grid->Rows() - m_grid->FixedRows() < 2)
            return false;
        for (int r = m_grid->FixedRows(); r < m_grid->Rows(); ++r)
            if (m_grid->TextMatrix(r, col).trimmed() != QString::number(r - m_grid->FixedRows() + 1))
                return false;
        return true;
    }
    QPointer<FlexGrid> m_grid;
    QPointer<QListWidget> m_list;
    QPointer<QTreeWidget> m_tree;
    mutable std::optional<QSet<int>> m_numberCols;
};

// The rows of `before` that are not in `after` as they were (deleted or changed), counted.
inline QStringList rowsGone(QStringList before, const QStringList& after)
{
    for (const QString& t : after)
        before.removeOne(t);
    return before;
}
