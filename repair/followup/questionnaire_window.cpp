/*
 * Keeps the follow-up questionnaire: a list of questions, and over it a panel that edits one
 * question with its options. m_editor holds the panel's mode and state, and its change callback,
 * updateActions, shows or hides the panel and sets the buttons. The option lines being edited live
 * in m_options, while m_readOptions keeps them as last read from the database. Texts and new
 * options are stored together by saveQuestion, but deleting an option writes at once. Both pass
 * along what was read, and a write refused because of another user's change ends in refuseStale.
 */
#include "repair/followup/questionnaire_window.h"
#include "app/db_errors.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "widgets/grid_cells.h"
#include "widgets/twips.h"
#include "repair/followup/followup_grid.h"
#include "repair/followup/questionnaire_store.h"
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

// Ends a write that the store refused: the user is told, list and options are read again, and the
// panel shows the question as now stored. What was typed in the panel is given up. The open cell
// editor is cancelled first, before the lines beneath it are replaced.
void QuestionnaireWindow::refuseStale(DeskSave outcome, qint64 questionId)
{
    m_options->kit()->cancel();
    MsgBox(outcome == DeskSave::Gone ? "这一个回访内容已被其他用户删除。"
                                     : "这个回访内容刚被其他用户保存过，已重新读入，请核对后再修改。");
    loadQuestions();
    const int row = m_questions->rowOf(questionId);
    // A question no longer listed has nothing to show, and a deletion started from the list with
    // the panel closed shouldn't open it.
    if (row < 0 || m_editor.mode() == Mode::Closed) {
        m_editor.setState(Mode::Closed, State{});
        return;
    }
    questionList->setRow(row);
    loadOptions(questionId);
    m_editor.show(Mode::Editing, State{m_questions->lineAt(row)->question, false});
}

REGISTER_MENU_WINDOW("维修服务回访内容设置", QuestionnaireWindow);

namespace {

// The entries stand in the order of the LineGrid columns built below, so both must change
// together. The last column has no title and carries the row's id.
const followupgrid::Header kListHeaders[] = {{"序", 2}, {"回访内容", 42}, {"选项", 59}, {"说明", 81}, {"", 0}};
const followupgrid::Header kOptionHeaders[] = {{"序", 1}, {"选项", 71}, {"", 0}};

// The list's text of a question's options: one line "□ option" each.
QString optionLines(const QList<questionnaire::Option>& options)
{
    QStringList lines;
    for (const questionnaire::Option& o : options)
        lines << QStringLiteral("□ ") + o.text;
    return lines.join('\n');
}

using QuestionLine = QuestionnaireWindow::QuestionLine;
using OptionLine = QuestionnaireWindow::OptionLine;

}


