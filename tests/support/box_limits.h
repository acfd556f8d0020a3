#pragma once
// The boxes of a window a user can type stored text into and that are held to no column: a box
// with neither its column's limit nor the mark of a box held to none (a search box, a cell editor
// that takes each cell's limit), and the text cells of its editable grids without a column.
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/input_limits.h"
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <functional>

namespace boxlimits {

// The caption a user reads next to a box: the label laid out before it, else the group's title.
inline QString captionOf(const QWidget* box)
{
    const QWidget* w = box;
    if (auto* combo = qobject_cast<const QComboBox*>(box->parentWidget()))
        w = combo;
    const QWidget* parent = w->parentWidget();
    if (!parent || !parent->layout())
        return QString();
    QString caption;
    std::function<bool(QLayout*)> walk = [&](QLayout* layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (item->widget() == w)
                return true;
            if (auto* label = qobject_cast<QLabel*>(item->widget()))
                caption = label->text();
            if (item->layout() && walk(item->layout()))
                return true;
        }
        return false;
    };
    return walk(parent->layout()) ? caption : QString();
}

inline QString describe(const QWidget* box)
{
    QStringList path;
    for (const QWidget* w = box; w; w = w->parentWidget()) {
        path.prepend(w->objectName().isEmpty() ? QString::fromUtf8(w->metaObject()->className()) : w->objectName());
        if (w->isWindow())
            break;
    }
    return path.join('/') + " \"" + captionOf(box) + "\"";
}

inline bool typedInto(const QWidget* box)
{
    if (auto* line = qobject_cast<const QLineEdit*>(box))
        return !line->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(line->parentWidget());
    auto* text = qobject_cast<const QPlainTextEdit*>(box);
    return text && !text->isReadOnly();
}

// Boxes of `root` a user can type into with neither a column's limit nor the mark, held to a
// column without the field's name, or of several lines over a column of one line; and text cells
// of its editable grids held to no column.
inline QStringList unlimitedBoxes(const QWidget* root)
{
    QStringList out;
    for (const FlexGrid* grid : root->findChildren<FlexGrid*>())
        for (const QObject* o : grid->children())
            if (auto* kit = dynamic_cast<const GridEditKit*>(o))
                for (int c = 0; c < grid->Cols(); ++c)
                    if (const GridColumn* col = kit->column(c); col && col->kind == CellKind::Text && !kit->storesText(c))
                        out << describe(grid) + " cell \"" + grid->TextMatrix(0, c).trimmed() + "\"";
    QList<QWidget*> boxes;
    for (QLineEdit* b : root->findChildren<QLineEdit*>())
        boxes << b;
    for (QPlainTextEdit* b : root->findChildren<QPlainTextEdit*>())
        boxes << b;
    for (QWidget* b : boxes) {
        if (!typedInto(b))
            continue;
        if (!hasColumnLimit(b) && !holdsNoColumn(b))
            out << describe(b);
        // Held to a column: its messages name the field, and a box of several lines fills a
        // column that keeps them.
        else if ((!boxColumn(b).isEmpty() || boxLimit(b) > 0) && boxFieldName(b).isEmpty())
            out << describe(b) + " names no field";
        else if (const QString column = boxColumn(b); qobject_cast<const QPlainTextEdit*>(b) && !column.isEmpty()
                 && !columnHoldsLines(column.section('.', 0, 0), column.section('.', 1)))
            out << describe(b) + " fills " + column + ", a column of one line";
    }
    return out;
}
}
