#include "maintenance/order_sheet.h"
#include "platform/keys.h"
#include "platform/printer.h"
#include "widgets/picker_panel.h"
#include "widgets/twips.h"
#include <QApplication>
#include <QCalendarWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace ordersheet;

namespace {
constexpr double kMmPerTwip = 25.4 / 1440.0;
const QString kSheetFont = QStringLiteral("宋体");
constexpr double kDefaultSize = 9;

QFont captionFont(const Caption& c)
{
    QFont f(kSheetFont, c.size > 0 ? c.size : kDefaultSize);
    f.setBold(c.bold);
    return f;
}

// A one-line box shows its whole text ("2026-12-16 14:35" in the narrow 维保日期): a text wider
// than the box is drawn smaller, down to a size still read; the printout takes the box's font.
void fitToBox(QLineEdit* e)
{
    constexpr int kEditMargins = 2 * 2 + 1;   // the line edit's own margins and its cursor
    const int room = e->contentsRect().width() - kEditMargins;
    QFont f(kSheetFont, kDefaultSize);
    while (QFontMetrics(f).horizontalAdvance(e->text()) > room && f.pointSizeF() > 6)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    if (f != e->font())
        e->setFont(f);
}
}

OrderSheet::OrderSheet(QWidget* parent) : QWidget(parent)
{
    setObjectName("sheet");
    // Black print on white paper, whatever the panel around it shows.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    setFixedSize(px(kWidth), px(kHeight));
    for (const Caption& c : ordersheet::captions()) {
        auto* l = new QLabel(QString::fromUtf8(c.text), this);
        l->setFont(captionFont(c));
        l->adjustSize();
        l->move(px(c.left), px(c.top));
        if (const std::optional<Cell> cell = lineCell(c))
            placeInCell(l, *cell);
        this->captions.set(c.index, l);
    }
    for (const Box& b : boxes()) {
        QWidget* w;
        if (b.multiLine) {
            auto* e = new QPlainTextEdit(this);
            e->setFrameShape(QFrame::NoFrame);
            e->document()->setDocumentMargin(0);
            w = e;
        } else {
            auto* e = new QLineEdit(this);
            e->setFrame(false);
            e->setTextMargins(0, 0, 0, 0);
            connect(e, &QLineEdit::textChanged, this, [e] { fitToBox(e); });
            w = e;
        }
        w->setFont(QFont(kSheetFont, kDefaultSize));
        w->setGeometry(px(b.left), px(b.top), px(b.width), std::max(px(b.height), w->fontMetrics().height() + 2));
        w->installEventFilter(this);
        // F4 or Alt+Down on a box does what a click on it does, and a calendar that opens so
        // takes the keys.
        openOnPickerKey(w, [this, index = b.index] {
            calendar->hide();
            equipmentList->hide();
            // The name's picker is its "…": the keys press it as a click does.
            if (index == EquipmentName) {
                if (pickButton->isVisible())
                    pickButton->click();
                return;
            }
            emit boxClicked(index);
        });
        m_boxes.insert(b.index, w);
    }
    const QRect nameBox = box(EquipmentName)->geometry();
    pickButton = new QToolButton(this);
    pickButton->setObjectName("pickEquipmentButton");
    pickButton->setText("…");
    pickButton->setGeometry(nameBox.right() - nameBox.height(), nameBox.top(), nameBox.height() + 1, nameBox.height());
    pickButton->hide();
    equipmentList = new QListWidget(this);
    equipmentList->setObjectName("equipmentList");
    equipmentList->resize(px(3885), px(2400));
    equipmentList->hide();
    calendar = new QCalendarWidget(this);
    calendar->setObjectName("calendar");
    calendar->setGridVisible(true);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->resize(calendar->sizeHint());
    calendar->hide();
    const auto take = [this](const QDate& day) {
        if (!calendar->isVisible())
            return;
        const bool keys = calendar->isAncestorOf(QApplication::focusWidget());
        calendar->hide();
        if (keys && m_calendarFor >= 0)
            box(m_calendarFor)->setFocus(Qt::OtherFocusReason);
        if (m_calendarFor >= 0)
            emit dateClicked(m_calendarFor, day);
    };
    connect(calendar, &QCalendarWidget::clicked, this, take);
    // Enter on the day the arrows reached takes it as a click does; Esc puts the calendar away,
    // back to its box.
    connect(calendar, &QCalendarWidget::activated, this, take);
    closeOnEscape(calendar, [this] {
        calendar->hide();
        if (m_calendarFor >= 0)
            box(m_calendarFor)->setFocus(Qt::OtherFocusReason);
    });
}

int OrderSheet::px(double twips) const { return widgets::px(this, int(twips)); }

