/*
 * Builds a window that shows one office's projects in five lists, one per state, and carries out
 * the commands clicked in them. Form_Load reads the offices and chooses the first; choosing an
 * office reads its projects into m_projects, and drawList passes each state's list to its panel
 * and its count to the side bar. A panel reports a click as a position, which is an index into
 * m_projects for the same state, so a list has to be redrawn whenever its projects change.
 * Submitting and voiding go to the database and then read the lists again, while a saved sheet is
 * merged into the new list without a read.
 */
#include "projects/application/application_window.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "projects/application_lists.h"
#include "projects/application_progress.h"
#include "projects/application_sheet.h"
#include "projects/project_look.h"
#include "projects/project_address_picker.h"
#include "projects/project_frame.h"
#include "projects/settings_store.h"
#include "widgets/picker_panel.h"
#include "widgets/mdi_window.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace application;

REGISTER_MENU_WINDOW("立项申请", ProjectApplicationWindow);

namespace {

// Both arrays are indexed by int(State), as are the columns, panels, buttons and counts below, so
// their order has to follow the enum.
const char* const kNavCaptions[kStateCount] = {"新项目", "审批中项目", "在建项目", "已完成项目", "未批准项目"};
const char* const kListTitles[kStateCount] = {"新工程申请", "审批中项目", "在建工程", "已完成工程", "未批准工程"};

// With an empty `text` the column has neither field nor command, and the panel shows its empty
// command string: the cells stay blank. Column 0 is the exception, since the panel writes the row
// number there.
ListColumn col(const QString& header, int align, std::function<QString(const Project&)> text)
{
    return {header, align, std::move(text), QString()};
}
// The fixed text is both what the cell shows and what the click signal sends back; listCommand
// compares it word for word, so a new wording must be changed in both places.
ListColumn command(const char* text) { return {pad("操作", 3), 4, {}, QString::fromUtf8(text)}; }

using projects::barStyle;
using projects::navStyle;

}

