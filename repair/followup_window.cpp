/*
 * Runs the follow-up visit of a closed repair order from picking it to saving it. A click in the
 * list, or a number typed in the search box, goes through showRow, which fills the order panel and
 * remembers the order in m_shown. Command1_Click then opens the visit panel over the window with a
 * blank questionnaire. Clicks and typing there are kept in the grid's cells and in m_answers,
 * whose index is the grid row, and UpdateData collects both into a visit for the store. A saved
 * order leaves the list, and m_shown is cleared until another one is picked.
 */
#include "repair/followup_window.h"
#include "repair/row_grid.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "widgets/datetime_picker.h"
#include "widgets/mdi_window.h"
#include "widgets/number_text.h"
#include "widgets/twips.h"
#include "repair/followup_grid.h"
#include "repair/followup_store.h"
#include "repair/questionnaire_store.h"
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

REGISTER_MENU_WINDOW("维修任务单回访", frm报修回访);

using widgets::px;

namespace {

using followupgrid::Header;
constexpr int L = flexAlignLeftCenter;
constexpr int R = flexAlignRightCenter;
const Header kQuestionHeaders[frm报修回访::QCount] = {
    {"序", 1, flexAlignGeneral}, {"内容", 38, L}, {"选项或回访情况", 25, L}, {"意见建议", 57, L},
    {"指导", 22, flexAlignGeneral},
};
// Also formats the visit time that showRow proposes, which UpdateData later parses back from the
// box.
const QString kListTime = QStringLiteral("yyyy-mm-dd hh:mm");
// Part of the option's cell text, so UpdateData trims it off before the answer is stored.
const char* const kOptionIndent = "      ";

// A missing or impossible time gives an empty text.
QString timeText(const QDateTime& t) { return t.isValid() ? vb::FormatDate(t, kListTime) : QString(); }

using followup::Order;
// The list and the order panel both format through these helpers, so an amount reads the same in
// either place.
QString labourText(const Order& o) { return widgets::amountText(o.labour); }
QString materialText(const Order& o) { return widgets::amountText(o.material); }
QString totalText(const Order& o)
{
    // Adds up the displayed texts rather than the stored values, so the total agrees with the two
    // amounts beside it. Whole cents avoid binary fractions in the sum: 12.50 and 7.30 become 1250
    // + 730 = 1980, which is passed on as 19.8. An empty amount counts as 0.
    const qint64 cents = vb::toCents(vb::Val(labourText(o))) + vb::toCents(vb::Val(materialText(o)));
    return widgets::plainNumber(cents / 100.0);
}

// Each header is followed by blanks that set the column's first width.
const RowGrid<Order>::Columns kListColumns = {
    {.header = "序", .align = L},
    {.header = "任务单编号", .text = [](const Order& o) { return o.number; }, .align = flexAlignGeneral},
    {.header = "跟随单", .text = [](const Order& o) { return o.followUp ? QStringLiteral("是") : QString(); }, .align = L},
    {.header = "报修人", .text = [](const Order& o) { return o.requester; }, .align = L, .blanks = 3},
    {.header = "地址", .text = [](const Order& o) { return o.address; }, .align = L, .blanks = 23},
    {.header = "联系电话", .text = [](const Order& o) { return o.phone; }, .align = L, .blanks = 10},
    {.header = "报修时间", .text = [](const Order& o) { return timeText(o.requested); }, .align = L, .blanks = 12},
    {.header = "报修内容", .text = [](const Order& o) { return o.content; }, .align = L, .blanks = 16, .fit = ColumnFit::WrapUnits},
    {.header = "报修部位", .text = [](const Order& o) { return o.place; }, .align = L, .blanks = 3},
    {.header = "预约时间", .text = [](const Order& o) { return timeText(o.appointment); }, .align = L, .blanks = 14},
    {.header = "到达时间", .text = [](const Order& o) { return timeText(o.arrived); }, .align = L, .blanks = 14},
    {.header = "完成时间", .text = [](const Order& o) { return timeText(o.finished); }, .align = L, .blanks = 14},
    {.header = "完成", .text = [](const Order& o) { return o.done ? QStringLiteral("是") : QStringLiteral("否"); }, .align = L},
    {.header = "未完成原因", .text = [](const Order& o) { return o.reason; }, .align = L, .blanks = 19},
    {.header = "维修人员", .text = [](const Order& o) { return o.repairman; }, .align = L, .blanks = 14},
    {.header = "签字", .text = [](const Order& o) { return o.signedOff ? QStringLiteral("有") : QString(); }, .align = L},
    {.header = "客户评价", .text = [](const Order& o) { return o.appraisal; }, .align = L},
    {.header = "意见和建议", .text = [](const Order& o) { return o.advice; }, .align = L, .blanks = 20, .fit = ColumnFit::WrapUnits},
    {.header = "人工费", .text = labourText, .align = R, .blanks = 1},
    {.header = "材料费", .text = materialText, .align = R, .blanks = 1},
    {.header = "合计", .text = totalText, .align = R, .blanks = 4},
    {.header = "自理", .text = [](const Order& o) { return o.selfPaid ? QStringLiteral("是") : QString(); }, .align = L},
    {.header = "发票号码", .text = [](const Order& o) { return o.invoice; }, .align = L, .blanks = 7},
    {.header = "跟随单编号", .text = [](const Order& o) { return o.followNumber; }, .align = L, .blanks = 7},
    {.text = [](const Order& o) { return QString::number(o.id); }, .align = L, .hidden = true},
};

// Draws the small picture for an option's box. The pixmap starts transparent so that the cell's
// own background shows around the square.
QPixmap boxPicture(bool ticked)
{
    QPixmap p(15, 15);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(90, 90, 90), 1));
    g.setBrush(Qt::white);
    g.drawRect(1, 1, 12, 12);
    if (ticked) {
        g.setPen(QPen(QColor(20, 120, 40), 2));
        // The tick goes down from the left to (6.5, 10.5) and up to the right, staying inside the
        // square that spans 1 to 13.
        g.drawPolyline(QPolygonF({QPointF(3.5, 7.5), QPointF(6.5, 10.5), QPointF(11.5, 3.5)}));
    }
    return p;
}

}