// The screen's font is not the one the sheet was drawn for: at its designed corner a caption
// would sit on its cell's bottom line or run into the rule at its right. It sits in the middle
// of its cell's height, at its designed left where that leaves it clear of the rule at its right,
// else in the middle of the cell; made smaller only when the cell is too narrow.
void OrderSheet::placeInCell(QLabel* label, const Cell& cell)
{
    constexpr int kClear = 6;   // half a character between a caption and the rule at its right
    const QRect room(px(cell.left) + 1, px(cell.top) + 1, px(cell.right) - px(cell.left) - 1, px(cell.bottom) - px(cell.top) - 1);
    QFont f = label->font();
    while ((label->width() > room.width() - 4 || label->height() > room.height()) && f.pointSizeF() > 6) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        label->setFont(f);
        label->adjustSize();
    }
    const bool fits = label->x() + label->width() + kClear <= room.right() + 1;
    const int x = fits ? label->x() : room.left() + (room.width() - label->width()) / 2;
    label->move(x, room.top() + (room.height() - label->height()) / 2);
}

QString OrderSheet::text(int index) const
{
    QWidget* w = box(index);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return static_cast<QPlainTextEdit*>(w)->toPlainText();
}

void OrderSheet::setText(int index, const QString& text)
{
    QWidget* w = box(index);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
        e->setCursorPosition(0);
    } else {
        static_cast<QPlainTextEdit*>(w)->setPlainText(text);
    }
}

void OrderSheet::setLocked(int index, bool locked)
{
    QWidget* w = box(index);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setReadOnly(locked);
    else
        static_cast<QPlainTextEdit*>(w)->setReadOnly(locked);
    // An editable box shows as a field to fill in; a locked one as print on the paper.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, locked ? QColor(Qt::white) : QColor(255, 255, 225));
    w->setPalette(pal);
}

bool OrderSheet::isLocked(int index) const
{
    QWidget* w = box(index);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->isReadOnly();
    return static_cast<QPlainTextEdit*>(w)->isReadOnly();
}

void OrderSheet::setMonth(const QDate& anyDay)
{
    const QDate first(anyDay.year(), anyDay.month(), 1);
    calendar->setDateRange(first, first.addMonths(1).addDays(-1));
}

void OrderSheet::openCalendar(int index)
{
    // Under the work date, above the others; its right edge on the box's, but for the done and
    // issued dates. Opened by a click or by the keys, the calendar takes them.
    QWidget* under = box(index);
    const int left = index == DoneDate || index == IssuedDate ? 0 : under->width() - calendar->width();
    m_calendarFor = index;
    // What a day it does not offer is refused for: the box's caption.
    Keys::nameCalendarFor(calendar, index == DoneDate     ? QStringLiteral("完成时间")
                                    : index == IssuedDate ? QStringLiteral("出单日期")
                                    : index == ClosedDate ? QStringLiteral("销单日期")
                                                          : QStringLiteral("维保日期"));
    showDropDown(calendar, under, {.cell = QRect(left, 0, calendar->width(), under->height()), .above = index != WorkDate});
}

bool OrderSheet::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
            if (it.value() == watched || it.value()->isAncestorOf(qobject_cast<QWidget*>(watched))) {
                calendar->hide();
                equipmentList->hide();
                emit boxClicked(it.key());
                // The press opened the calendar: the box does not take the focus back from it.
                if (calendar->isVisible())
                    return true;
                break;
            }
    }
    return QWidget::eventFilter(watched, e);
}

void OrderSheet::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    // White paper whatever the window's style paints behind it.
    p.fillRect(e->rect(), Qt::white);
    p.setPen(QPen(Qt::black, 1));
    for (const Rule& r : rules())
        p.drawLine(px(r.x1), px(r.y1), px(r.x2), px(r.y2));
}

void OrderSheet::print(Printer& printer) const
{
    printer.DrawWidth = 1;
    for (const Rule& r : rules())
        printer.Line(r.x1 * kMmPerTwip, r.y1 * kMmPerTwip, r.x2 * kMmPerTwip, r.y2 * kMmPerTwip);
    auto useFont = [&](const QFont& f) {
        printer.FontBold = f.bold();
        printer.FontName = f.family();
        printer.FontItalic = f.italic();
        printer.FontSize = f.pointSizeF();
    };
    for (const Caption& c : ordersheet::captions()) {
        const QLabel* l = captions(c.index);
        if (l->isHidden())
            continue;
        useFont(captionFont(c));
        printer.CurrentX = c.left * kMmPerTwip;
        printer.CurrentY = c.top * kMmPerTwip;
        printer.Print(l->text());
    }
    for (const Box& b : boxes()) {
        useFont(box(b.index)->font());
        const QString t = text(b.index);
        if (!b.multiLine) {
            if (t.isEmpty())
                continue;
            printer.CurrentX = b.left * kMmPerTwip;
            printer.CurrentY = b.top * kMmPerTwip;
            printer.Print(t);
            continue;
        }
        double y = b.top * kMmPerTwip;
        // The lines stay inside the box, clear of the box below it, and use its room before
        // they are made smaller.
        const FittedLines fitted = fitLines(
            printer, b.height * kMmPerTwip, b.width * kMmPerTwip,
            [&] { return wrapLines(t, b.width * kMmPerTwip, [&](const QString& s) { return printer.TextWidth(s); }); },
            [&] { return printer.TextHeight(QStringLiteral("的")); });
        for (const QString& line : fitted.lines) {
            printer.CurrentX = b.left * kMmPerTwip;
            printer.CurrentY = y;
            printer.Print(line);
            y += fitted.pitch;
        }
    }
}
