#include "platform/grid_edit.h"
#include "platform/input_limits.h"
#include "platform/box_notice.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

namespace gridedit {

QDate parseDate(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2})?)?$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        m = digits.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    if (m.lastCapturedIndex() == 3)
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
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

bool mayBecomeNumber(const QString& text)
{
    static const QRegularExpression partial(QStringLiteral("^\\s*[-+]?\\d*\\.?\\d*\\s*$"));
    return partial.match(text).hasMatch();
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
// Where a picker button lies and the cell it was laid for, kept on the button.
constexpr const char* kPickerCell = "gridPickerCell";     // QPoint(col, row) it lies on
constexpr const char* kPickerFor = "gridPickerFor";       // QPoint(col, row) current when laid
constexpr const char* kPickerTip = "gridPickerTip";       // the tooltip it had before the keys were named
constexpr const char* kPickerAction = "gridPickerAction"; // set on a ▼ inside a cell editor's box
constexpr const char* kTabWalksCells = "gridTabWalksCells"; // set on a grid whose Tab goes cell by cell

// The ▼ inside the box open over the cell (a date editor's calendar), when there is one.
QAction* editorPicker(const FlexGrid* grid, int row, int col)
{
    const QRect cell = grid->cellRect(row, col);
    for (QLineEdit* box : grid->viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        if (box->isVisible() && box->geometry().intersects(cell))
            for (QAction* a : box->actions())
                if (a->property(kPickerAction).toBool() && a->isVisible() && a->isEnabled())
                    return a;
    return nullptr;
}
}

namespace gridedit {

void placeCellPicker(FlexGrid* grid, QAbstractButton* button, int row, int col, int width)
{
    const QRect cell = grid->cellRect(row, col);
    button->setParent(grid->viewport());
    button->setGeometry(cell.right() + 1 - width, cell.top(), width, cell.height());
    button->setProperty(kPickerCell, QPoint(col, row));
    button->setProperty(kPickerFor, QPoint(grid->Col(), grid->Row()));
    // The keys are named where the user looks: on the button, and in the editor of the cell.
    if (!button->property(kPickerTip).isValid())
        button->setProperty(kPickerTip, button->toolTip().isEmpty() ? QStringLiteral("选择") : button->toolTip());
    const QString keys = QString::fromUtf8(kPickerKeys);
    button->setToolTip(button->property(kPickerTip).toString() + QStringLiteral("（") + keys + QStringLiteral("）"));
    for (QLineEdit* editor : grid->viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        if (editor->isVisible() && editor->geometry().intersects(QRect(0, cell.top(), grid->viewport()->width(), cell.height())))
            editor->setToolTip(QStringLiteral("按 ") + keys + QStringLiteral(" 打开选择"));
    button->show();
    button->raise();
}

QAbstractButton* cellPicker(const FlexGrid* grid, int row, int col)
{
    const QPoint cell(col, row);
    for (QAbstractButton* b : grid->viewport()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisible() && (b->property(kPickerCell).toPoint() == cell || b->property(kPickerFor).toPoint() == cell)
            && b->property(kPickerCell).isValid())
            return b;
    return nullptr;
}

void hideCellPickers(FlexGrid* grid)
{
    for (QAbstractButton* b : grid->viewport()->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (b->property(kPickerCell).isValid())
            b->hide();
}

void setTabWalksCells(FlexGrid* grid) { grid->setProperty(kTabWalksCells, true); }

bool tabToNextCell(QWidget* from, bool forward)
{
    FlexGrid* grid = nullptr;
    for (QWidget* a = from; a && !grid; a = a->parentWidget())
        grid = qobject_cast<FlexGrid*>(a);
    if (!grid || !grid->property(kTabWalksCells).toBool() || grid->Rows() <= grid->FixedRows())
        return false;
    const int step = forward ? 1 : -1;
    int to = -1;
    for (int c = grid->Col() + step; to < 0 && c >= grid->FixedCols() && c < grid->Cols(); c += step)
        if (grid->ColWidth(c) > 0 && !grid->isColumnHidden(c - grid->FixedCols()))
            to = c;
    if (to < 0)
        return false;
    // The cell left keeps what was typed; the next cell then opens as a click on it opens it.
    for (GridCellEditor* editor : grid->findChildren<GridCellEditor*>(Qt::FindDirectChildrenOnly))
        editor->commit();
    grid->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    grid->setCol(to);
    grid->clickCurrent();
    return true;
}

void pressCellPicker(FlexGrid* grid)
{
    const int r = grid->Row(), c = grid->Col();
    QAbstractButton* picker = cellPicker(grid, r, c);
    // A cell not opened yet has no button laid on it: opened, it has, if it picks at all. A key
    // from the cell's open editor opens nothing again.
    QWidget* focus = QApplication::focusWidget();
    if (!picker && !(focus && focus != grid && grid->isAncestorOf(focus))) {
        grid->clickCurrent();
        // The click may have moved on to the cell that picks for it (a worker's number: his name).
        picker = cellPicker(grid, grid->Row(), grid->Col());
    }
    if (!picker) {
        // A ▼ inside the cell's editor (a date's calendar) is pressed as one laid on the cell.
        if (QAction* drop = editorPicker(grid, grid->Row(), grid->Col()))
            drop->trigger();
        return;
    }
    if (!picker->isEnabled())
        return;
    // As the mouse does: a button that takes the focus on a click takes it first, which closes
    // the cell's editor with its text in the cell.
    if (picker->focusPolicy() & Qt::ClickFocus)
        picker->setFocus(Qt::MouseFocusReason);
    picker->click();
}

}

namespace {
// A date's shape: "yyyy-MM-dd" and its beginnings, the month and the day also of one digit. A
// digit typed on past the year or the month begins the next part, so "20260230" comes out as
// "2026-02-30"; "/" and "." are taken for "-". A part may stand empty between its dashes (a
// Backspace emptied it, the next digits fill it). Any other key does not go in. Whether the date
// is a day of the calendar is left to the check.
class DateShape : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        static constexpr int widths[] = {4, 2, 2};
        // Blanks around a pasted date go.
        qsizetype lead = 0;
        while (lead < input.size() && input[lead].isSpace())
            ++lead;
        const QString in = input.mid(lead).trimmed();
        const qsizetype cursor = qMax<qsizetype>(0, pos - lead);
        QString out;
        qsizetype at = cursor;
        int part = 0, digits = 0;
        for (qsizetype i = 0; i < in.size(); ++i) {
            const QChar ch = in[i];
            if (ch >= '0' && ch <= '9') {
                if (digits == widths[part]) {
                    if (part == 2)
                        return Invalid;
                    out += '-';
                    if (i < cursor)
                        ++at;
                    ++part;
                    digits = 0;
                }
                out += ch;
                ++digits;
            } else if (isDateSeparator(ch)) {
                if (part == 2)
                    return Invalid;
                out += '-';
                ++part;
                digits = 0;
            } else {
                return Invalid;
            }
        }
        input = out;
        pos = int(qMin(at, out.size()));
        return Acceptable;
    }
    static bool isDateSeparator(QChar ch) { return ch == '-' || ch == '/' || ch == '.'; }
};

// The drop-down arrow of the style, as a drop-down list draws it.
QIcon dropArrow(const QWidget* box)
{
    QPixmap pixmap(QSize(16, 16) * box->devicePixelRatioF());
    pixmap.setDevicePixelRatio(box->devicePixelRatioF());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOption opt;
    opt.initFrom(box);
    opt.rect = QRect(3, 4, 10, 8);
    opt.state |= QStyle::State_Enabled;
    box->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, &painter, box);
    return QIcon(pixmap);
}

// The width a date box needs to show a whole date beside its calendar button.
int dateBoxWidth(const QLineEdit* box)
{
    const QFontMetrics fm(box->font());
    int digit = 0;
    for (char d = '0'; d <= '9'; ++d)
        digit = qMax(digit, fm.horizontalAdvance(QChar(d)));
    const int text = 8 * digit + 2 * fm.horizontalAdvance(QChar('-'));
    // The box's own inner margins (2 a side), its frame and the button (an icon of 16 and 10
    // around it), and a character to spare for the cursor.
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box);
    const QSize inner(text + 4 + 26 + digit, fm.height());
    return box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, inner, box).width();
}
}