// Builds all the widgets and connections without reading any data; the lists stay undrawn until
// Form_Load has the offices.
ProjectApplicationWindow::ProjectApplicationWindow()
{
    widgets::maximiseWhenActivated(this);
    setObjectName(QStringLiteral("frm工程项目立项申请"));
    setWindowTitle(QStringLiteral("工程项目立项申请"));
    setFont(QFont(QStringLiteral("微软雅黑"), 9));

    auto* top = new QFrame(this);
    top->setStyleSheet(barStyle());
    auto* title = new QLabel(QStringLiteral("工程项目立项申请"), top);
    title->setFont(QFont(QStringLiteral("微软雅黑"), 15));
    officeBox = new QLineEdit(top);
    officeBox->setReadOnly(true);
    officeBox->setStyleSheet(QStringLiteral("background: white;"));
    officeBox->setMinimumWidth(270);
    officeButton = new QPushButton(QStringLiteral("▾"), top);
    officeButton->setFixedWidth(24);
    newButton = new QPushButton(QStringLiteral("新项目"), top);
    exitButton = new QPushButton(QStringLiteral("退出"), top);
    for (QPushButton* b : {newButton, exitButton})
        b->setStyleSheet(navStyle());
    auto* topRow = new QHBoxLayout(top);
    topRow->addWidget(title);
    topRow->addSpacing(30);
    topRow->addWidget(new QLabel(QStringLiteral("管理项目"), top));
    topRow->addWidget(officeBox);
    topRow->addWidget(officeButton);
    topRow->addSpacing(30);
    topRow->addWidget(newButton);
    topRow->addStretch(1);
    topRow->addWidget(exitButton);

    // The bar fills navButtons and countLabels through these pointers, so it has to be built
    // before the connects below and before drawList writes a count.
    QFrame* nav = projects::navigationBar(this, kNavCaptions, kStateCount, navButtons.data(), countLabels.data());
    for (int s = 0; s < kStateCount; ++s)
        connect(navButtons[s], &QPushButton::clicked, this, [this, s] { showList(State(s)); });

    // Called for each row while a list is drawn, so m_offices must be read before the projects
    // are. An office code that is not among them gives an empty cell.
    auto officeNameOf = [this](const Project& p) { return officeName(p.office); };
    // The blanks in a header set the column's designed width; the panel trims them from the
    // caption it shows.
    const QString num = pad("工程编号", 23), name = pad("工程名称", 44), place = pad("工程地点", 6), kind = pad("类别", 7);
    QList<ListColumn> newColumns{col("序 ", 4, {}), fieldColumn(num, 4, &Project::number),
                                 fieldColumn(name, 4, &Project::name),
                                 fieldColumn(place, 4, &Project::address),
                                 fieldColumn(kind, 4, &Project::category),
                                 fieldColumn(pad("急修项目", 20), 4, &Project::urgent),
                                 fieldColumn(pad("工程期限", 28), 4, &Project::period),
                                 fieldColumn(pad("申报日期", 7), 4, &Project::applied)};
    // Copied before the commands are added, so both lists share columns 0 to 7 and differ only
    // from column 8 on.
    QList<ListColumn> approvalColumns = newColumns;
    newColumns << command("修改") << command("提交") << command("作废");
    approvalColumns << command("查看") << ListColumn{pad("操作", 9), 4, {}, QStringLiteral("审批情况")};
    const ListColumn office = col(pad("对应项目", 18), 4, officeNameOf);
    const ListColumn number = fieldColumn(pad("工程编号", 33), 4, &Project::number);
    const ListColumn projectName = fieldColumn(pad("工程名称", 35), 4, &Project::name);
    QList<ListColumn> underwayColumns{col("序  ", 4, {}), office, number, projectName,
                                      fieldColumn(pad("类别", 3), 4, &Project::category),
                                      fieldColumn(pad("批准日期", 18), 4, &Project::approved),
                                      fieldColumn(pad("预算金额", 9), 4, &Project::budget),
                                      fieldColumn(pad("状态", 37), 4, &Project::progress),
                                      command("查看")};
    // A completed project has no expected end: its cells are the start, the settled sum and the remark.
    QList<ListColumn> completedColumns{col("序  ", 4, {}), office, number, projectName,
                                       fieldColumn(pad("开工日期", 18), 4, &Project::started),
                                       col(pad("预计完工日期", 18), 4, {}),
                                       fieldColumn(pad("操作", 3), 4, &Project::settled),
                                       fieldColumn(pad("操作", 3), 4, &Project::remark),
                                       command("查看")};
    QList<ListColumn> rejectedColumns{col("序   ", 4, {}), office, number, projectName,
                                      fieldColumn(pad("类别", 9), 1, &Project::category),
                                      fieldColumn(pad("提交日期", 18), 1, &Project::applied),
                                      fieldColumn(pad("审批日期", 18), 1, &Project::approved),
                                      command("查看"), ListColumn{pad("操作", 8), 4, {}, QStringLiteral("审批情况")}};
    // In the order of State, because the loop below picks the columns by the state's number.
    const QList<ListColumn> columns[kStateCount] = {newColumns, approvalColumns, underwayColumns, completedColumns,
                                                    rejectedColumns};
    m_listArea = new QStackedWidget(this);
    for (int s = 0; s < kStateCount; ++s) {
        // Only the new list and the one under approval are shaded. The panel's default stops the
        // shade at column 7, the last data column of these two, so their commands stay plain. Its
        // default wide column 3 is the address here and the project name in the other three lists.
        lists[s] = new ProjectListPanel(QString::fromUtf8(kListTitles[s]), columns[s], s <= 1, m_listArea);
        m_listArea->addWidget(lists[s]);
        // The state is captured by value, so each panel's signals carry its own state along with
        // the row's position.
        connect(lists[s], &ProjectListPanel::command, this,
                [this, s](const QString& c, int i) { listCommand(State(s), c, i); });
        connect(lists[s], &ProjectListPanel::opened, this, [this, s](int i) { openProject(State(s), i); });
    }

    layOutShell(this, top, nav, m_listArea);

    // The office list, the sheet and the progress panel are created after the lists and handed to
    // no layout here: they float above the window's content and stay hidden until called for.
    officeList = new QListWidget(this);
    officeList->setStyleSheet(barStyle());
    officeList->hide();
    sheet = new ApplicationSheet(this);
    sheet->hide();
    progressPanel = new ProgressPanel(this);

    connect(exitButton, &QPushButton::clicked, this, &Form::Unload);
    connect(newButton, &QPushButton::clicked, this, [this] {
        // Without a chosen office the sheet would get an empty Office, though updateActions hides
        // the button in that case.
        sheet->startNew(m_office >= 0 ? m_offices[m_office] : Office{}, gUserName, Clock::today());
        placeFloating();
    });
    dropDownOf(officeList, officeBox, officeButton, {}, [] { return DropDownPlace{.minWidth = 300}; });
    // The list's rows are in the order of m_offices, so the current row serves directly as the
    // office index. With no current row nothing is chosen.
    pickFromDropDown(officeList, officeButton, [this] {
        if (officeList->currentRow() < 0)
            return false;
        chooseOffice(officeList->currentRow());
        return true;
    });
    connect(sheet, &ApplicationSheet::saved, this, &ProjectApplicationWindow::applicationSaved);
    // Here the lists are read again from the database, unlike after a save, where applicationSaved
    // changes the one row in memory.
    connect(sheet, &ApplicationSheet::gone, this, [this] { chooseOffice(m_office); });
    connect(sheet, &ApplicationSheet::submitRequested, this, &ProjectApplicationWindow::submitShown);
    updateActions();
}