frm报修回访::frm报修回访()
{
    setObjectName("frm报修回访");
    setWindowTitle("报修回访");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    outer->setSpacing(4);
    // The build calls run in display order, as each adds its widgets at the end of the same
    // layout.
    buildList(outer);
    buildOrderPanel(outer);
    StatusBar2 = new QStatusBar(this);
    StatusBar2->setSizeGripEnabled(false);
    for (int i = 1; i <= 5; ++i) {
        auto* panel = new QLabel(StatusBar2);
        StatusPanel.set(i, panel);
        // The fifth panel is the one that stretches, taking the width the others leave.
        StatusBar2->addWidget(panel, i == 5 ? 1 : 0);
    }
    StatusPanel(1)->setText("部门");
    StatusPanel(3)->setText("岗位");
    outer->addWidget(StatusBar2);
    // The visit panel is not added to the layout. It is a plain child of the window that lies over
    // the rest, and resizeEvent gives it its size.
    buildVisitPanel();
    widgets::maximiseWhenActivated(this);
    // Has to come after all the build calls, since it reads and sets buttons and boxes from both
    // panels.
    updateActions();
}

void frm报修回访::buildList(QVBoxLayout* outer)
{
    auto* title = new QLabel("未回访的维修服务任务单", this);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    Label1.set(2, title);
    outer->addWidget(title);
    MSFlexGrid1 = new FlexGrid(this);
    // The time columns are named by their Col numbers, so the entries of kListColumns must stay in
    // the order of that enum. The texts beside them are the database columns under which unvisited
    // records impossible times, hence 维修开始时间 for the column headed 到达时间.
    m_list = StoredTimeGrid<followup::Order>(MSFlexGrid1, kListColumns,
                                            {{ColTime, "报修时间"},
                                             {ColAppointment, "预约时间"},
                                             {ColArrived, "维修开始时间"},
                                             {ColFinished, "维修结束时间"}},
                                            {.headerAlign = flexAlignCenterCenter});
    outer->addWidget(MSFlexGrid1, 1);
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
}