GridEditKit::GridEditKit(FlexGrid* grid, QList<GridColumn> columns)
    : QObject(grid), m_grid(grid), m_columns(std::move(columns))
{
}

bool GridEditKit::typed(int col) const
{
    const GridColumn* c = column(col);
    return c && (c->kind == CellKind::Text || c->kind == CellKind::Number || c->kind == CellKind::Date);
}

void GridEditKit::setTextEditor(QLineEdit* box)
{
    m_text = new GridCellEditor(m_grid, box);
    dropControlChars(box);
    // Pastes into number cells are the kit's (see refusedPaste).
    box->installEventFilter(this);
}

void GridEditKit::storeIn(int col, const QString& table, const QString& column) { m_stored.insert(col, {table, column}); }

void GridEditKit::setDateEditor(QLineEdit* box)
{
    m_dateBox = box;
    m_date = new GridCellEditor(m_grid, box);
    // A date, not stored text: held to no column's length.
    dropControlChars(box);
    box->setValidator(new DateShape(box));
    // A calendar beside the text, as the picker had it: a day clicked goes into the box.
    QAction* drop = box->addAction(dropArrow(box), QLineEdit::TrailingPosition);
    drop->setToolTip(QStringLiteral("选择日期（") + QString::fromUtf8(gridedit::kPickerKeys) + QStringLiteral("）"));
    drop->setProperty(kPickerAction, true);
    connect(drop, &QAction::triggered, this, [this] { openCalendar(); });
    // Backspace and typed dashes are the kit's (after the cell editor's own filter was put on,
    // so that this one sees the keys first); what the shape refuses is told beside the box.
    box->installEventFilter(this);
    connect(box, &QLineEdit::inputRejected, this, [this] { refuseDateKey(); });
    // A day typed in any of its forms (2027-3-15) shows in the cell as every date shows, before
    // what the window works out from the cell.
    connect(m_date, &GridCellEditor::committed, this, [this](int row, int col, const QString& typed) {
        const QString shown = gridedit::dateText(gridedit::parseDate(typed));
        if (!shown.isEmpty() && shown != typed)
            m_grid->setTextMatrix(row, col, shown);
    });
}

