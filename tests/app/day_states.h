#pragma once
// The states a day brings a menu window into, reached with the keys as a clerk reaches them: as
// it opens, after 保存, after 刷新 or 查询, after 删除 (the row the keys marked), after it was
// closed by its 退出 and opened again; and with a row chosen by the arrow keys, which most of
// its buttons wait for. The buttons are found on the window as it shows them.
#include "app_fixture.h"
#include "platform/msgbox.h"
#include "support/modals_put_away.h"
#include "support/unpainted.h"
#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class MainWindow;
class QAction;
class Form;
class FlexGrid;

namespace day {

enum class DayState { Opened, RowChosen, AfterSave, AfterRefresh, AfterDelete, Reopened };
inline constexpr DayState kDayStates[] = {DayState::Opened, DayState::RowChosen, DayState::AfterSave,
                                          DayState::AfterRefresh, DayState::AfterDelete, DayState::Reopened};
QString stateName(DayState s);

// Answers every question with `answer` (否 unless a case wants 是; a question that offers 取消
// gets 取消 with 否), cancels every input, file and printer dialog, and keeps the texts.
class DayDialogs : public DialogHandler {
public:
    int answer = vbNo;
    QStringList questions;
    QStringList messages;
    int message(const QString& text, int flags, const QString& title) override;
    bool input(const QString&, const QString&, QString&) override { return false; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    bool printerSetup(QPrinter&) override { return false; }
    void notice(QWidget*, const QString& text) override { messages << text; }
};

// A table of the day's states: questions answered by DayDialogs, a window the program shows
// modally put away again, the engineering manager of the demo company (every office and its
// records are his) logged in with his main window in front.
class DayTableTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;
    MainWindow* managerInFront();
    std::shared_ptr<DayDialogs> answers = std::make_shared<DayDialogs>();
    ModalsPutAway putAway;
    PaintingOff unpainted;
};

// Rows a window's list needs beyond the demo company's to have two, by the window's caption.
const QHash<QString, QString>& seeds();

// Moves the grid's current row by the arrows until column `col` shows `text`; false when no row
// does.
bool arrowToRow(FlexGrid* g, int col, const QString& text);
// Moves the grid's current column by the arrows to `col`.
bool arrowToCol(FlexGrid* g, int col);

// A button that ends the program or closes its window (pressed only to reach a reopening).
bool endsOrCloses(const QAbstractButton* b);
// A button that opens a drop-down by its look ("…", "▼" or an arrow).
bool looksLikeOpener(const QAbstractButton* b);
// Shown, enabled and not covered by anything laid over it at its middle.
bool inSight(const QWidget* w);
// The buttons a user sees on the window and could press, in the order of the screen.
QList<QPointer<QAbstractButton>> buttonsInSight(QWidget* form);
// The first button in sight whose caption starts with one of `captions`.
QAbstractButton* buttonCaptioned(QWidget* form, const QStringList& captions);
// The focus on the button, then Enter, as the keys press it.
void pressByKeys(QAbstractButton* b);

// Closes every window, then opens the menu item's window afresh; nullptr when none opened.
Form* openAfresh(MainWindow* w, QAction* item);
// The menu item's window brought into `state`; nullptr when the window has no way there (no
// 保存 or no 删除 to press, nothing to delete, no row to mark).
Form* openInState(MainWindow* w, QAction* item, DayState state, DayDialogs& dialogs);
// Closes every window of the program, as between two windows of a table.
void closeAllWindows();

// Each cell of the current row of every grid in sight that shows rows, reached by the arrow
// keys from the row's first column (Home, then Right): `visit` gets the grid focused on the cell
// and the cell's name after `where`. After each visit the keys go back to the cell and on to the
// next; the walk of a grid ends at its last column or when the grid is gone.
void forEachCurrentCell(QWidget* form, const QString& where,
                        const std::function<void(const QPointer<FlexGrid>&, int row, int col, const QString& cell)>& visit);
// The grid focused on the cell again by the keys' way of holding it; false when it is gone.
bool backOnCell(const QPointer<FlexGrid>& g, int row, int col);

// Every menu window the user may open, brought into each state of a day in turn, afresh each
// time: `visit` gets its caption, the window and "caption | state" to name what it finds.
void forEachDayState(MainWindow* w, DayDialogs& dialogs,
                     const std::function<void(const QString& caption, Form* form, const QString& where)>& visit);

// Shows a window the program opens modally (the equipment card from the ledger) for the keys to
// work in, instead of the tests' own wait.
void showModalWindows();
// The windows of the program among widgets a press showed (a card, a sheet of its own): each is
// handed to `work` while open (unless it is `form` itself), then closed, and the keys come back
// to `form`'s window.
void workInOpenedWindows(const QList<QPointer<QWidget>>& shown, Form* form, const std::function<void(Form*)>& work);
// The buttons in sight a user presses for what they show (not one that ends the program or closes
// the window, nor a drop-down's opener), each pressed by the keys in turn, as the window stands
// after the one before: `inWindow` gets the button's name, the button, what was shown before
// and what the press showed, while the window is still open; a window the press opened is handed to
// `inOpened` and closed with its questions answered 是 (what was taken in it given up), and the
// questions are answered 否 again.
void pressEachButton(Form* form, DayDialogs& dialogs,
                     const std::function<void(const QString& pressed, const QPointer<QAbstractButton>& button, const QSet<QWidget*>& before,
                                              const QList<QPointer<QWidget>>& shown)>& inWindow,
                     const std::function<void(const QString& pressed, Form* opened)>& inOpened = {});

// The menu items of windows the user logged in may open, in menu order.
QList<QAction*> windowItems(MainWindow* w);
// The main window on the clerk's screen of 1600 x 1000, active, as the keys find it.
void bringToFront(MainWindow* w);
// Moves the highlight of the first list in sight by the arrow keys (Down); false when the
// window shows no list with rows.
bool chooseRowByKeys(QWidget* form);
// A window that lists nothing until an office, a kind or a node is chosen: its drop-down lists
// and trees in sight are worked by the keys (Down, Right to open a branch, Enter) until a list
// shows rows.
void bringUpRows(QWidget* form);

}
