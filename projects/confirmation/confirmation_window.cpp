/*
 * Shows the small-works projects of one chosen category in four lists by confirmation state and
 * starts the work that moves a project between them. The lists are read into m_projects, and a
 * click in a grid comes back as a list state and row index that is looked up there, so array and
 * grid have to be refreshed together. Editing, printing and the funder's verdict happen in
 * floating panes whose signals lead back to loadLists, while cancelling is handled here. After a
 * change of category, front list, rows or search position, updateActions brings the widgets into
 * line.
 */
#include "projects/confirmation/confirmation_window.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/apppath.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "platform/shell.h"
#include "projects/application_lists.h"
#include "projects/application_rules.h"
#include "projects/application_sheet.h"
#include "projects/confirmation/confirmation_pane.h"
#include "projects/confirmation/confirmation_print.h"
#include "projects/confirmation/confirmation_rules.h"
#include "projects/confirmation/confirmation_sheet.h"
#include "projects/project_frame.h"
#include "projects/settings_store.h"
#include "widgets/picker_panel.h"
#include "widgets/mdi_window.h"
#include <QDir>
#include <QFrame>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace confirmation;
using application::ListColumn;
using application::Project;

REGISTER_MENU_WINDOW("项目确认", ProjectConfirmationWindow);

namespace {

// Indexed by int(ListState), as are the titles and commands below, so the entries have to follow
// the order of the enum: reordering one without the other would put a caption over the wrong list.
const char* const kNavCaptions[kListCount] = {"待确认项目", "确认中项目", "已确认项目", "未确认项目"};
const char* const kListTitles[kListCount] = {"待确认工程项目", "确认中工程项目", "已确认工程项目", "未确认或已撤销工程项目"};
// The row commands of each list: the first blue, the second red.
const char* const kCommands[kListCount][2] = {
    {"打印确认单", "撤销工程"}, {"确认单打印", "确认处理"}, {"查看", nullptr}, {"查看确认单", nullptr}};

QString pad(const char* text, int blanks) { return QString::fromUtf8(text) + QString(blanks, ' '); }
// A plain text column. The last field stays empty here; the command columns use it for their
// caption instead of a text function.
ListColumn col(const QString& header, std::function<QString(const Project&)> text) { return {header, 1, std::move(text), {}}; }

using projects::barStyle;
using projects::navStyle;

// The default agreement of a new sheet, from the program folder; none without the file.
QString defaultTerms()
{
    QFile f(AppFile(QStringLiteral("工程确认单约定.txt")));
    return f.open(QIODevice::ReadOnly) ? agreementText(f.readAll()) : QString();
}

}