QString GridEditKit::headerLabel(int col) const
{
    // The header as it reads, without the blanks that lay it out.
    QString label = m_grid->TextMatrix(0, col);
    label.remove(QRegularExpression(QStringLiteral("\\s+")));
    return label;
}

void GridEditKit::refuseDateKey()
{
    if (!m_date->isOpen())
        return;
    showBoxNotice(m_dateBox, headerLabel(m_date->col()) + QStringLiteral("只能按“年-月-日”输入，如 2026-12-13"));
}

bool GridEditKit::refusedPaste(QEvent* e)
{
    const bool pasting = (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste))
                         || e->type() == QEvent::Drop || e->type() == QEvent::ContextMenu;
    const GridColumn* c = m_text->isOpen() ? column(m_text->col()) : nullptr;
    auto* box = qobject_cast<QLineEdit*>(m_text->editor());
    if (!pasting || !c || c->kind != CellKind::Number || !box)
        return false;
    const QString before = box->text();
    // The edit as the box takes it, then looked at whole.
    box->event(e);
    const QString after = box->text();
    if (after == before || gridedit::mayBecomeNumber(after))
        return true;
    box->setText(before);
    // What the box said of the paste as it came gives way to the refusal, after which the number
    // kept is selected for retyping.
    hideBoxNotice(box);
    Refuse(box, numberRefusal(*c, after));
    return true;
}

bool GridEditKit::eventFilter(QObject* o, QEvent* e)
{
    if (m_text && o == m_text->editor() && o != m_dateBox)
        return refusedPaste(e);
    if (o != m_dateBox || e->type() != QEvent::KeyPress || !m_date->isOpen())
        return QObject::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = m_dateBox->text();
    if (k->key() == Qt::Key_Backspace) {
        if (m_dateBox->hasSelectedText())
            return false;
        // The digit before the cursor goes, over the dashes right before it; the dashes stay
        // where they part the digits after it, and go when nothing follows them.
        qsizetype digit = m_dateBox->cursorPosition();
        while (digit > 0 && DateShape::isDateSeparator(text[digit - 1]))
            --digit;
        if (digit == 0)
            return false;
        --digit;
        qsizetype end = digit + 1;
        qsizetype rest = end;
        while (rest < text.size() && DateShape::isDateSeparator(text[rest]))
            ++rest;
        if (rest == text.size())
            end = rest;
        // Trailing dashes before the digit go with it: "2026-0" → "2026".
        while (end == text.size() && digit > 0 && DateShape::isDateSeparator(text[digit - 1]))
            --digit;
        m_dateBox->setSelection(int(digit), int(end - digit));
        m_dateBox->del();
        return true;
    }
    // A dash goes in after a digit only: a part is never begun empty by a key.
    if (k->text().size() == 1 && DateShape::isDateSeparator(k->text()[0])) {
        qsizetype at = m_dateBox->cursorPosition();
        qsizetype after = at;
        if (m_dateBox->hasSelectedText()) {
            at = m_dateBox->selectionStart();
            after = at + m_dateBox->selectedText().size();
        }
        const bool digitBefore = at > 0 && text[at - 1].isDigit();
        const bool dashAfter = after < text.size() && DateShape::isDateSeparator(text[after]);
        if (!digitBefore || dashAfter) {
            refuseDateKey();
            return true;
        }
    }
    return false;
}