// The offices are read before the categories: if only the categories fail, the offices are already
// there and the lists still load. If the offices fail, the error is reported and the window opens
// with no office chosen.
void ProjectApplicationWindow::Form_Load()
{
    AppFolder(QStringLiteral("HTMLTemplate"));
    try {
        m_offices = offices(gConn, currentIdentity());
        sheet->setCategories(projects::categories(gConn));
    } catch (const DbError& e) {
        reportDbError(e);
    }
    officeList->clear();
    for (const Office& o : m_offices)
        officeList->addItem(o.entry());
    sheet->addressPicker->setOffices(m_offices);
    if (!m_offices.isEmpty())
        chooseOffice(0);
    // chooseOffice already brings the new list to the front; this call covers the case of no
    // offices, where it was not called.
    showList(State::New);
}

// Brings the buttons in line with m_front and m_office, so it has to run after either changes. A
// new application needs an office to belong to, hence the second condition.
void ProjectApplicationWindow::updateActions()
{
    for (int s = 0; s < kStateCount; ++s)
        navButtons[s]->setChecked(int(m_front) == s);
    newButton->setVisible(m_front == State::New && m_office >= 0);
}

// The office's entry as the drop-down shows it, used for the sheet; empty when the code is not
// among the offices read.
QString ProjectApplicationWindow::officeEntry(const QString& code) const
{
    for (const Office& o : m_offices)
        if (o.code == code)
            return o.entry();
    return QString();
}

QString ProjectApplicationWindow::officeName(const QString& code) const
{
    for (const Office& o : m_offices)
        if (o.code == code)
            return o.name;
    return QString();
}

// Also serves as a full refresh when given the current m_office. An index out of range, such as -1
// while no office is chosen, changes nothing. m_office is set first because loadProjects reads by
// it, and the window always ends on the new list.
void ProjectApplicationWindow::chooseOffice(int index)
{
    if (index < 0 || index >= m_offices.size())
        return;
    m_office = index;
    officeBox->setText(m_offices[index].entry());
    officeList->hide();
    loadProjects();
    showList(State::New);
}

// Reads the five lists and redraws them but leaves the list in front as it is, unlike
// chooseOffice.
void ProjectApplicationWindow::loadProjects()
{
    if (m_office < 0)
        return;
    try {
        application::projects(gConn, m_offices[m_office].code, m_projects);
    } catch (const DbError& e) {
        // The lists were read over: they are shown empty rather than out of step with the grids.
        reportDbError(e);
    }
    for (int s = 0; s < kStateCount; ++s)
        drawList(State(s));
}

// A list and its count in the side bar always show the same projects.
void ProjectApplicationWindow::drawList(State s)
{
    countLabels[int(s)]->setText(QString::number(m_projects[int(s)].size()));
    lists[int(s)]->draw(m_projects[int(s)]);
}

void ProjectApplicationWindow::showList(State s)
{
    m_front = s;
    m_listArea->setCurrentWidget(lists[int(s)]);
    updateActions();
}

