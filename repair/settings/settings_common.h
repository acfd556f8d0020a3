#pragma once
// What the repair settings windows share: the office list, value checks and messages.
#include <QColor>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include "platform/grid_edit.h"
#include "platform/msgbox.h"
#include "widgets/line_grid.h"
#include <QHash>
#include <optional>
#include "repair/settings/settings_store.h"
#include "widgets/grid_cells.h"

class DbError;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class TreeView;

namespace repairsettings {

using settingsstore::Office;

// The offices the user may keep settings for: every office when his department and post hold
// the "报修接待" right, else his department's offices; ended offices too, by the code's text.
QList<Office> officeList();
// Fills the tree (a top-level node per office, key code + "G") or the combo box (items
// "code name", cleared first). A failure shows "错误号：" / "错误描述：" and keeps what was added.
void fillOfficeTree(TreeView* tree);
QList<Office> fillOfficeCombo(QComboBox* box);

// "number description" of a database failure in an information box titled with the program's name.
void reportDbError(const DbError& e);

// Dates and numbers as typed into cells and boxes.
using gridedit::dateText;
using gridedit::parseDate;
using gridedit::parseNumber;
// A stored date as the grids show it ("yyyy-MM-dd"); empty for Null.
QString dateText(const QVariant& v);

// The whole text is selected when the box gets the focus.
void selectAllOnFocus(QLineEdit* box);

// Text colour of a cell (an invalid colour gives the grid's own back).
void setCellColor(FlexGrid* grid, int row, int col, const QColor& color);

using ::placeCellButton;

// A grid with one fixed row and column: header texts, widths in twips, texts left-aligned.
void initGrid(FlexGrid* grid, const QStringList& headers, const QList<int>& widths);
using ::buttonRow;
// A control in a titled frame.
QGroupBox* framed(const QString& title, QWidget* inner);

// "项目" and the office box, left in one row.
QHBoxLayout* officeRow(QComboBox* office);
// The buttons of an office's dated list (the repair staff, the material prices): the add button
// (captioned by the window), 确定, 终止, 删除 and 退出.
struct OfficeListButtons {
    QPushButton* addButton = nullptr;
    QPushButton* confirmButton = nullptr;   // 确定
    QPushButton* endButton = nullptr;       // 终止
    QPushButton* deleteButton = nullptr;    // 删除
    QPushButton* exitButton = nullptr;      // 退出
    // Makes the buttons and lays out `window`: the office row, the grid, the buttons under it.
    void layOutOfficeList(QWidget* window, QComboBox* office, FlexGrid* grid, const QString& addCaption);
};
// A grid and a check box under it, right-aligned, in a titled frame.
QGroupBox* gridWithCheck(const QString& title, FlexGrid* grid, QCheckBox* check);
using ::cellButton;
// `choose` runs when an item is clicked or becomes current by the keys.
void onListChoice(QListWidget* list, QObject* context, std::function<void()> choose);

using ::dataRow;

// The stored lines of a grid as they were read, by id: a save compares with these, whatever a
// picker or list has put into the grid's line since.
template <class Line>
class LinesAsRead {
public:
    void set(const QList<Line>& lines)
    {
        m_lines.clear();
        for (const Line& l : lines)
            m_lines.insert(l.id, l);
    }
    void put(const Line& l) { m_lines.insert(l.id, l); }
    const Line* find(qint64 id) const
    {
        const auto it = m_lines.constFind(id);
        return it == m_lines.cend() ? nullptr : &*it;
    }

private:
    QHash<qint64, Line> m_lines;
};

// A line another desk saved or deleted since the grid read it: the user is told which, then
// `relist` reads the window's lines again as stored, every one of them, and marks the line shown
// where it is still listed, else the first (LineGrid::markShownOrFirst()), its buttons following.
template <class Line>
void relistAfterStoredLine(const std::optional<Line>& stored, const QString& changed, const QString& gone,
                           const std::function<void()>& relist)
{
    MsgBox(stored ? changed : gone);
    relist();
}


}