void GridEditKit::openCalendar()
{
    if (!m_date->isOpen())
        return;
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(m_dateBox);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        auto take = [this](const QDate& d) {
            m_calendar->hide();
            if (!m_date->isOpen())
                return;
            m_dateBox->setText(gridedit::dateText(d));
            m_dateBox->setFocus();
        };
        connect(m_calendar, &QCalendarWidget::clicked, this, take);
        connect(m_calendar, &QCalendarWidget::activated, this, take);
        // Tab puts it away and goes on from the cell as Tab in its date box does.
        m_calendar->setProperty("keysDropDownOf", QVariant::fromValue<QObject*>(m_dateBox));
    }
    const QDate shown = gridedit::parseDate(m_dateBox->text());
    m_calendar->setSelectedDate(shown.isValid() ? shown : Clock::today());
    m_calendar->adjustSize();
    const QPoint below = m_dateBox->mapToGlobal(QPoint(0, m_dateBox->height()));
    m_calendar->move(below);
    m_calendar->show();
    // The calendar takes the focus as it opens: a first click on a day would otherwise take it
    // from the date box by the mouse, which leaves the cell with the date it had before the pick.
    m_calendar->setFocus(Qt::PopupFocusReason);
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
            // Named again by the picker laid on the cell, if it has one.
            box->setToolTip(QString());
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
        m_date->begin(row, col);
        // A narrow column: the box grows to the whole date, kept within the grid's view.
        if (const int width = dateBoxWidth(m_dateBox); m_dateBox->width() < width) {
            const int room = m_dateBox->parentWidget() ? m_dateBox->parentWidget()->width() : width;
            m_dateBox->setGeometry(qMax(0, qMin(m_dateBox->x(), room - width)), m_dateBox->y(), width, m_dateBox->height());
        }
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

QString GridEditKit::numberRefusal(const GridColumn& c, const QString& text) const
{
    if (const QString refused = c.refusal ? c.refusal(text) : QString(); !refused.isEmpty())
        return c.invalid.isEmpty() ? refused : c.invalid;
    if (!gridedit::parseNumber(text))
        return c.invalid.isEmpty() ? headerLabel(c.col) + QStringLiteral("只能输入数字和小数点") : c.invalid;
    return {};
}

CellRefusal GridEditKit::refusal(int row, const QList<int>& workedOut) const
{
    for (const GridColumn& c : m_columns) {
        if (workedOut.contains(c.col))
            continue;
        const QString t = text(row, c.col);
        if (const auto stored = m_stored.constFind(c.col); stored != m_stored.constEnd()) {
            const QString message = fieldCheckMessage({{m_grid->TextMatrix(0, c.col), t, stored->first, stored->second}});
            if (!message.isEmpty())
                return {c.col, message};
        }
        const QString invalid = c.invalid.isEmpty() ? c.required : c.invalid;
        if (t.isEmpty()) {
            if (!c.required.isEmpty())
                return {c.col, c.required};
            continue;
        }
        switch (c.kind) {
        case CellKind::Number: {
            if (const QString refused = numberRefusal(c, t); !refused.isEmpty())
                return {c.col, refused};
            double v = 0;
            gridedit::parseNumber(t, &v);
            if (c.nonZero && v == 0)
                return {c.col, invalid};
            break;
        }
        case CellKind::Date:
            if (!gridedit::parseDate(t).isValid())
                return {c.col, invalid};
            break;
        case CellKind::Choice:
            if (!c.choices.contains(t))
                return {c.col, invalid};
            break;
        case CellKind::Text:
        case CellKind::Fixed:
            break;
        }
    }
    return {};
}

bool GridEditKit::tell(int row, const CellRefusal& r, int flags, const QString& title)
{
    if (!r.refused())
        return true;
    MsgBox(r.message, flags, title);
    if (r.col >= 0)
        openCell(row, r.col);
    return false;
}

void GridEditKit::openCell(int row, int col)
{
    if (row < m_grid->FixedRows() || row >= m_grid->Rows() || col < m_grid->FixedCols() || col >= m_grid->Cols())
        return;
    m_grid->setRow(row);
    m_grid->setCol(col);
    m_grid->setFocus(Qt::OtherFocusReason);
    m_grid->clickCurrent();
    const bool open = (m_text && m_text->isOpen()) || (m_date && m_date->isOpen());
    if (!open && typed(col))
        edit(row, col);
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