// `index` is the row's position in m_projects for state `s`. 作废 needs no state, since only the new
// list has that column.
void ProjectApplicationWindow::listCommand(State s, const QString& command, int index)
{
    if (command == QStringLiteral("修改") || command == QStringLiteral("查看"))
        openProject(s, index);
    else if (command == QStringLiteral("提交"))
        submitShown(m_projects[int(s)].value(index).number);
    else if (command == QStringLiteral("作废"))
        voidProject(index);
    else if (command == QStringLiteral("审批情况")) {
        // The steps are read before the panel is touched, so a database error leaves it as it was.
        try {
            progressPanel->showSteps(progress(gConn, m_projects[int(s)].value(index).number));
            placeFloating();
        } catch (const DbError& e) {
            reportDbError(e);
        }
    }
}

// 修改, 查看 and a double click all end here alike: the sheet gets the project and its office's entry,
// not which of them was used.
void ProjectApplicationWindow::openProject(State s, int index)
{
    if (index < 0 || index >= m_projects[int(s)].size())
        return;
    const Project& p = m_projects[int(s)][index];
    sheet->showProject(p, officeEntry(p.office));
    placeFloating();
}

// Takes the number rather than a position because both the list and the sheet call it. An empty
// number, which value() in listCommand yields for a position out of range, is ignored.
void ProjectApplicationWindow::submitShown(const QString& number)
{
    if (number.isEmpty())
        return;
    try {
        switch (submit(gConn, number, Clock::now())) {
        // Nothing was submitted, so the lists and the sheet stay as they are. The category for the
        // message comes from the new list in memory, found by number.
        case Submission::NoSteps: {
            QString category;
            for (const Project& p : m_projects[int(State::New)])
                if (p.number == number)
                    category = p.category;
            MsgBox(category + QStringLiteral("类别的审批路径没有设置，请联系系统管理员"));
            return;
        }
        // Leaves the switch rather than the method, so the lists really are read again as the
        // message says.
        case Submission::NotNew:
            MsgBox(QStringLiteral("这个工程立项已被其他用户提交或作废，列表已重新读入。"));
            break;
        case Submission::Submitted:
            break;
        }
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("工程立项未能提交。"));
        return;
    }
    // The sheet closes only if it shows the project just dealt with; another project open in it
    // stays.
    if (sheet->isVisible() && sheet->shown().number == number)
        sheet->hide();
    chooseOffice(m_office);
}

// `index` is a position in the new list. The project is voided by its id, and whether that
// succeeds or another user was first, the lists are read again; a refusal by the user or a
// database error leaves them alone.
void ProjectApplicationWindow::voidProject(int index)
{
    const QList<Project>& fresh = m_projects[int(State::New)];
    if (index < 0 || index >= fresh.size())
        return;
    if (MsgBox(QStringLiteral("确认要作废工程立项“%1”吗？").arg(fresh[index].number), vbYesNo) != vbYes)
        return;
    try {
        if (!voidApplication(gConn, fresh[index].id, gUserCode, Clock::now()))
            MsgBox(QStringLiteral("这个工程立项已被其他用户提交或作废，列表已重新读入。"));
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("工程立项未能作废。"));
        return;
    }
    loadProjects();
}

// A new application is appended to the new list and counted; an edited one replaces its own row.
void ProjectApplicationWindow::applicationSaved(const Project& p, bool inserted)
{
    // The number alone decides between replacing and appending. With five rows, a match at index 2
    // keeps five rows and replaces that one; no match appends the project at index 5 and the count
    // becomes six.
    QList<Project>& fresh = m_projects[int(State::New)];
    int index = -1;
    for (int i = 0; i < fresh.size(); ++i)
        if (fresh[i].number == p.number)
            index = i;
    if (index < 0) {
        fresh.append(p);
        index = int(fresh.size()) - 1;
    } else {
        fresh[index] = p;
    }
    // Drawn before the sheet is opened again, so the grid row and the count already agree with the
    // project it shows.
    drawList(State::New);
    Q_UNUSED(inserted);
    openProject(State::New, index);
}

// Centres both panels whether or not they are visible, so either one is in place when it appears.
void ProjectApplicationWindow::placeFloating()
{
    centreIn(this, sheet, QSize(760, 600));
    centreIn(this, progressPanel, QSize(840, 560));
}

void ProjectApplicationWindow::resizeEvent(QResizeEvent* e)
{
    Form::resizeEvent(e);
    placeFloating();
}
