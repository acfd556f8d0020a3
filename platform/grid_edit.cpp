#include "platform/grid_edit.h"
#include "platform/input_limits.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace gridedit {

QDate parseDate(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

bool parseNumber(const QString& text, double* value)
{
    static const QRegularExpression re(QStringLiteral("^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch())
        return false;
    if (value)
        *value = t.toDouble();
    return true;
}

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

QColor cellTextColor(const FlexGrid* grid, int row, int col)
{
    const QAbstractItemModel* m = grid->model();
    const QVariant v = m->data(m->index(row - grid->FixedRows(), col - grid->FixedCols()), Qt::ForegroundRole);
    return v.canConvert<QColor>() ? v.value<QColor>() : QColor();
}

}

namespace {
// What the user typed into a date editor's sections. The editor drops a digit that would make an
// impossible date (the 30th of February, a 13th month) and shows the date without it; the cell
// then gets what was typed, so that the save refuses it with the column's date message instead of
// storing the date the editor made of it.
class TypedDate : public QObject {
public:
    TypedDate(FlexGrid* grid, QDateEdit* box, GridCellEditor* editor) : QObject(box), m_grid(grid), m_box(box), m_editor(editor)
    {
        box->installEventFilter(this);
        connect(editor, &GridCellEditor::committed, this, [this](int row, int col, const QString&) {
            if (const QString typed = typedText(); !typed.isEmpty())
                m_grid->setTextMatrix(row, col, typed);
            forget();
        });
    }

    // The editor's text with each section the user typed otherwise than it shows; empty when the
    // editor shows what was typed.
    QString typedText() const
    {
        // A whole date typed: the cell holds it as typed when the editor shows another.
        static const QRegularExpression whole(QStringLiteral("^\\d{4}([-/.])\\d{1,2}\\1\\d{1,2}$"));
        if (whole.match(m_keys).hasMatch())
            return gridedit::parseDate(m_keys) == m_box->date() ? QString() : m_keys;
        if (m_typed.isEmpty())
            return {};
        const QString shown = m_box->text();
        static const QRegularExpression digits(QStringLiteral("\\d+"));
        QString out;
        int from = 0, section = 0;
        bool differs = false;
        for (auto it = digits.globalMatch(shown); it.hasNext(); ++section) {
            const auto m = it.next();
            out += shown.mid(from, m.capturedStart() - from);
            const QString typed = m_typed.value(section);
            const bool other = !typed.isEmpty() && typed.toLongLong() != m.captured().toLongLong();
            out += other ? typed : m.captured();
            differs = differs || other;
            from = m.capturedEnd();
        }
        return differs ? out + shown.mid(from) : QString();
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !m_editor->isOpen())
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        const QPair<int, int> cell(m_editor->row(), m_editor->col());
        if (cell != m_cell) {
            forget();
            m_cell = cell;
        }
        const int section = m_box->currentSectionIndex();
        if (k->text().size() == 1 && k->text()[0].isPrint())
            m_keys += k->text();
        else if (k->key() == Qt::Key_Backspace)
            m_keys.chop(1);
        if (k->text().size() == 1 && k->text()[0].isDigit()) {
            if (section != m_section)
                m_typed.remove(section);
            m_section = section;
            m_typed[section] += k->text();
        } else if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) {
            m_typed.remove(section);
            if (k->key() == Qt::Key_Delete)
                m_keys.clear();
        } else if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp
                   || k->key() == Qt::Key_PageDown) {
            forget();   // stepped: the editor's date is the one chosen
        }
        return false;
    }

public:
    void forgetTyping() { forget(); }

private:
    void forget()
    {
        m_keys.clear();
        m_typed.clear();
        m_section = -1;
    }
    FlexGrid* m_grid;
    QDateEdit* m_box;
    GridCellEditor* m_editor;
    QPair<int, int> m_cell{-1, -1};
    int m_section = -1;
    QString m_keys;                // every key typed since the editor opened over the cell
    QHash<int, QString> m_typed;   // section -> digits typed into it since the user entered it
};
}

GridEditKit::GridEditKit(FlexGrid* grid, QList<GridColumn> columns)
    : QObject(grid), m_grid(grid), m_columns(std::move(columns))
{
}

void GridEditKit::setTextEditor(QLineEdit* box)
{
    m_text = new GridCellEditor(m_grid, box);
    dropControlChars(box);
}

void GridEditKit::storeIn(int col, const QString& table, const QString& column) { m_stored.insert(col, {table, column}); }

void GridEditKit::setDateEditor(QDateEdit* box)
{
    m_dateBox = box;
    m_date = new GridCellEditor(m_grid, box);
    auto* typed = new TypedDate(m_grid, box, m_date);
    // The cell follows the picker as it changes, as a user sees it.
    connect(box, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (m_date->isOpen())
            m_grid->setTextMatrix(m_date->row(), m_date->col(), gridedit::dateText(d));
    });
    // A date picked on the calendar is the date chosen, whatever was typed before.
    if (QCalendarWidget* calendar = box->calendarWidget())
        connect(calendar, &QCalendarWidget::clicked, typed, [typed] { typed->forgetTyping(); });
}

