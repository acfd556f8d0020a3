/*
 * Lists the follow-up questions with their options and guidance, and adds, changes or deletes them
 * through a panel laid over the list. Rows come from the questionnaire store into the grids, and
 * the hidden id columns tie a row back to its stored record. m_edit holds what the panel edits,
 * m_chosen whether the list's highlighted row counts as picked, and m_kit the option editor and a
 * new option not yet settled. Handlers that change one of these finish with updateActions(), which
 * derives the buttons' state from all three. Deletions are written at once, while added or changed
 * texts wait for 保存.
 */
#include "repair/questionnaire_window.h"
#include "app/db_errors.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "widgets/twips.h"
#include "repair/followup_grid.h"
#include "repair/questionnaire_store.h"
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

REGISTER_MENU_WINDOW("维修服务回访内容设置", frm维修服务回访内容设置);

// Must stay outside the unnamed namespace below: the header names this struct in fillListRow()'s
// declaration, which makes it a type of the global namespace.
struct QuestionnaireRowText {
    QString text, options, guide;
    qint64 id = 0;
    int optionCount = 0;
};

namespace {

// The entries follow the order of ListCol, and their count must equal ListCols. The last, without
// a caption, is the id column.
const followupgrid::Header kListHeaders[] = {{"序", 2}, {"回访内容", 42}, {"选项", 59}, {"说明", 81}, {"", 0}};
const followupgrid::Header kOptionHeaders[] = {{"序", 1}, {"选项", 71}, {"", 0}};

// The list's text of a question's options: one line "□ option" each.
QString optionLines(const QStringList& options)
{
    // The options 好 and 差 give "□ 好" and "□ 差" on two lines; no options give an empty text.
    QStringList lines;
    for (const QString& o : options)
        lines << QStringLiteral("□ ") + o;
    return lines.join('\n');
}

}