// Builds the fixed frame with its four list pages, then the floating panes. The panes are children
// of the window but belong to no layout, so they get their geometry from placeFloating. No
// database access happens here; that starts in Form_Load.
ProjectConfirmationWindow::ProjectConfirmationWindow()
{
    widgets::maximiseWhenActivated(this);
    setObjectName(QStringLiteral("frm工程确认"));
    setWindowTitle(QStringLiteral("工程确认"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));

    auto* top = new QFrame(this);
    top->setStyleSheet(barStyle());
    auto* title = new QLabel(QStringLiteral("工程确认处理"), top);
    title->setFont(QFont(QStringLiteral("微软雅黑"), 15));
    categoryBox = new QLineEdit(top);
    categoryBox->setReadOnly(true);
    categoryBox->setStyleSheet(QStringLiteral("background: white;"));
    categoryBox->setMinimumWidth(220);
    categoryButton = projects::dropButton(top);
    exitButton = new QPushButton(QStringLiteral("退出"), top);
    exitButton->setStyleSheet(navStyle());
    auto* topRow = new QHBoxLayout(top);
    topRow->addWidget(title);
    topRow->addSpacing(30);
    topRow->addWidget(new QLabel(QStringLiteral("工程类别"), top));
    topRow->addWidget(categoryBox);
    topRow->addWidget(categoryButton);
    topRow->addStretch(1);
    topRow->addWidget(exitButton);

    // Fills navButtons and countLabels through the raw pointers, so it has to run before the loop
    // below connects the buttons and before updateActions touches either array.
    QFrame* nav = projects::navigationBar(this, kNavCaptions, kListCount, navButtons.data(), countLabels.data());
    for (int s = 0; s < kListCount; ++s)
        connect(navButtons[s], &QPushButton::clicked, this, [this, s] { showList(ListState(s)); });

    // Shared by all four lists. The position of a column matters: search() reads the project
    // number from column 2, so a column inserted before it has to be followed there. The office
    // text is looked up in m_offices when a row's text is asked for, not when the column is built.
    const QList<ListColumn> columns{
        col("序 ", {}),
        col(pad("申报单位", 10), [this](const Project& p) { return m_offices.value(p.office); }),
        col(pad("工程编号", 20), [](const Project& p) { return p.number; }),
        col(pad("工程名称", 26), [](const Project& p) { return p.name; }),
        col(pad("工程地点", 6), [](const Project& p) { return p.address; }),
        col(pad("类别", 10), [](const Project& p) { return p.category; }),
        col(pad("急修项目", 6), [](const Project& p) { return p.urgent; }),
        col(pad("工程期限", 4), [](const Project& p) { return p.period; }),
        col(pad("申报日期", 6), [](const Project& p) { return p.applied; })};
    m_listArea = new QStackedWidget(this);
    // The pages are added in enum order, which makes the page index equal to int(ListState);
    // updateActions relies on that when it turns the stack to m_front.
    for (int s = 0; s < kListCount; ++s) {
        // A copy for each list, since the command columns appended next differ from list to list.
        QList<ListColumn> own = columns;
        own << ListColumn{pad("操作", 6), 4, {}, QString::fromUtf8(kCommands[s][0])};
        // The two lists of decided projects have no second command; without this test they would
        // get a command column with an empty caption.
        if (kCommands[s][1])
            own << ListColumn{pad("操作", 4), 4, {}, QString::fromUtf8(kCommands[s][1]), true};
        // The in-confirmation list shades its application date too.
        lists[s] = new application::ProjectListPanel(QString::fromUtf8(kListTitles[s]), own, true, m_listArea, 4,
                                                     s == int(ListState::InConfirmation) ? 8 : 7);
        // Enter acts on the cell the keys are on (a row has two commands): that cell is the one
        // highlighted, never the whole row.
        lists[s]->grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        auto* page = new QWidget(m_listArea);
        auto* pageColumn = new QVBoxLayout(page);
        pageColumn->setContentsMargins(0, 0, 0, 0);
        auto* searchRow = new QHBoxLayout;
        searchRow->addStretch(1);
        searchRow->addWidget(new QLabel(QStringLiteral("工程编号"), page));
        searchBoxes[s] = new QLineEdit(page);
        searchBoxes[s]->setFixedWidth(200);
        dropControlChars(searchBoxes[s]);
        searchButtons[s] = new QPushButton(QStringLiteral("查找"), page);
        searchRow->addWidget(searchBoxes[s]);
        searchRow->addWidget(searchButtons[s]);
        pageColumn->addLayout(searchRow);
        pageColumn->addWidget(lists[s], 1);
        m_listArea->addWidget(page);
        connect(lists[s], &application::ProjectListPanel::command, this,
                [this, s](const QString& c, int i) { listCommand(ListState(s), c, i); });
        connect(lists[s], &application::ProjectListPanel::opened, this, [this, s](int i) { openRow(ListState(s), i); });
        connect(searchButtons[s], &QPushButton::clicked, this, [this, s] { search(ListState(s)); });
        // A changed text starts a new search, so the next click begins at the first row again and
        // the button goes back from 下一个 to 查找.
        connect(searchBoxes[s], &QLineEdit::textChanged, this, [this, s] {
            m_searchFrom[s] = 1;
            updateActions();
        });
    }

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->addWidget(nav);
    middle->addWidget(m_listArea, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(top);
    outer->addLayout(middle, 1);

    categoryList = new QListWidget(this);
    categoryList->setStyleSheet(barStyle());
    categoryList->hide();
    sheet = new ConfirmationSheet(this);
    sheet->hide();
    printPane = new PrintPane(this);
    printPane->hide();
    confirmPane = new ConfirmationPane(this);
    confirmPane->hide();
    applicationSheet = new application::ApplicationSheet(this);
    applicationSheet->hide();
    cancelPane = new QFrame(this);
    cancelPane->setFrameShape(QFrame::Box);
    cancelPane->setAutoFillBackground(true);
    cancelPane->hide();
    reasonBox = new QPlainTextEdit(cancelPane);
    limitToColumn(reasonBox, QStringLiteral("零星工程立项记录"), QStringLiteral("工程撤销原因"), QStringLiteral("工程撤销原因"));
    cancelOkButton = new QPushButton(QStringLiteral("确定"), cancelPane);
    cancelBackButton = new QPushButton(QStringLiteral("取消"), cancelPane);
    auto* cancelColumn = new QVBoxLayout(cancelPane);
    auto* cancelTitle = new QLabel(QStringLiteral("工程撤销处理"), cancelPane);
    cancelTitle->setFont(QFont(QStringLiteral("微软雅黑"), 12));
    cancelColumn->addWidget(cancelTitle);
    // The project the pane cancels, so that the user sees which one it is.
    cancelNumberLabel = new QLabel(cancelPane);
    cancelNameLabel = new QLabel(cancelPane);
    cancelNameLabel->setWordWrap(true);
    auto* cancelled = new QGridLayout;
    cancelled->addWidget(new QLabel(QStringLiteral("工程编号"), cancelPane), 0, 0);
    cancelled->addWidget(cancelNumberLabel, 0, 1);
    cancelled->addWidget(new QLabel(QStringLiteral("工程项目"), cancelPane), 1, 0, Qt::AlignTop);
    cancelled->addWidget(cancelNameLabel, 1, 1);
    cancelled->setColumnStretch(1, 1);
    cancelColumn->addLayout(cancelled);
    cancelColumn->addWidget(new QLabel(QStringLiteral("请输入工程撤销原因"), cancelPane));
    cancelColumn->addWidget(reasonBox, 1);
    auto* cancelButtons = new QHBoxLayout;
    cancelButtons->addStretch(1);
    cancelButtons->addWidget(cancelOkButton);
    cancelButtons->addWidget(cancelBackButton);
    cancelColumn->addLayout(cancelButtons);

    connect(exitButton, &QPushButton::clicked, this, &Form::Unload);
    dropDownOf(categoryList, categoryBox, categoryButton, {}, [] { return DropDownPlace{.minWidth = 280}; });
    // Returns whether an item was current, so that a pick with nothing selected leaves the
    // category as it is.
    pickFromDropDown(categoryList, categoryButton, [this] {
        QListWidgetItem* item = categoryList->currentItem();
        if (item)
            chooseCategory(item->text());
        return item != nullptr;
    });
    connect(sheet, &ConfirmationSheet::printRequested, this, [this] {
        printPane->open(sheet->printed());
        placeFloating();
    });
    connect(sheet, &ConfirmationSheet::applicationRequested, this, [this](const Project& p) { showApplication(p); });
    // The print pane works on what the sheet handed over, so it goes away together with the sheet.
    connect(sheet, &ConfirmationSheet::closed, printPane, &QWidget::hide);
    // A project that is no longer waiting has either been printed or cancelled, so it can turn up
    // in the in-confirmation or the not-confirmed list; those two are read again along with the
    // waiting one.
    connect(sheet, &ConfirmationSheet::overtaken, this,
            [this] { loadLists({ListState::Waiting, ListState::InConfirmation, ListState::NotConfirmed}); });
    // Printing moves the project from waiting to in confirmation; the two decided lists are not
    // affected and are not read again.
    connect(printPane, &PrintPane::printed, this, [this] {
        sheet->hide();
        loadLists({ListState::Waiting, ListState::InConfirmation});
    });
    connect(confirmPane, &ConfirmationPane::completed, this,
            [this] { loadLists({ListState::Confirmed, ListState::NotConfirmed, ListState::InConfirmation}); });
    // The pane passes just a number, so the full project is taken from the loaded list. If a
    // reload has dropped it from there, nothing opens.
    connect(confirmPane, &ConfirmationPane::applicationRequested, this, [this](const QString& number) {
        for (const Project& p : m_projects[int(ListState::InConfirmation)])
            if (p.number == number)
                showApplication(p);
    });
    connect(applicationSheet, &application::ApplicationSheet::closed, applicationSheet, &QWidget::hide);
    connect(cancelOkButton, &QPushButton::clicked, this, [this] { cancelShown(); });
    connect(cancelBackButton, &QPushButton::clicked, cancelPane, &QWidget::hide);
    updateActions();
}

// Reads what the lists and sheets need beforehand: the default agreement, the office names for the
// first text column and the categories to choose from. A database error is reported and the window
// still comes up, with whatever was read before it. No projects are read until a category is set.
void ProjectConfirmationWindow::Form_Load()
{
    m_defaultTerms = defaultTerms();
    try {
        m_offices = application::officeNames(gConn);
        categoryList->clear();
        for (const projects::Category& c : projects::categories(gConn))
            categoryList->addItem(c.name);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    showList(ListState::Waiting);
}

// Derives the widgets from m_category, m_front, m_projects and m_searchFrom and queries nothing,
// so it can be called after any change to them. The counts come from the loaded rows, and a search
// start beyond row 1 means the last search found something, hence 下一个.
void ProjectConfirmationWindow::updateActions()
{
    categoryBox->setText(m_category);
    for (int s = 0; s < kListCount; ++s) {
        navButtons[s]->setChecked(int(m_front) == s);
        countLabels[s]->setText(QString::number(m_projects[s].size()));
        searchButtons[s]->setText(m_searchFrom[s] > 1 ? QStringLiteral("下一个") : QStringLiteral("查找"));
    }
    m_listArea->setCurrentIndex(int(m_front));
}

void ProjectConfirmationWindow::chooseCategory(const QString& category)
{
    categoryList->hide();
    m_category = category;
    loadLists({ListState::Waiting, ListState::InConfirmation, ListState::Confirmed, ListState::NotConfirmed});
}

// Reads the given lists again for the current category and redraws them; does nothing while no
// category is chosen. Callers name just the lists a change can have touched.
void ProjectConfirmationWindow::loadLists(std::initializer_list<ListState> which)
{
    if (m_category.isEmpty())
        return;
    for (ListState s : which) {
        const int i = int(s);
        try {
            m_projects[i] = confirmation::projects(gConn, s, m_category);
        } catch (const DbError& e) {
            // A list that fails is emptied, so that rows of the previous category or state don't
            // stay under the new one. The loop goes on, so the other lists are still read.
            m_projects[i].clear();
            reportDbError(e);
        }
        // Drawn after a failure too: row indexes from the grid are used directly on m_projects,
        // and the two must hold the same rows.
        lists[i]->draw(m_projects[i]);
    }
    updateActions();
}

// Just brings a list to the front; its rows are those of the last loadLists.
void ProjectConfirmationWindow::showList(ListState s)
{
    m_front = s;
    updateActions();
}

// Tells the commands apart by their caption, so the literals here have to match kCommands exactly.
// A caption that matches neither, such as 打印确认单, 确认处理 or 查看, opens the row as openRow does for
// that list.
void ProjectConfirmationWindow::listCommand(ListState s, const QString& command, int index)
{
    if (index < 0 || index >= m_projects[int(s)].size())
        return;
    const Project p = m_projects[int(s)][index];
    if (command == QStringLiteral("撤销工程")) {
        // Kept as a copy, so that the pane goes on to cancel the project it names even when the
        // lists are reloaded while it is open.
        m_cancelling = p;
        cancelNumberLabel->setText(p.number);
        cancelNameLabel->setText(p.name);
        reasonBox->clear();
        // Comes after the labels are set, because the height of the pane depends on how the
        // project name wraps.
        placeFloating();
        Keys::showPanel(cancelPane, cancelBackButton);
    } else if (command == QStringLiteral("确认单打印")) {
        openStoredDocument(p);
    } else {
        openRow(s, index);
    }
}

// Waiting projects open as an editable sheet, decided ones as the same sheet read only, and those
// in confirmation open the verdict pane, which is placed only if it reports that it opened.
void ProjectConfirmationWindow::openRow(ListState s, int index)
{
    if (index < 0 || index >= m_projects[int(s)].size())
        return;
    const Project p = m_projects[int(s)][index];
    switch (s) {
    case ListState::Waiting:
        openSheet(p, true);
        break;
    case ListState::InConfirmation:
        if (confirmPane->open(p.number))
            placeFloating();
        break;
    case ListState::Confirmed:
    case ListState::NotConfirmed:
        openSheet(p, false);
        break;
    }
}

void ProjectConfirmationWindow::openSheet(const Project& p, bool editable)
{
    // The print pane may still belong to the sheet shown before, so it is hidden before another
    // project is loaded.
    printPane->hide();
    if (sheet->open(p, editable, m_defaultTerms))
        placeFloating();
}

// Copies the document kept in the database to a file in the program's temporary folder and opens
// that copy; changes made to the file are not written back here. A project without a stored
// document is passed over silently.
void ProjectConfirmationWindow::openStoredDocument(const Project& p)
{
    std::optional<StoredDocument> doc;
    try {
        doc = storedDocument(gConn, p.number);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (!doc)
        return;
    const QString path = QDir(AppFolder(QStringLiteral("Temp/确认单"))).filePath(application::stagedName(doc->fileName));
    QFile out(path);
    // A short write counts as a failure just like a file that can't be opened, so a truncated
    // document is not shown.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(doc->bytes) != doc->bytes.size()) {
        MsgBox(QStringLiteral("确认单无法写入临时文件夹：") + path);
        return;
    }
    // Closing writes out what is still buffered, so the file is complete before it is opened for
    // the user.
    out.close();
    OwnerOnly(path);
    OpenStagedFile(path, doc->fileName);
}

void ProjectConfirmationWindow::showApplication(const Project& p)
{
    // The state is changed on a copy, purely to make the sheet read only; the entry in m_projects
    // and the stored project keep theirs.
    Project shown = p;
    shown.state = application::State::Underway;   // read only
    applicationSheet->showProject(shown, p.office + ' ' + m_offices.value(p.office));
    placeFloating();
    Keys::showPanel(applicationSheet, applicationSheet->backButton);
}

// Asks first, then checks the reason, then cancels. After a refused reason or a database error the
// pane stays open with its text, so the user can try again.
void ProjectConfirmationWindow::cancelShown()
{
    // Not now: back to the reason, never on 确定.
    if (MsgBox(QStringLiteral("确认要撤销工程“%1”吗？").arg(m_cancelling.number), vbYesNo) != vbYes) {
        reasonBox->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString reason = reasonBox->toPlainText();
    // Trimmed for the test only: a reason of blanks is refused, while an accepted one is passed on
    // exactly as typed.
    if (reason.trimmed().isEmpty()) {
        Refuse(reasonBox, QStringLiteral("请输入工程撤销原因"));
        return;
    }
    bool cancelled = false;
    try {
        cancelled = cancelProject(gConn, m_cancelling.number, reason, gUserCode);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Runs whether or not the project was cancelled. If it was not, it may have been printed
    // elsewhere and even decided since, so it can now be in any of the four lists.
    loadLists({ListState::Confirmed, ListState::Waiting, ListState::NotConfirmed, ListState::InConfirmation});
    if (!cancelled) {
        MsgBox(QStringLiteral("该工程的确认单已打印或工程已撤销，不能撤销"), vbInformation);
        return;
    }
    MsgBox(QStringLiteral("工程撤销完成"));
    cancelPane->hide();
}

// The next row from where the last search stopped whose 工程编号 holds the text.
void ProjectConfirmationWindow::search(ListState s)
{
    const int i = int(s);
    FlexGrid* grid = lists[i]->grid;
    const QString text = searchBoxes[i]->text();
    // Grid rows count from 1, with the projects in rows 1 to count. With three rows and a match in
    // row 2, the next search starts at 3; if row 3 doesn't match, the start returns to 1, the
    // selection stays on row 2, and the following click searches from the top. An empty text
    // matches each row in turn.
    int row = m_searchFrom[i];
    const int count = int(m_projects[i].size());
    while (row <= count && !grid->TextMatrix(row, 2).contains(text))
        ++row;
    if (row > count) {
        m_searchFrom[i] = 1;
    } else {
        grid->setRow(row);
        // Enter acts on the current cell, so the selection is put on the sequence number and not
        // left on a command column.
        grid->setCol(0);
        m_searchFrom[i] = row + 1;
    }
    updateActions();
}

// Sizes and places all floating panes, hidden ones included, so it can run before or after one is
// shown. It uses each pane without a test, so all of them have to exist by then.
void ProjectConfirmationWindow::placeFloating()
{
    auto centre = [this](QWidget* w, QSize want) {
        // The wanted size is cut to the window. In a window of 1000 by 800 the sheet keeps 760 by
        // 720 and sits at 120, 40; in one of 700 by 600 it fills the window from 0, 0.
        const QSize size(std::min(want.width(), width()), std::min(want.height(), height()));
        w->setGeometry((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
    };
    centre(sheet, {760, 720});
    centre(confirmPane, {760, 620});
    centre(applicationSheet, {760, 600});
    // A long project name wraps: the pane grows to show it whole.
    centre(cancelPane, {470, std::max(230, cancelPane->layout()->heightForWidth(470))});
    // Near the right edge, a third of the way down: at a width of 1000 it runs from 500 to 980,
    // leaving 20 free. Below 500 it starts at 0 and, under 480, narrows with the window.
    printPane->setGeometry(std::max(0, width() - 500), std::max(0, height() / 3), std::min(480, width()), 190);
    // It overlaps the centred sheet it was opened from, so it has to lie on top.
    printPane->raise();
}

void ProjectConfirmationWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    placeFloating();
}