void frm报修回访::buildOrderPanel(QVBoxLayout* outer)
{
    Frame1 = new QGroupBox(this);
    auto* form = new QGridLayout(Frame1);
    form->setContentsMargins(8, 4, 8, 6);
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(4);
    const QColor face = palette().color(QPalette::Button);
    // Makes one line box of the order panel and registers it in Text1 under the number that
    // showRow uses. All are read-only and shaded like a button except 6, which doubles as the
    // search box.
    auto box = [&](int i) {
        auto* e = new QLineEdit(Frame1);
        if (i != 6) {
            e->setReadOnly(true);
            QPalette p = e->palette();
            p.setColor(QPalette::Base, face);
            e->setPalette(p);
        }
        Text1.set(i, e);
        dropControlChars(e);
        return e;
    };
    auto caption = [&](const char* t) { return new QLabel(QString::fromUtf8(t), Frame1); };
    struct Place {
        const char* caption;
        int index, row, col, span;
    };
    // Each entry puts its caption at (row, col) and its box in the next column, spanning span
    // columns: 地址 has its caption at row 1, column 0, and its box over columns 1 to 3. Rows 2 and
    // 4 are left free for the content box and the two check boxes with their texts, which are
    // added below.
    const Place places[] = {
        {"任务单编号", 6, 0, 0, 1}, {"报修人", 1, 0, 2, 1},   {"联系电话", 3, 0, 4, 1}, {"报修时间", 0, 0, 6, 1},
        {"地址", 2, 1, 0, 3},       {"预约时间", 5, 1, 4, 1}, {"报修部位", 17, 1, 6, 1},
        {"到达时间", 9, 3, 0, 1},   {"完成时间", 10, 3, 2, 1}, {"维修人", 8, 3, 4, 1},
        {"意见和建议", 12, 5, 0, 3}, {"人工费", 13, 6, 0, 1}, {"材料费", 14, 6, 2, 1}, {"合计：", 15, 6, 4, 1},
        {"发票号码", 16, 6, 6, 1},
    };
    for (const Place& p : places) {
        form->addWidget(caption(p.caption), p.row, p.col);
        form->addWidget(box(p.index), p.row, p.col + 1, 1, p.span);
    }
    form->addWidget(caption("报修内容"), 2, 0, Qt::AlignTop);
    Text1_4 = new QPlainTextEdit(Frame1);
    Text1_4->setReadOnly(true);
    // Room for two lines of text, plus 10 pixels for the frame and margins.
    Text1_4->setFixedHeight(Text1_4->fontMetrics().lineSpacing() * 2 + 10);
    {
        QPalette p = Text1_4->palette();
        p.setColor(QPalette::Base, face);
        Text1_4->setPalette(p);
    }
    form->addWidget(Text1_4, 2, 1, 1, 7);
    Check2 = new QCheckBox("未完成  未完成原因", Frame1);
    form->addWidget(Check2, 4, 0, 1, 2);
    form->addWidget(box(7), 4, 2, 1, 2);
    Check4 = new QCheckBox("有报修人签字  报修人对服务评价", Frame1);
    form->addWidget(Check4, 4, 4, 1, 2);
    form->addWidget(box(11), 4, 6, 1, 2);
    Check1 = new QCheckBox("属于跟随单", Frame1);
    Check3 = new QCheckBox("维修费报修人自理", Frame1);
    form->addWidget(Check1, 5, 4, 1, 2);
    form->addWidget(Check3, 5, 6, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Command1 = new QPushButton("回访记录", Frame1);
    Command4 = new QPushButton("退出", Frame1);
    for (QPushButton* b : {Command1, Command4}) {
        b->setMinimumWidth(96);
        buttons->addWidget(b);
    }
    form->addLayout(buttons, 7, 0, 1, 8);
    // The odd columns hold the boxes in most rows, so they share the spare width while the
    // captions keep theirs.
    for (int c : {1, 3, 5, 7})
        form->setColumnStretch(c, 1);
    outer->addWidget(Frame1);

    // Enter in the search box reaches Text1_KeyPress through eventFilter.
    Text1(6)->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

// Builds the visit panel hidden, along with the date picker. Its signals are connected last, when
// the widgets they use exist.
void frm报修回访::buildVisitPanel()
{
    Picture2 = new QFrame(this);
    Picture2->setFrameShape(QFrame::Box);
    Picture2->setAutoFillBackground(true);
    Picture2->hide();
    auto* v = new QVBoxLayout(Picture2);
    v->setContentsMargins(10, 8, 10, 8);

    auto* way = new QHBoxLayout;
    Label1.set(19, new QLabel("回访方式", Picture2));
    way->addWidget(Label1(19));
    // These captions are also data: UpdateData stores the text of the chosen button as 回访方式.
    // Changing one changes what later visits record.
    const char* ways[] = {"电话回访", "上门回访", "其他方式"};
    for (int i = 0; i < 3; ++i) {
        Option1.set(i, new QRadioButton(QString::fromUtf8(ways[i]), Picture2));
        way->addWidget(Option1(i));
    }
    // Holds the wording for the third choice, and updateActions enables it for that choice alone.
    Text2.set(0, new QLineEdit(Picture2));
    limitToColumn(Text2(0), "PG派工单", "回访方式");
    way->addWidget(Text2(0), 1);
    v->addLayout(way);

    auto* header = new QHBoxLayout;
    // captions and values are parallel: entry i of each forms a pair. Command1_Click fills the
    // value labels 13, 25 and 28 by these numbers.
    const int captions[] = {3, 17, 27};
    const int values[] = {13, 25, 28};
    const char* texts[] = {"报修人", "地址", "电话"};
    for (int i = 0; i < 3; ++i) {
        Label1.set(captions[i], new QLabel(QString::fromUtf8(texts[i]), Picture2));
        auto* value = new QLabel(Picture2);
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setStyleSheet("QLabel { color: blue; background: #e0e0e0; padding: 1px 4px; }");
        Label1.set(values[i], value);
        header->addWidget(Label1(captions[i]));
        header->addWidget(value, i == 1 ? 3 : 1);
    }
    v->addLayout(header);

    MSFlexGrid2 = new FlexGrid(Picture2);
    followupgrid::setHeaders(MSFlexGrid2, kQuestionHeaders, QCount);
    MSFlexGrid2->setWordWrap(true);
    v->addWidget(MSFlexGrid2, 1);
    // Both editors are children of the grid's viewport, so cell rectangles can be used as their
    // geometry directly and they are clipped to the grid.
    Text4 = new QPlainTextEdit(MSFlexGrid2->viewport());
    Text4->hide();
    Text5 = new QLineEdit(MSFlexGrid2->viewport());
    limitToColumn(Text5, "PG维修回访记录", "选项");
    limitToColumn(Text4, "PG维修回访记录", "意见");
    Text5->hide();

    Picture3 = new QWidget(Picture2);
    auto* bar = new QHBoxLayout(Picture3);
    bar->setContentsMargins(0, 4, 0, 0);
    Label1.set(10, new QLabel("回访时间", Picture3));
    bar->addWidget(Label1(10));
    Text2.set(2, new QLineEdit(Picture3));
    Text2(2)->setMaximumWidth(150);
    dropControlChars(Text2(2));
    bar->addWidget(Text2(2));
    Command9 = new QPushButton("…", Picture3);
    Command9->setFixedWidth(28);
    bar->addWidget(Command9);
    Label1.set(14, new QLabel("回访人", Picture3));
    bar->addWidget(Label1(14));
    Combo1 = new QComboBox(Picture3);
    Combo1->setEditable(true);
    Combo1->setMinimumWidth(120);
    limitToColumn(Combo1->lineEdit(), "PG派工单", "回访人");
    bar->addWidget(Combo1);
    // These labels are never shown. They just hold the two pictures, 0 empty and 1 ticked, for
    // setBox to copy into cells.
    for (int i = 0; i < 2; ++i) {
        auto* img = new QLabel(Picture3);
        img->setPixmap(boxPicture(i == 1));
        img->hide();
        Image1.set(i, img);
    }
    bar->addStretch(1);
    Command2 = new QPushButton("确定·", Picture3);
    Command3 = new QPushButton("退出·", Picture3);
    bar->addWidget(Command2);
    bar->addWidget(Command3);
    v->addWidget(Picture3);

    // A child of the window, not of the visit panel, so it can be raised above that panel.
    Picture4 = new DateTimePicker(this);
    Picture4->hide();
    // target is the Text2 index that was given to open, so the picker can serve another time box
    // without a new connection.
    connect(Picture4, &DateTimePicker::accepted, this, [this](int target, const QString& value) {
        if (Text2.exists(target))
            Text2(target)->setText(value);
    });

    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { MSFlexGrid2_Click(); });
    // textChanged also fires when the program sets the text, so MSFlexGrid2_Click has to block
    // signals while it fills Text4. Text5 uses textEdited, which reports the user's typing alone
    // and needs no such care.
    connect(Text4, &QPlainTextEdit::textChanged, this, [this] { Text4_Change(); });
    connect(Text5, &QLineEdit::textEdited, this, [this] { Text5_Change(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command9, &QPushButton::clicked, this, [this] { Command9_Click(); });
}

// Runs while the visit panel is hidden as well, so the panel already has the right size when it is
// shown.
void frm报修回访::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    // The questionnaire's columns need the width: the panel takes the whole window.
    Picture2->setGeometry(0, 0, width(), height());
}

// Catches both Enter keys, the main one and the keypad's, in the search box and passes them on as
// character 13. Returning true ends the key's handling there; other events take the normal path.
bool frm报修回访::eventFilter(QObject* o, QEvent* e)
{
    if (o == Text1(6) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            Text1_KeyPress(6, 13);
            return true;
        }
    }
    return Form::eventFilter(o, e);
}

// Must run after each change of m_shown or of the visit method: Command1 needs a remembered order,
// and the free method text needs the third choice.
void frm报修回访::updateActions()
{
    Command1->setEnabled(m_shown.id != 0);
    Text2(0)->setEnabled(Option1(2)->isChecked());
}

// Loads the orders, the questionnaire and the visitors' names one after another. Each load reports
// its own database error, so the window still opens with whatever could be read.
void frm报修回访::Form_Load()
{
    WaitCursor wait;
    StatusPanel(2)->setText(" " + gDeptName);
    StatusPanel(4)->setText(" " + gPostName);
    FillGrid1();
    回访内容列表();
    try {
        const QStringList names = followup::visitors(gConn, gDeptCode);
        // The names go in first, then the current user is preselected if listed. Blanks around
        // either name are ignored in the comparison.
        Combo1->addItems(names);
        for (int i = 0; i < names.size(); ++i)
            if (names[i].trimmed() == gUserName.trimmed()) {
                Combo1->setCurrentIndex(i);
                break;
            }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    // Connected once for the window's life; the starting state was already set by the
    // constructor's updateActions.
    for (int i = 0; i < 3; ++i)
        connect(Option1(i), &QRadioButton::toggled, this, [this] { updateActions(); });
    resize(1200, 760);
}

void frm报修回访::FillGrid1()
{
    QList<followup::Order> orders;
    try {
        orders = followup::unvisited(gConn, gDeptCode);
    } catch (const DbError& e) {
        // A failed read leaves the list's lines as they were.
        reportDbError(e);
        return;
    }
    m_list.fill(orders);
}

// Lays the questionnaire out with one row per option, or a single free-text row for a question
// without options. Rows of one question form a group, named by its first grid row.
void frm报修回访::回访内容列表()
{
    QList<questionnaire::Question> questions;
    try {
        questions = questionnaire::load(gConn);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    auto* g = MSFlexGrid2;
    g->setRedraw(false);
    g->setRows(1);
    // Entry 0 stands for the header row, so that m_answers and the grid share one index. Adding a
    // grid row without an entry here, or the reverse, would shift the answers.
    m_answers = QVector<AnswerRow>(1);
    int number = 0;
    for (const auto& q : questions) {
        ++number;
        const int first = g->Rows();
        // With 3 options, none and 2, the questions take rows 1 to 3, row 4 and rows 5 to 6, and
        // their groups are 1, 4 and 5. The minimum of 1 gives the question without options a row
        // to type in.
        const int count = qMax(1, int(q.options.size()));
        for (int i = 0; i < count; ++i) {
            const int r = g->Rows();
            g->setRows(r + 1);
            g->setTextMatrix(r, QNo, QString::number(number));
            g->setTextMatrix(r, QText, q.text);
            g->setTextMatrix(r, QGuide, q.guide);
            g->setRowData(r, first);
            // Must come before setBox, which writes to this row's entry.
            m_answers.append({first, NoBox, !q.options.isEmpty(), false});
            if (!q.options.isEmpty()) {
                g->setTextMatrix(r, QAnswer, kOptionIndent + q.options[i].text);
                setBox(r, EmptyBox);
            }
        }
    }
    // Fills in the opinion hints.
    resetQuestionnaire();
    // Number, question, opinion and guidance repeat on all rows of a question, so merging shows
    // them once. The answer column stays unmerged because its rows are separate choices.
    for (int c : {int(QNo), int(QText), int(QOpinion), int(QGuide)})
        g->setMergeCol(c, true);
    g->setMergeCells(true);
    g->setRedraw(true);
}

frm报修回访::Box frm报修回访::boxOf(int row) const
{
    // The header and rows past the end report no box, so callers may pass any row number.
    return row > 0 && row < m_answers.size() ? m_answers[row].box : NoBox;
}

bool frm报修回访::opinionEntered(int row) const
{
    // Works from any row of a question: the flag is looked up on the group's first row.
    return row > 0 && row < m_answers.size() && m_answers[m_answers[row].group].opinion;
}

void frm报修回访::setBox(int row, Box b)
{
    // The state and the picture change together here. UpdateData reads the state alone, so a
    // picture set elsewhere would not be saved.
    m_answers[row].box = b;
    MSFlexGrid2->setCellPicture(row, QAnswer, b == NoBox ? QPixmap() : Image1(b == TickedBox ? 1 : 0)->pixmap());
}

// Every answer back to the questionnaire as loaded: boxes empty, free answers and opinions gone.
void frm报修回访::resetQuestionnaire()
{
    auto* g = MSFlexGrid2;
    const QColor hint = palette().color(QPalette::Window);
    for (int r = 1; r < g->Rows(); ++r) {
        // Option rows keep their text, which belongs to the questionnaire; a free-text row loses
        // what was typed.
        if (m_answers[r].option) {
            setBox(r, EmptyBox);
        } else {
            setBox(r, NoBox);
            g->setTextMatrix(r, QAnswer, QString());
        }
        m_answers[r].opinion = false;
        // An opinion cell without an opinion shows a hint built from the question, in a fainter
        // colour. The hint is ordinary cell text, so the opinion flag is what tells it from a real
        // opinion.
        g->setTextMatrix(r, QOpinion, g->TextMatrix(r, QText) + "的意见和建议");
        g->setCellForeColor(r, QOpinion, hint);
    }
}

// Makes the order of a list row the current one: fills the order panel, sets the visit's starting
// values and remembers the order. A row outside the list, or one without an order behind it,
// changes nothing.
void frm报修回访::showRow(int row)
{
    auto* g = MSFlexGrid1;
    if (row < 1 || row >= g->Rows())
        return;
    const followup::Order* o = m_list.rowAt(row);
    if (!o)
        return;
    Text1(6)->setText(o->number);
    Check1->setChecked(o->followUp);
    Text1(0)->setText(timeText(o->requested));
    Text1(1)->setText(o->requester);
    Text1(2)->setText(o->address);
    Text1(3)->setText(o->phone);
    Text1_4->setPlainText(o->content);
    Text1(5)->setText(timeText(o->appointment));
    Text1(17)->setText(o->place);
    Text1(9)->setText(timeText(o->arrived));
    Text1(10)->setText(timeText(o->finished));
    // A stored time that is no real date shows empty, the stored text on hover.
    for (const auto& [box, caption, stored] : {std::tuple{0, "报修时间", "报修时间"}, std::tuple{5, "预约时间", "预约时间"},
                                               std::tuple{9, "到达时间", "维修开始时间"}, std::tuple{10, "完成时间", "维修结束时间"}})
        Text1(box)->setToolTip(impossibleTimeTip(o->impossibleTimes, QString::fromUtf8(caption), stored));
    // The box is captioned as not finished, so it takes the opposite of done.
    Check2->setChecked(!o->done);
    Text1(7)->setText(o->reason);
    Text1(8)->setText(o->repairman);
    Check4->setChecked(o->signedOff);
    Text1(11)->setText(o->appraisal);
    Text1(12)->setText(o->advice);
    Text1(13)->setText(labourText(*o));
    Text1(14)->setText(materialText(*o));
    Text1(15)->setText(totalText(*o));
    Check3->setChecked(o->selfPaid);
    Text1(16)->setText(o->invoice);
    // The visit starts with the current user, a phone call and the present time. The time is that
    // of picking the order, not of opening the panel. Reopening the panel for the same order does
    // not come through here and keeps what was entered in these fields.
    Combo1->setCurrentText(gUserName);
    Option1(0)->setChecked(true);
    Text2(2)->setText(vb::FormatDate(Clock::now(), kListTime));
    // The number is copied because the box that shows it can be edited by the user. Saving relies
    // on this copy, not on the box.
    m_shown = {o->id, o->number};
    g->setRow(row);
    // selectRow is given the row counted without the fixed rows: with one header row, grid row 1
    // becomes 0.
    g->selectRow(row - g->FixedRows());
    updateActions();
}

void frm报修回访::MSFlexGrid1_Click()
{
    if (MSFlexGrid1->Rows() <= 1)
        return;
    showRow(MSFlexGrid1->Row());
}

// Looks for an exact match from the top and shows the first hit. If there is none, the order shown
// before stays the current one, even though the box now holds another number.
void frm报修回访::Text1_KeyPress(int Index, int KeyAscii)
{
    if (Index != 6 || KeyAscii != 13)
        return;
    const QString number = Text1(6)->text();
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (m_list.rowAt(r)->number == number) {
            showRow(r);
            return;
        }
    MsgBox("未找到" + number + "任务单");
}

// Opens the visit panel for the remembered order. Answers from an earlier opening are wiped first,
// as the questionnaire grid is shared by all orders.
void frm报修回访::Command1_Click()
{
    if (m_shown.id == 0)
        return;
    resetQuestionnaire();
    Text4->hide();
    Text5->hide();
    // No row is being edited now, so a change signal from an editor would be ignored.
    m_editRow = -1;
    Label1(13)->setText(Text1(1)->text());
    Label1(25)->setText(Text1(2)->text());
    Label1(28)->setText(Text1(3)->text());
    Picture2->show();
    Picture2->raise();
}

// Handles a click by column: an answer cell with text is ticked, an empty one gets the line
// editor, and an opinion cell gets the larger editor over its whole group. An editor left open can
// simply be hidden, since its text was written to the grid as it was typed.
void frm报修回访::MSFlexGrid2_Click()
{
    Text4->hide();
    Text5->hide();
    m_editRow = -1;
    auto* g = MSFlexGrid2;
    if (g->Rows() <= 1)
        return;
    const int r = g->Row();
    const int c = g->Col();
    const int group = m_answers[r].group;
    if (c == QAnswer && !g->TextMatrix(r, QAnswer).isEmpty()) {
        g->setRedraw(false);
        // Ticking works like a set of radio buttons within the group. With options on rows 1 to 3,
        // a click on row 2 ticks it and empties 1 and 3. Clicking it again leaves it ticked.
        for (int i = group; i < g->Rows() && m_answers[i].group == group; ++i)
            setBox(i, i == r ? TickedBox : EmptyBox);
        g->setRedraw(true);
    } else if (c == QAnswer) {
        m_editRow = r;
        Text5->setText(g->TextMatrix(r, QAnswer));
        g->placeEditor(Text5, r, QAnswer);
    } else if (c == QOpinion) {
        // Finds the group's last row; for the group on rows 5 to 6 it starts at 5 and stops at 6.
        int last = group;
        while (last + 1 < g->Rows() && m_answers[last + 1].group == group)
            ++last;
        m_editRow = group;
        // Without the blocker, filling the editor would run Text4_Change, and merely clicking the
        // cell would mark an opinion as entered. The editor opens empty rather than with the hint.
        const QSignalBlocker quiet(Text4);
        Text4->setPlainText(opinionEntered(group) ? g->TextMatrix(group, QOpinion) : QString());
        g->placeEditor(Text4, group, QOpinion);
        // placeEditor was given the first row alone; the union of first and last cell stretches
        // the editor over the merged cell.
        Text4->setGeometry(g->cellRect(group, QOpinion).united(g->cellRect(last, QOpinion)));
    }
}

void frm报修回访::Text4_Change()
{
    if (m_editRow < 1)
        return;
    const int group = m_answers[m_editRow].group;
    const QColor normal = MSFlexGrid2->palette().color(QPalette::Text);
    // Set by the first change and kept until the next reset, so an opinion that is typed and then
    // deleted leaves the cell blank instead of bringing the hint back.
    m_answers[group].opinion = true;
    // Every row of the group gets the text: the merged cell needs equal texts, and UpdateData
    // reads the opinion from whichever row carries the answer.
    for (int i = group; i < MSFlexGrid2->Rows() && m_answers[i].group == group; ++i) {
        MSFlexGrid2->setTextMatrix(i, QOpinion, Text4->toPlainText());
        MSFlexGrid2->setCellForeColor(i, QOpinion, normal);
    }
}

void frm报修回访::Text5_Change()
{
    if (m_editRow >= 1)
        MSFlexGrid2->setTextMatrix(m_editRow, QAnswer, Text5->text());
}

void frm报修回访::Command9_Click()
{
    // 2 is the Text2 index of the visit time, which the accepted handler writes back to.
    Picture4->open(2, Text2(2)->text());
    Picture4->resize(Picture4->sizeHint());
    const QPoint at = Command9->mapTo(this, QPoint(0, 0));
    // Centres the picker on the button's left edge, just above it, and keeps it inside the window.
    // For a window 1200 wide, a picker 300 wide and a button at 1150, the centred 1000 is cut to
    // 900; a button at 100 gives -50, which becomes 0. The inner qMax keeps the upper bound from
    // going negative in a narrow window.
    Picture4->move(qBound(0, at.x() - Picture4->width() / 2, qMax(0, width() - Picture4->width())),
                   qMax(0, at.y() - Picture4->height()));
    Picture4->show();
    Picture4->raise();
}

// Checks the fields, gathers the answers and saves the visit for the order in m_shown. A refusal
// or a database error returns before the list is touched, so the user can correct and try again.
frm报修回访::SaveResult frm报修回访::UpdateData()
{
    const QDateTime when = parseRepairDateTime(Text2(2)->text());
    if (!when.isValid()) {
        MsgBox("回访时间有误");
        return SaveResult::Refused;
    }
    if (Option1(2)->isChecked() && Text2(0)->text().isEmpty()) {
        MsgBox("请输入回访方式");
        return SaveResult::Refused;
    }
    followup::Visit v;
    v.orderId = m_shown.id;
    v.number = m_shown.number;
    v.when = when;
    v.visitor = Combo1->currentText();
    // The first two methods are stored by their button's caption, the third by the text typed for
    // it.
    v.method = Option1(0)->isChecked() ? Option1(0)->text()
        : Option1(1)->isChecked()      ? Option1(1)->text()
                                       : Text2(0)->text();
    auto* g = MSFlexGrid2;
    for (int r = 1; r < g->Rows(); ++r) {
        const Box b = m_answers[r].box;
        // Options left unticked are not stored. A row without a box is a free answer and is stored
        // even when empty.
        if (b == EmptyBox)
            continue;
        const QString answer = g->TextMatrix(r, QAnswer);
        // An opinion that was not entered goes out as a null text, which keeps the hint out of the
        // database; the store turns it into an empty one.
        v.answers.append({g->TextMatrix(r, QText), b == TickedBox ? answer.trimmed() : answer,
                          opinionEntered(r) ? g->TextMatrix(r, QOpinion) : QString()});
    }
    WaitCursor wait;
    bool saved = false;
    try {
        saved = followup::save(gConn, gDeptCode, v);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, "回访记录未能保存。");
        return SaveResult::Failed;
    }
    if (!saved)
        MsgBox("任务单 " + v.number + " 已由其他用户回访，或已不在未回访之列，不能再次回访。");
    // Saved here or visited elsewhere: the order leaves the list either way.
    const int row = m_list.rowOfId(v.orderId);
    if (row > 0) {
        m_list.remove(row);
        // Moves on to the order that slid into the gap, or to the new last one. Removing row 5 of
        // 5 leaves 5 grid rows with the header, so min(5, 4) shows row 4. This also makes that
        // order the remembered one.
        if (m_list.lineCount() > 0)
            showRow(qMin(row, MSFlexGrid1->Rows() - 1));
    }
    return saved ? SaveResult::Saved : SaveResult::Taken;
}

// A refused or failed save keeps the panel open with everything typed into it.
void frm报修回访::Command2_Click()
{
    const SaveResult r = UpdateData();
    if (r == SaveResult::Refused || r == SaveResult::Failed)
        return;
    Text4->hide();
    Text5->hide();
    Picture2->hide();
    // UpdateData may already have put the next order in m_shown. Clearing it keeps Command1
    // disabled until the user picks an order, so a second visit is not started by accident on one
    // they did not choose.
    m_shown = {};
    updateActions();
}

// Closes the panel without saving. The order stays remembered, so the panel can be opened again,
// but its answers are then blank.
void frm报修回访::Command3_Click()
{
    Text4->hide();
    Text5->hide();
    Picture2->hide();
}

void frm报修回访::Command4_Click() { Unload(); }