frm维修服务回访内容设置::frm维修服务回访内容设置()
{
    setObjectName("frm维修服务回访内容设置");
    setWindowTitle("维修服务回访内容设置");
    setMinimumSize(1200, 600);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);

    MSFlexGrid1 = new FlexGrid(this);
    followupgrid::setHeaders(MSFlexGrid1, kListHeaders, ListCols);
    MSFlexGrid1->setWordWrap(true);
    outer->addWidget(MSFlexGrid1, 1);

    Picture1 = new QWidget(this);
    auto* bar = new QHBoxLayout(Picture1);
    bar->setContentsMargins(0, 2, 0, 2);
    bar->addStretch(1);
    Command2 = new QPushButton("新增", Picture1);
    Command3 = new QPushButton("修改", Picture1);
    Command4 = new QPushButton("删除", Picture1);
    Command1 = new QPushButton("退出", Picture1);
    for (QPushButton* b : {Command2, Command3, Command4, Command1}) {
        b->setMinimumWidth(80);
        bar->addWidget(b);
    }
    outer->addWidget(Picture1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    outer->addWidget(StatusBar1);

    // The handlers and updateActions() use m_kit and the panel's buttons, so the panel has to be
    // built before the signals are connected.
    buildPanel();

    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    // A keyboard move takes the chosen question along with the highlight.
    connect(MSFlexGrid1, &FlexGrid::RowColChange, this, [this] { updateActions(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    updateActions();
}

void frm维修服务回访内容设置::buildPanel()
{
    Picture2 = new QFrame(this);
    Picture2->setFrameShape(QFrame::Box);
    Picture2->setAutoFillBackground(true);
    Picture2->hide();
    auto* grid = new QGridLayout(Picture2);
    grid->setContentsMargins(10, 8, 10, 10);
    auto* title = new QLabel("回访内容设置", Picture2);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() + 2);
    title->setFont(tf);
    Label1.set(3, title);
    grid->addWidget(title, 0, 0, 1, 3, Qt::AlignHCenter);

    Label1.set(0, new QLabel("内容", Picture2));
    grid->addWidget(Label1(0), 1, 0);
    Text1.set(0, new QLineEdit(Picture2));
    limitToColumn(Text1(0), "PG回访内容", "内容");
    grid->addWidget(Text1(0), 1, 1, 1, 2);

    Label1.set(1, new QLabel("选项", Picture2));
    grid->addWidget(Label1(1), 2, 0, Qt::AlignTop);
    MSFlexGrid2 = new FlexGrid(Picture2);
    followupgrid::setHeaders(MSFlexGrid2, kOptionHeaders, OptionCols);
    grid->addWidget(MSFlexGrid2, 2, 1);
    auto* optionButtons = new QVBoxLayout;
    Command5 = new QPushButton("添加选项", Picture2);
    Command6 = new QPushButton("删除选项", Picture2);
    optionButtons->addWidget(Command5);
    optionButtons->addWidget(Command6);
    optionButtons->addStretch(1);
    grid->addLayout(optionButtons, 2, 2);

    Label1.set(2, new QLabel("内容", Picture2));
    grid->addWidget(Label1(2), 3, 0, Qt::AlignTop);
    Text1_1 = new QPlainTextEdit(Picture2);
    limitToColumn(Text1_1, "PG回访内容", "说明");
    // Four text lines of the current font, plus 12 pixels.
    Text1_1->setFixedHeight(Text1_1->fontMetrics().lineSpacing() * 4 + 12);
    grid->addWidget(Text1_1, 3, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Command7 = new QPushButton("保存", Picture2);
    Command8 = new QPushButton("退出", Picture2);
    buttons->addWidget(Command7);
    buttons->addWidget(Command8);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    // A child of the grid's viewport, so that it shares the cells' coordinates and is clipped with
    // them when laid over one.
    Text2 = new QLineEdit(MSFlexGrid2->viewport());
    limitToColumn(Text2, "PG回访内容选项", "选项");
    Text2->hide();
    // The option text is the one column handed to the kit for editing; number and id are written
    // by code.
    m_kit = new GridEditKit(MSFlexGrid2, {{OptText, CellKind::Text, "请输入选项内容", {}, false, {}}});
    m_kit->setTextEditor(Text2);
    connect(m_kit->textEditor(), &GridCellEditor::returnPressed, this, [this](int row, int) { Text2_Enter(row); });
    // Neither text field has a signal for gaining focus, so the form watches their events itself.
    // The guidance box is kept apart from Text1 because it is another widget type.
    Text1(0)->installEventFilter(this);
    Text1_1->installEventFilter(this);

    connect(MSFlexGrid2, &FlexGrid::Click, this, [this] { MSFlexGrid2_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
}

void frm维修服务回访内容设置::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    // The panel is centred, at most 760 by 520, and keeps 10 pixels free on each side. At 1200 by
    // 600 it is 760 by 520 and sits at (220, 40).
    const QSize s(qMin(width() - 20, 760), qMin(height() - 20, 520));
    Picture2->resize(s);
    Picture2->move((width() - s.width()) / 2, (height() - s.height()) / 2);
}

bool frm维修服务回访内容设置::eventFilter(QObject* o, QEvent* e)
{
    // The event is only observed here; it still goes on to the base class.
    if ((o == Text1(0) || o == Text1_1) && e->type() == QEvent::FocusIn)
        Text1_GotFocus();
    return Form::eventFilter(o, e);
}

void frm维修服务回访内容设置::Form_Load()
{
    内容列表();
}

void frm维修服务回访内容设置::updateActions()
{
    // 退出 and a click in the list hide the panel but leave the mode as it was, so the mode alone
    // doesn't tell that it is open. For the same reason callers show or hide the panel before
    // calling this.
    const bool open = m_edit.mode != Mode::Closed && Picture2->isVisible();
    Command3->setEnabled(chosenRow() >= 1);
    Command4->setEnabled(chosenRow() >= 1);
    const bool adding = m_kit->hasPending();
    Command5->setText(adding ? "取消添加" : "添加选项");
    Command5->setEnabled(open);
    // Removing an option needs a row clicked since the panel opened, and no new option pending.
    // Saving waits for the pending option too.
    Command6->setEnabled(open && !adding && m_edit.optionChosen && MSFlexGrid2->Rows() > 1);
    Command7->setEnabled(open && !adding);
}

void frm维修服务回访内容设置::fillListRow(int row, const QuestionnaireRowText& r)
{
    MSFlexGrid1->setTextMatrix(row, ColText, r.text);
    MSFlexGrid1->setTextMatrix(row, ColOptions, r.options);
    MSFlexGrid1->setTextMatrix(row, ColGuide, r.guide);
    MSFlexGrid1->setTextMatrix(row, ColId, QString::number(r.id));
    // The header's height already holds one line, so only further options add height: three
    // options add two lines, none or one adds nothing.
    const int lines = qMax(1, r.optionCount);
    MSFlexGrid1->setRowHeight(row, MSFlexGrid1->RowHeight(0) + (lines - 1) * widgets::lineHeightTwips(this, "的"));
}

void frm维修服务回访内容设置::内容列表()
{
    // Loaded before the grid is touched, so a failed read leaves the old list standing.
    QList<questionnaire::Question> questions;
    try {
        questions = questionnaire::load(gConn);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    for (const auto& q : questions) {
        // Row 0 is the header, so the old row count is both the new row's index and its shown
        // number: the first question gets row 1 and "1".
        const int row = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(row + 1);
        MSFlexGrid1->setTextMatrix(row, ColNo, QString::number(row));
        QStringList options;
        for (const auto& o : q.options)
            options << o.text;
        fillListRow(row, {q.text, optionLines(options), q.guide, q.id, int(options.size())});
    }
    MSFlexGrid1->setRedraw(true);
    // The highlight may now lie on another question, so one has to be chosen afresh before 修改 or
    // 删除 work.
    m_chosen = false;
    updateActions();
}

void frm维修服务回访内容设置::选项列表()
{
    // Done before the rows go, so that neither the editor nor a pending option refers to a row
    // that no longer exists.
    m_kit->reset();
    MSFlexGrid2->setRedraw(false);
    MSFlexGrid2->setRows(1);
    try {
        const auto options = questionnaire::optionsOf(gConn, m_edit.questionId);
        for (const auto& o : options) {
            const int row = MSFlexGrid2->Rows();
            MSFlexGrid2->setRows(row + 1);
            MSFlexGrid2->setTextMatrix(row, OptNo, QString::number(row));
            MSFlexGrid2->setTextMatrix(row, OptText, o.text);
            MSFlexGrid2->setTextMatrix(row, OptId, QString::number(o.id));
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    MSFlexGrid2->setRedraw(true);
}

void frm维修服务回访内容设置::MSFlexGrid1_Click()
{
    if (MSFlexGrid1->Rows() <= 1)
        return;
    // Choosing in the list closes the panel without saving what was typed there.
    m_chosen = true;
    m_kit->cancel();
    Picture2->hide();
    updateActions();
}

// Opening the panel starts without a pending option, whatever the last panel left.
void frm维修服务回访内容设置::Command2_Click()
{
    Text1(0)->clear();
    Text1_1->clear();
    m_kit->reset();
    // Id 0 stands for a question not stored yet.
    m_edit = {Mode::Add, 0, false};
    MSFlexGrid2->setRows(1);
    Picture2->show();
    Picture2->raise();
    updateActions();
}

void frm维修服务回访内容设置::Command3_Click()
{
    const int row = chosenRow();
    if (row < 1)
        return;
    // Set before 选项列表(), which reads the question's id from m_edit.
    m_edit = {Mode::Edit, MSFlexGrid1->TextMatrix(row, ColId).toLongLong(), false};
    Text1(0)->setText(MSFlexGrid1->TextMatrix(row, ColText));
    Text1_1->setPlainText(MSFlexGrid1->TextMatrix(row, ColGuide));
    选项列表();
    Picture2->show();
    Picture2->raise();
    updateActions();
}

void frm维修服务回访内容设置::Command4_Click()
{
    const int row = chosenRow();
    if (row < 1)
        return;
    if (MsgBox("是否要删除 " + MSFlexGrid1->TextMatrix(row, ColText) + " 这一个回访内容", vbYesNo) != vbYes)
        return;
    const qint64 id = MSFlexGrid1->TextMatrix(row, ColId).toLongLong();
    try {
        if (id > 0)
            questionnaire::remove(gConn, id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Two rows mean the header and one question; that last question goes by shrinking the grid to
    // its header.
    if (MSFlexGrid1->Rows() > 2)
        MSFlexGrid1->RemoveItem(row);
    else
        MSFlexGrid1->setRows(1);
    // A panel editing the deleted question is closed, as a later save would otherwise carry the id
    // of a question that is gone.
    if (m_edit.mode == Mode::Edit && m_edit.questionId == id) {
        Picture2->hide();
        m_edit = {};
    }
    // The highlight can land on a neighbour, which a second 删除 must not take without a new click.
    m_chosen = false;
    updateActions();
}

void frm维修服务回访内容设置::Command1_Click() { Unload(); }

void frm维修服务回访内容设置::Command8_Click()
{
    m_kit->cancel();
    Picture2->hide();
    updateActions();
}

int frm维修服务回访内容设置::chosenRow() const
{
    const int row = MSFlexGrid1->Row();
    // Row 0 is the header and never counts as a question.
    return m_chosen && row >= 1 && row < MSFlexGrid1->Rows() ? row : -1;
}

int frm维修服务回访内容设置::optionDataRows() const { return MSFlexGrid2->Rows() - 1; }

void frm维修服务回访内容设置::openEditor(int row)
{
    // The highlight moves along with the editor because Command6_Click() deletes the highlighted
    // row.
    MSFlexGrid2->setRow(row);
    MSFlexGrid2->setCol(OptText);
    m_kit->edit(row, OptText);
    Text2->selectAll();
}

void frm维修服务回访内容设置::endAdding() { m_kit->dropPendingRow(); }

void frm维修服务回访内容设置::Command5_Click()
{
    // One button for both: with an option pending it takes that row away again, matching the
    // caption set by updateActions().
    if (!m_kit->hasPending())
        openEditor(m_kit->addPendingRow(OptText));
    else
        endAdding();
    updateActions();
}

void frm维修服务回访内容设置::MSFlexGrid2_Click()
{
    if (MSFlexGrid2->Rows() <= 1)
        return;
    const int row = MSFlexGrid2->Row();
    // Clicking the pending row carries on with it; clicking another drops it first. Only a row
    // already settled counts as chosen for 删除选项.
    if (row != m_kit->pendingRow()) {
        endAdding();
        m_edit.optionChosen = true;
    }
    openEditor(row);
    updateActions();
}

void frm维修服务回访内容设置::Text2_Enter(int row)
{
    // An empty option is refused and its cell reopened, so the entry isn't settled.
    if (MSFlexGrid2->TextMatrix(row, OptText).isEmpty()) {
        MsgBox("请输入选项");
        openEditor(row);
        return;
    }
    MSFlexGrid2->setTextMatrix(row, OptNo, QString::number(row));
    // Options are entered one after another, each ended by Enter.
    if (row == m_kit->pendingRow()) {
        // The finished row is settled before the next is added, since the kit tracks a single
        // pending row. A new one is then always waiting after Enter, and 保存 stays disabled until
        // adding ends, by 取消添加 or by moving to a text field.
        m_kit->settlePendingRow();
        openEditor(m_kit->addPendingRow(OptText));
    }
    updateActions();
}

void frm维修服务回访内容设置::Command6_Click()
{
    const int row = MSFlexGrid2->Row();
    if (row < 1 || row >= MSFlexGrid2->Rows())
        return;
    // The option editor is closed before the question is asked and the row removed.
    m_kit->cancel();
    if (MsgBox("是否要删除 " + MSFlexGrid2->TextMatrix(row, OptText) + " 这一个选项", vbYesNo) != vbYes)
        return;
    const qint64 id = MSFlexGrid2->TextMatrix(row, OptId).toLongLong();
    try {
        // A row added in the panel and not saved yet has an empty id cell, which reads as 0: it
        // leaves the grid without a database call.
        if (id > 0)
            questionnaire::removeOption(gConn, id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    m_kit->removeRow(row, -1);
    m_edit.optionChosen = false;
    updateActions();
}

void frm维修服务回访内容设置::Text1_GotFocus()
{
    // Text in the open editor goes into its cell first, then the pending row is dropped. This is
    // what makes 保存 available after entering options in a series.
    m_kit->commit();
    endAdding();
    updateActions();
}

void frm维修服务回访内容设置::Command7_Click()
{
    // Text still open in the option editor is what the user sees in the cell: it is saved.
    m_kit->commit();
    if (Text1(0)->text().isEmpty()) {
        MsgBox("请输入回访内容");
        return;
    }
    questionnaire::Question q;
    q.id = m_edit.mode == Mode::Edit ? m_edit.questionId : 0;
    q.text = Text1(0)->text();
    q.guide = Text1_1->toPlainText();
    // Each option is checked before anything is written; the first refused one is opened for
    // correction and the save stops.
    for (int r = 1; r < MSFlexGrid2->Rows(); ++r) {
        if (const QString refused = m_kit->check(r); !refused.isEmpty()) {
            MsgBox(refused);
            m_edit.optionChosen = true;
            openEditor(r);
            updateActions();
            return;
        }
        q.options.append({MSFlexGrid2->TextMatrix(r, OptId).toLongLong(), MSFlexGrid2->TextMatrix(r, OptText)});
    }
    // The store's answer, not the panel's input, fills the list: it carries the id a new question
    // was given.
    questionnaire::Question saved;
    try {
        saved = questionnaire::save(gConn, q);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // A changed question is found again by its id and keeps its row; a new one has no match and is
    // appended.
    int row = -1;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r)
        if (MSFlexGrid1->TextMatrix(r, ColId).toLongLong() == saved.id)
            row = r;
    if (row < 0) {
        row = MSFlexGrid1->Rows();
        MSFlexGrid1->setRows(row + 1);
        MSFlexGrid1->setTextMatrix(row, ColNo, QString::number(row));
    }
    QStringList options;
    for (const auto& o : saved.options)
        options << o.text;
    fillListRow(row, {saved.text, optionLines(options), saved.guide, saved.id, int(options.size())});
    MSFlexGrid1->setRow(row);
    m_chosen = true;
    // After adding, the panel goes on as an edit of the stored question, so another 保存 changes it
    // instead of adding it twice.
    m_edit.mode = Mode::Edit;
    m_edit.questionId = saved.id;
    m_edit.optionChosen = false;
    // Read back so that new options get their stored ids in the grid; with empty ones, the next
    // save would send them as new again.
    选项列表();
    updateActions();
}