const GridColumn* GridEditKit::column(int col) const
{
    for (const GridColumn& c : m_columns)
        if (c.col == col)
            return &c;
    return nullptr;
}

CellKind GridEditKit::editingKind() const
{
    for (GridCellEditor* e : {m_text, m_date})
        if (e && e->isOpen())
            if (const GridColumn* c = column(e->col()))
                return c->kind;
    return CellKind::Fixed;
}

bool GridEditKit::edit(int row, int col)
{
    const GridColumn* c = column(col);
    if (!c)
        return false;
    switch (c->kind) {
    case CellKind::Text:
    case CellKind::Number:
        if (!m_text)
            return false;
        if (m_date)
            m_date->commit();
        if (auto* box = qobject_cast<QLineEdit*>(m_text->editor())) {
            box->setAlignment(c->kind == CellKind::Number ? Qt::AlignRight : Qt::AlignLeft);
            const auto stored = m_stored.constFind(col);
            if (stored == m_stored.constEnd())
                setColumnSize(box, QString(), QString(), QString());
            else
                setColumnSize(box, stored->first, stored->second, m_grid->TextMatrix(0, col).trimmed());
        }
        m_text->begin(row, col);
        return true;
    case CellKind::Date: {
        if (!m_date)
            return false;
        if (m_text)
            m_text->commit();
        if (m_grid->TextMatrix(row, col).trimmed().isEmpty())
            m_grid->setTextMatrix(row, col, gridedit::dateText(Clock::today()));
        {
            const QSignalBlocker block(m_dateBox);
            m_dateBox->setDate(gridedit::parseDate(m_grid->TextMatrix(row, col)));
        }
        m_date->begin(row, col);
        return true;
    }
    case CellKind::Choice:
    case CellKind::Fixed:
        return false;
    }
    return false;
}

void GridEditKit::commit()
{
    if (m_text)
        m_text->commit();
    if (m_date)
        m_date->commit();
}

void GridEditKit::cancel()
{
    if (m_text)
        m_text->cancel();
    if (m_date)
        m_date->cancel();
}

QString GridEditKit::check(int row, const QList<int>& workedOut) const
{
    for (const GridColumn& c : m_columns) {
        if (workedOut.contains(c.col))
            continue;
        const QString t = text(row, c.col);
        if (const auto stored = m_stored.constFind(c.col); stored != m_stored.constEnd()) {
            const QString message = fieldCheckMessage({{m_grid->TextMatrix(0, c.col), t, stored->first, stored->second}});
            if (!message.isEmpty())
                return message;
        }
        const QString invalid = c.invalid.isEmpty() ? c.required : c.invalid;
        if (t.isEmpty()) {
            if (!c.required.isEmpty())
                return c.required;
            continue;
        }
        switch (c.kind) {
        case CellKind::Number: {
            if (const QString refused = c.refusal ? c.refusal(t) : QString(); !refused.isEmpty())
                return c.invalid.isEmpty() ? refused : c.invalid;
            double v = 0;
            if (!gridedit::parseNumber(t, &v) || (c.nonZero && v == 0))
                return invalid;
            break;
        }
        case CellKind::Date:
            if (!gridedit::parseDate(t).isValid())
                return invalid;
            break;
        case CellKind::Choice:
            if (!c.choices.contains(t))
                return invalid;
            break;
        case CellKind::Text:
        case CellKind::Fixed:
            break;
        }
    }
    return {};
}

QDate GridEditKit::date(int row, int col) const { return gridedit::parseDate(text(row, col)); }

double GridEditKit::number(int row, int col) const
{
    double v = 0;
    gridedit::parseNumber(text(row, col), &v);
    return v;
}

QString GridEditKit::text(int row, int col) const { return m_grid->TextMatrix(row, col).trimmed(); }

int GridEditKit::addPendingRow(int col)
{
    if (m_pending >= 0)
        return m_pending;
    cancel();
    m_pending = m_grid->Rows();
    m_grid->setRows(m_pending + 1);
    m_grid->setRow(m_pending);
    m_grid->setCol(col);
    return m_pending;
}

void GridEditKit::dropPendingRow()
{
    if (m_pending < 0)
        return;
    cancel();
    const int row = m_pending;
    m_pending = -1;
    if (row < m_grid->Rows())
        removeRow(row, -1);
}

void GridEditKit::reset()
{
    cancel();
    m_pending = -1;
}

void GridEditKit::removeRow(int row, int numberCol)
{
    if (row < m_grid->FixedRows() || row >= m_grid->Rows())
        return;
    if (m_pending > row)
        --m_pending;
    else if (m_pending == row)
        m_pending = -1;
    // The grid keeps at least one data row; the last one goes by shrinking it.
    if (m_grid->Rows() > m_grid->FixedRows() + 1)
        m_grid->RemoveItem(row);
    else
        m_grid->setRows(m_grid->FixedRows());
    if (numberCol >= 0)
        for (int r = row; r < m_grid->Rows(); ++r)
            m_grid->setTextMatrix(r, numberCol, QString::number(r));
}