// The order matters: buildPanel creates the boxes that the field bindings take, and updateActions
// reads the panel, its option grid and its buttons, so it can run only after them.
QuestionnaireWindow::QuestionnaireWindow()
{
    setObjectName("frm维修服务回访内容设置");
    setWindowTitle("维修服务回访内容设置");
    setMinimumSize(1200, 600);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);

    questionList = new FlexGrid(this);
    questionList->setObjectName("questionList");
    m_questions = new LineGrid<QuestionLine>(questionList, {
        {.header = "序", .text = [](const QuestionLine& l) { return QString::number(l.number); }},
        {.header = "回访内容", .text = [](const QuestionLine& l) { return l.question.text; }},
        {.header = "选项", .text = [](const QuestionLine& l) { return optionLines(l.question.options); }},
        {.header = "说明", .text = [](const QuestionLine& l) { return l.question.guide; }},
        {.header = "", .text = [](const QuestionLine& l) { return QString::number(l.id); }},
    }, {.numbered = false});
    // Widths from each header and its blanks; the header cells centred.
    followupgrid::setHeaders(questionList, kListHeaders, ListCols);
    // A row is as tall as its options' lines.
    m_questions->setDecoration([this](int row, const QuestionLine& l) {
        // Row 0, the header, gives the height of one line. A question with three options gets that
        // height plus two text lines; one with no option or a single one keeps it.
        const int lines = qMax(1, int(l.question.options.size()));
        questionList->setRowHeight(row, questionList->RowHeight(0) + (lines - 1) * widgets::lineHeightTwips(this, "的"));
    });
    questionList->setWordWrap(true);
    outer->addWidget(questionList, 1);

    buttonBar = new QWidget(this);
    auto* bar = new QHBoxLayout(buttonBar);
    bar->setContentsMargins(0, 2, 0, 2);
    bar->addStretch(1);
    addButton = new QPushButton("新增", buttonBar);
    addButton->setObjectName("addButton");
    editButton = new QPushButton("修改", buttonBar);
    editButton->setObjectName("editButton");
    deleteButton = new QPushButton("删除", buttonBar);
    deleteButton->setObjectName("deleteButton");
    exitButton = new QPushButton("退出", buttonBar);
    exitButton->setObjectName("exitButton");
    for (QPushButton* b : {addButton, editButton, deleteButton, exitButton}) {
        b->setMinimumWidth(80);
        bar->addWidget(b);
    }
    outer->addWidget(buttonBar);
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    outer->addWidget(statusBar);

    buildPanel();

    connect(questionList, &FlexGrid::Click, this, [this] { questionClicked(); });
    // A keyboard move takes the chosen question along with the highlight.
    connect(questionList, &FlexGrid::RowColChange, this, [this] { m_editor.changed(); });
    // 修改 and 删除 follow the row the list marks, however the mark came or went.
    connect(questionList->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { m_editor.changed(); });
    connect(questionList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { m_editor.changed(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
    connect(addButton, &QPushButton::clicked, this, [this] { addQuestion(); });
    connect(editButton, &QPushButton::clicked, this, [this] { editQuestion(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteQuestion(); });

    // Each binding pairs a reader that fills the box from the state with a writer that takes the
    // text back. Only the question's text is required; an empty guide is accepted and stored as
    // Null.
    m_editor.fields()
        .bind(
            questionBox, [](const State& s) { return s.question.text; },
            [](State& s, const QString& t) { s.question.text = t; },
            {.label = "回访内容", .table = "PG回访内容", .column = "内容", .required = "请输入回访内容", .trimmed = false})
        .bind(
            guideBox, [](const State& s) { return s.question.guide; },
            [](State& s, const QString& t) { s.question.guide = t; },
            {.label = "说明", .table = "PG回访内容", .column = "说明", .trimmed = false});
    m_editor.onChange([this] { updateActions(); });
    // No change has been reported yet, so the buttons are set once here for the closed panel.
    updateActions();
}

// The panel is a child of the window but not in its layout, so it lies over the list and
// resizeEvent has to place it. It starts hidden, and updateActions shows it.
void QuestionnaireWindow::buildPanel()
{
    editPanel = new QFrame(this);
    editPanel->setObjectName("editPanel");
    editPanel->setFrameShape(QFrame::Box);
    editPanel->setAutoFillBackground(true);
    editPanel->hide();
    auto* grid = new QGridLayout(editPanel);
    grid->setContentsMargins(10, 8, 10, 10);
    panelTitle = new QLabel("回访内容设置", editPanel);
    QFont tf = panelTitle->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() + 2);
    panelTitle->setFont(tf);
    grid->addWidget(panelTitle, 0, 0, 1, 3, Qt::AlignHCenter);

    grid->addWidget(new QLabel("回访内容", editPanel), 1, 0);
    questionBox = new QLineEdit(editPanel);
    questionBox->setObjectName("questionBox");
    grid->addWidget(questionBox, 1, 1, 1, 2);

    grid->addWidget(new QLabel("选项", editPanel), 2, 0, Qt::AlignTop);
    optionGrid = new FlexGrid(editPanel);
    optionGrid->setObjectName("optionGrid");
    // A number or id of 0 belongs to a line just added and shows as an empty cell. The number
    // comes with Enter in optionEntered, the id with the save.
    m_options = new LineGrid<OptionLine>(optionGrid, {
        {.header = "序", .text = [](const OptionLine& l) { return l.number ? QString::number(l.number) : QString(); }},
        {.header = "选项", .text = [](const OptionLine& l) { return l.text; }, .kind = CellKind::Text,
         .read = [](OptionLine& l, const QString& t) { l.text = t; }, .required = "请输入选项内容",
         .table = "PG回访内容选项", .column = "选项"},
        {.header = "", .text = [](const OptionLine& l) { return l.id ? QString::number(l.id) : QString(); }},
    }, {.numbered = false});
    followupgrid::setHeaders(optionGrid, kOptionHeaders, OptionCols);
    grid->addWidget(optionGrid, 2, 1);
    auto* optionButtons = new QVBoxLayout;
    addOptionButton = new QPushButton("添加选项", editPanel);
    addOptionButton->setObjectName("addOptionButton");
    deleteOptionButton = new QPushButton("删除选项", editPanel);
    deleteOptionButton->setObjectName("deleteOptionButton");
    optionButtons->addWidget(addOptionButton);
    optionButtons->addWidget(deleteOptionButton);
    optionButtons->addStretch(1);
    grid->addLayout(optionButtons, 2, 2);

    grid->addWidget(new QLabel("说明", editPanel), 3, 0, Qt::AlignTop);
    guideBox = new QPlainTextEdit(editPanel);
    guideBox->setObjectName("guideBox");
    guideBox->setFixedHeight(guideBox->fontMetrics().lineSpacing() * 4 + 12);
    grid->addWidget(guideBox, 3, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    saveButton = new QPushButton("保存", editPanel);
    saveButton->setObjectName("saveButton");
    closeButton = new QPushButton("退出", editPanel);
    closeButton->setObjectName("closeButton");
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    grid->addLayout(buttons, 4, 0, 1, 3);
    // The option grid's row takes the spare height; the guide box keeps its four lines.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    // As a child of the viewport the editor uses the same coordinates as the cells it covers and
    // is clipped with them.
    optionEditor = new QLineEdit(optionGrid->viewport());
    optionEditor->setObjectName("optionEditor");
    limitToColumn(optionEditor, "PG回访内容选项", "选项", "选项");
    optionEditor->hide();
    m_options->setTextEditor(optionEditor);
    connect(m_options->kit()->textEditor(), &GridCellEditor::returnPressed, this,
            [this](int row, int) { optionEntered(row); });
    // eventFilter watches both boxes for focus, which ends the entry of options.
    questionBox->installEventFilter(this);
    guideBox->installEventFilter(this);

    connect(optionGrid, &FlexGrid::Click, this, [this] { optionClicked(); });
    connect(addOptionButton, &QPushButton::clicked, this, [this] { toggleAdding(); });
    connect(deleteOptionButton, &QPushButton::clicked, this, [this] { deleteOption(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { saveQuestion(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { closePanel(); });
}

void QuestionnaireWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    // The panel keeps 20 pixels free in each direction and grows to 760 by 520 at most. In a
    // window of 1200 by 600 it gets that full size and stands at 220, 40.
    const QSize s(qMin(width() - 20, 760), qMin(height() - 20, 520));
    editPanel->resize(s);
    editPanel->move((width() - s.width()) / 2, (height() - s.height()) / 2);
}

// The focus event is only observed: it goes on to the base class, so the box still takes the
// focus.
bool QuestionnaireWindow::eventFilter(QObject* o, QEvent* e)
{
    if ((o == questionBox || o == guideBox) && e->type() == QEvent::FocusIn)
        questionFocused();
    return Form::eventFilter(o, e);
}

void QuestionnaireWindow::Form_Load() { loadQuestions(); }

// Derives every button's state anew from the mode, the list's marked row and the option grid. The
// last two lie outside m_editor, so code that changes only them has to call m_editor.changed() to
// get here.
void QuestionnaireWindow::updateActions()
{
    const Mode mode = m_editor.mode();
    const bool open = mode != Mode::Closed;
    // The panel is brought up only when it isn't shown yet, so a refresh while it is open doesn't
    // run showPanel again. isVisibleTo asks about the panel within this window and so doesn't
    // depend on the window itself being on screen.
    if (!open)
        editPanel->hide();
    else if (!editPanel->isVisibleTo(this))
        Keys::showPanel(editPanel, closeButton);
    editButton->setEnabled(chosenRow() >= 1);
    deleteButton->setEnabled(chosenRow() >= 1);
    const bool adding = m_options->pendingRow() >= 0;
    addOptionButton->setText(adding ? "取消添加" : "添加选项");
    addOptionButton->setEnabled(open);
    // Deleting needs an option the user has clicked, at least one row below the header, and no
    // pending line.
    deleteOptionButton->setEnabled(open && !adding && m_editor.record().optionChosen && optionGrid->Rows() > 1);
    // While a line is pending, saving is off, so the blank line can't be taken for an option. The
    // user ends the adding with 取消添加 or by going to the question or guide box.
    saveButton->setEnabled(open && !adding);
}

// The state changed in place: what the panel edits stays, the fields keep what they hold.
void QuestionnaireWindow::withState(const std::function<void(State&)>& change)
{
    State s = m_editor.record();
    change(s);
    m_editor.setState(m_editor.mode(), s);
}

// When the questionnaire can't be read, the list stays as it was. Numbers are counted from 1 in
// reading order and have nothing to do with the ids.
void QuestionnaireWindow::loadQuestions()
{
    const auto questions = followupgrid::readQuestionnaire();
    if (!questions)
        return;
    QList<QuestionLine> lines;
    for (const auto& q : *questions)
        lines << QuestionLine{q.id, int(lines.size()) + 1, q};
    m_questions->setLines(lines);
    m_editor.changed();
}

// Fills the option grid and m_readOptions from the same read, so that later writes compare with
// what the grid started from. The old options are cleared first: a failed read leaves both empty
// instead of showing another question's options.
void QuestionnaireWindow::loadOptions(qint64 questionId)
{
    QList<OptionLine> lines;
    m_readOptions.clear();
    try {
        m_readOptions = questionnaire::optionsOf(gConn, questionId);
        for (const auto& o : m_readOptions)
            lines << OptionLine{o.id, int(lines.size()) + 1, o.text};
    } catch (const DbError& e) {
        reportDbError(e);
    }
    m_options->setLines(lines);
}

// Gives -1 when the marked row stands for no question, such as the header, so callers need only
// test for a row below 1.
int QuestionnaireWindow::chosenRow() const
{
    const int row = dataRow(questionList);
    return m_questions->lineAt(row) ? row : -1;
}

// A click in the list puts the panel away without saving, and text still open in an option cell is
// dropped.
void QuestionnaireWindow::questionClicked()
{
    if (questionList->Rows() <= 1)
        return;
    m_options->kit()->cancel();
    m_editor.setState(Mode::Closed, m_editor.record());
}

// Opening the panel starts without a pending option, whatever the last panel left.
void QuestionnaireWindow::addQuestion()
{
    m_options->setLines({});
    // The blank state has id 0, which makes the store insert a question instead of updating one.
    m_editor.showNew(Mode::Adding, State{});
}

// The question and its guide come from the list, the options fresh from the database. The pointer
// to the line stays usable across loadOptions, which replaces option lines only.
void QuestionnaireWindow::editQuestion()
{
    const int row = chosenRow();
    if (row < 1)
        return;
    const QuestionLine* l = m_questions->lineAt(row);
    loadOptions(l->id);
    m_editor.show(Mode::Editing, State{l->question, false});
}

void QuestionnaireWindow::deleteQuestion()
{
    const int row = chosenRow();
    if (row < 1)
        return;
    // A copy, because the id is still needed after the line has been removed from the list.
    const QuestionLine l = *m_questions->lineAt(row);
    const bool yes = MsgBox("是否要删除 " + l.question.text + " 这一个回访内容", vbYesNo) == vbYes;
    // Back on the list asked about, never on the button.
    questionList->setFocus(Qt::OtherFocusReason);
    if (!yes)
        return;
    try {
        // A line without a stored id has nothing in the database, so it counts as done and just
        // leaves the list.
        if (const DeskSave done = l.id > 0 ? questionnaire::remove(gConn, l.question) : DeskSave::Saved;
            done != DeskSave::Saved) {
            refuseStale(done, l.id);
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    m_questions->remove(row);
    // The row moving into its place is marked and acted on next.
    questionList->setRow(qMin(row, questionList->Rows() - 1));
    // A panel open for another question, or for a new one, stays open with its state.
    const State s = m_editor.record();
    // The panel of the question deleted closes.
    const bool gone = m_editor.mode() == Mode::Editing && s.question.id == l.id;
    m_editor.setState(gone ? Mode::Closed : m_editor.mode(), s);
}

// Closes without saving. The cell editor is cancelled first, so that its text isn't taken into the
// grid.
void QuestionnaireWindow::closePanel()
{
    m_options->kit()->cancel();
    m_editor.setMode(Mode::Closed);
}

// Marks the cell before the editor covers it, since deleteOption later acts on the grid's current
// row. The whole text is selected, so typing replaces it.
void QuestionnaireWindow::openEditor(int row)
{
    optionGrid->setRow(row);
    optionGrid->setCol(OptText);
    m_options->kit()->edit(row, OptText);
    optionEditor->selectAll();
}

// One button both starts and cancels the adding. Whether a pending line exists decides, the same
// test that updateActions uses for the button's caption.
void QuestionnaireWindow::toggleAdding()
{
    if (m_options->pendingRow() < 0)
        openEditor(m_options->addPending(OptText));
    else
        m_options->dropPending();
    m_editor.changed();
}

void QuestionnaireWindow::optionClicked()
{
    if (optionGrid->Rows() <= 1)
        return;
    // The row is read before the pending line is dropped. Clicking the pending line itself keeps
    // it and opens it again.
    const int row = optionGrid->Row();
    const bool pending = m_options->isPending(row);
    if (!pending)
        m_options->dropPending();
    openEditor(row);
    // Once an option has been clicked the choice stays set; a click on the pending line alone
    // doesn't set it, as there is no finished option to delete.
    withState([pending](State& s) { s.optionChosen = s.optionChosen || !pending; });
}

// Enter in the option editor, after the text went into the cell of `row`: options are entered
// one after another, each ended by Enter.
void QuestionnaireWindow::optionEntered(int row)
{
    OptionLine l = m_options->edited(row);
    // An empty option is not accepted: after the message the editor opens again on the same row.
    if (l.text.isEmpty()) {
        MsgBox("请输入选项");
        openEditor(row);
        return;
    }
    // Asked before the line is put back, and it decides what follows: Enter on a pending line
    // opens the next blank one, while Enter on an existing option just ends the edit.
    const bool pending = m_options->isPending(row);
    // The header is row 0, so the row is also the number: the option in row 3 is number 3. The id
    // stays as it is, 0 for a new option until the question is saved.
    l.number = row;
    m_options->put(row, l);
    if (pending)
        openEditor(m_options->addPending(OptText));
    m_editor.changed();
}

// Deletes the current option from the database at once, without waiting for 保存, and then from the
// grid. Other edits in the panel stay unsaved.
void QuestionnaireWindow::deleteOption()
{
    const int row = optionGrid->Row();
    if (row < 1 || row >= optionGrid->Rows())
        return;
    // Unfinished text in the cell is dropped before the line is read for the question to the user.
    m_options->kit()->cancel();
    const OptionLine l = m_options->edited(row);
    if (MsgBox("是否要删除 " + l.text + " 这一个选项", vbYesNo) != vbYes)
        return;
    // The option as read is what the store must compare with, because the text in the grid may
    // have been changed without being saved.
    const auto read = std::find_if(m_readOptions.cbegin(), m_readOptions.cend(),
                                   [&l](const questionnaire::Option& o) { return o.id == l.id; });
    try {
        // An option that was never stored exists only in the grid; it counts as done and is
        // removed there.
        if (const DeskSave done = l.id > 0 && read != m_readOptions.cend() ? questionnaire::removeOption(gConn, *read)
                                                                         : DeskSave::Saved;
            done != DeskSave::Saved) {
            // Passed as a change even if the option itself is gone, because the message for Gone
            // says that the whole question was deleted.
            refuseStale(DeskSave::ChangedElsewhere, m_editor.record().question.id);
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    const auto deleted = [&l](const questionnaire::Option& o) { return o.id == l.id; };
    // saveQuestion compares with this list, so an option deleted here must leave it, or the next
    // save would be refused as changed elsewhere.
    m_readOptions.removeIf(deleted);
    // The list shows the question without it, and a later delete compares with what is stored.
    if (const int listed = m_questions->rowOf(m_editor.record().question.id); listed > 0) {
        QuestionLine q = *m_questions->lineAt(listed);
        q.question.options.removeIf(deleted);
        m_questions->put(listed, q);
    }
    m_options->remove(row);
    // The choice is cleared, so deleting another option needs a new click on one.
    withState([](State& s) { s.optionChosen = false; });
}

// Going to the question or guide box ends the entry of options: an open edit is taken into its
// cell first, then the pending line goes. The refresh afterwards makes 保存 available again.
void QuestionnaireWindow::questionFocused()
{
    m_options->kit()->commit();
    m_options->dropPending();
    m_editor.changed();
}

void QuestionnaireWindow::saveQuestion()
{
    // Text still open in the option editor is what the user sees in the cell: it is saved.
    m_options->kit()->commit();
    if (!m_editor.accept())
        return;
    questionnaire::Question q = m_editor.edited().question;
    // Only Editing keeps the id; in Adding it is 0, so the store inserts.
    q.id = m_editor.mode() == Mode::Editing ? q.id : 0;
    q.options.clear();
    // Starts below the header row. The first option refused stops the save before anything is
    // written, and its cell opens for correction.
    for (int r = 1; r < optionGrid->Rows(); ++r) {
        if (const QString refused = m_options->check(r); !refused.isEmpty()) {
            MsgBox(refused);
            withState([](State& s) { s.optionChosen = true; });
            openEditor(r);
            return;
        }
        const OptionLine l = m_options->edited(r);
        q.options.append({l.id, l.text});
    }
    // The question as it was shown, with the options last read in place of those in the record,
    // since deletions made meanwhile have been taken out of m_readOptions only.
    questionnaire::Question read = m_editor.record().question;
    read.options = m_readOptions;
    // The store fills new ids into this copy, so after a failure `q` still holds what was entered.
    questionnaire::Question saved = q;
    try {
        if (const DeskSave done = questionnaire::save(gConn, read, saved); done != DeskSave::Saved) {
            refuseStale(done, q.id);
            return;
        }
        // As stored, so that the next save compares with what is there.
        saved = questionnaire::question(gConn, saved.id).value_or(saved);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // A question just inserted isn't listed yet: it gets a new row, and that row as its number.
    // One already listed keeps its row and number.
    int row = m_questions->rowOf(saved.id);
    if (row < 0) {
        row = m_questions->addPending(ColText);
        m_questions->put(row, QuestionLine{saved.id, row, saved});
    } else {
        m_questions->put(row, QuestionLine{saved.id, m_questions->lineAt(row)->number, saved});
    }
    questionList->setRow(row);
    // Reading the options again gives the new ones their ids in the grid and renews m_readOptions
    // for the next comparison.
    loadOptions(saved.id);
    // The panel stays open in Editing, so after adding a question a second 保存 updates it instead
    // of inserting it again.
    m_editor.show(Mode::Editing, State{saved, false});
}
