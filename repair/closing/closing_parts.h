#pragma once
// Pieces the closing desk's panels are built from: a panel frame with its caption, a box with a
// tree and its two buttons, the total row of a list panel, a read-only box, a line grid's
// headings, the foot of a lines panel, and the drop-down placement of a list under (or above)
// its box.
#include <QFrame>
#include <QSize>
#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <optional>

class FlexGrid;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TreeView;

// A line of a panel's grid that a picker or an action is for: a stored line by its ID, or the
// pending new line. It stays that line whatever row is current later; gone, it is no line.
struct LineRef {
    enum class Kind { None, Stored, Pending } kind = Kind::None;
    qint64 id = 0;
    bool isSet() const { return kind != Kind::None; }

    // The line shown in a row of typed lines, and the row showing a line (-1 when it is gone).
    template <class Lines> static LineRef ofRow(const Lines& lines, int row)
    {
        if (lines.isPending(row))
            return {Kind::Pending};
        if (const auto* l = lines.lineAt(row))
            return {Kind::Stored, l->id};
        return {};
    }
    template <class Lines> int rowIn(const Lines& lines) const
    {
        switch (kind) {
        case Kind::Pending:
            return lines.pendingRow();
        case Kind::Stored:
            return lines.rowOf(id);
        case Kind::None:
            break;
        }
        return -1;
    }
};

// The foot every lines panel of the desk has under its grid: the total, 添加 / 取消添加, 确定,
// 删除 and 关闭, and the editor of the cell clicked (hidden until a cell is edited).
class LinesPanelFoot {
public:
    QLineEdit* cellEditor = nullptr;     // the editor of the cell clicked
    QLineEdit* totalBox = nullptr;       // the total, read-only
    QPushButton* addButton = nullptr;    // 添加 / 取消添加
    QPushButton* okButton = nullptr;     // 确定
    QPushButton* deleteButton = nullptr; // 删除
    QPushButton* closeButton = nullptr;  // 关闭

protected:
    // Makes them in `panel`, the total under its caption laid last in `layout`; 添加, 确定 and
    // 删除 run the panel's actions, 关闭 hides the panel.
    void buildFoot(QFrame* panel, QVBoxLayout* layout, const QString& totalCaption, const std::function<void()>& add,
                   const std::function<void()>& save, const std::function<void()>& erase);
    // 添加 reads 取消添加 while a new line is entered; 确定 is live unless no line is at hand.
    void showFootMode(bool adding, bool idle) const;
};

namespace closingparts {

// The line at `row` chosen in a lines panel's state: the one 确定 and 删除 act on. A new line not
// stored yet stays until 确定 or 取消添加, whichever line is chosen meanwhile.
template <class State, class Lines> void chooseLine(State& state, const Lines& lines, int row)
{
    using Mode = decltype(state.mode);
    state.chosen = LineRef::ofRow(lines, row);
    state.mode = lines.isPending(row) ? Mode::Adding : Mode::LineChosen;
}

// The keys moved the highlight of `grid`: the line it reached is chosen (false when there is
// none to choose). A picker open meanwhile still writes into the line it was opened for.
template <class State, class Lines, class Grid> bool chooseKeyedLine(State& state, const Lines& lines, const Grid* grid)
{
    const int r = grid->Row();
    if (grid->Rows() <= 1 || r < 1 || (state.order && state.order->closedOrVoided()))
        return false;
    chooseLine(state, lines, r);
    return true;
}

// The grid marks the line at `row`, the one 确定 and 删除 act on, or (`row` below 1) none and
// leaves no cell current: a line is acted on only while it shows marked.
void markLine(FlexGrid* grid, int row);

// While the grid marks no line (a fill left none, the keys on no line shown), the first Down or
// Up goes to its first line and marks it, as if no line were current.
void arrowsStartAtFirstLine(FlexGrid* grid);

// A raised frame with its caption in bold on top, hidden until the desk shows it.
void setUpPanel(QFrame* panel, const QString& caption);
// The panel's layout, below the caption.
QVBoxLayout* panelLayout(QFrame* panel);

// A panel of its own holding a tree and its two buttons (take the node, close).
QFrame* treeBox(QWidget* panel, const QString& caption, TreeView*& tree, QPushButton*& take, const QString& takeText,
                QPushButton*& close, const QSize& size);
// Shown in front of the right end of the panel's grid, no taller than the grid, so that it stays
// inside the panel and leaves the panel's own buttons free, its tree taking the keys on its
// current node (the first when none); or put away.
void showTreeBox(QFrame* box, const QWidget* grid, bool show);
// The tree of a tree box: `follow` hears whether the node clicked or reached with the arrow keys
// is one to take (its key starts with `kind`); Enter or a double click on such a node runs `take`,
// as the box's take button does.
void takeFromTree(TreeView* tree, QChar kind, QObject* context, const std::function<void(bool)>& follow,
                  const std::function<void()>& take);

// The bottom row of a list panel: its total, then its buttons at the right.
QHBoxLayout* totalRow(const QString& label, QLineEdit* total, std::initializer_list<QPushButton*> buttons);

// A fee in its read-only box: the amount, or in red the short reason there is none, told in
// full on hover.
void showFee(QLineEdit* box, const QString& text, const QString& why);

// A line box; unless `typed`, read-only with the look of a box only the window fills.
QLineEdit* lineBox(QWidget* parent, bool typed = false);

// The width of a line grid's column, twips: its heading with a margin; an empty heading hides it.
int columnWidth(const FlexGrid* g, const char* header);
// The look the desk's line grids keep: no fixed column, headings centred.
void keepLineGridLook(FlexGrid* g);
// The same for lines edited in place, whose keys act on a cell (F2 opens it, the arrows move it):
// the cell is what shows chosen, not its whole line.
void keepEditedGridLook(FlexGrid* g);

// A small button laid at the right end of a grid cell, in front; the cell's keys press it
// (gridedit::placeCellPicker).
void placeCellButton(FlexGrid* g, QPushButton* button, int row, int col);

// Stores or deletes a line of the order; a refusal (a number that is none) or a failure is told
// and gives nothing. A line another desk changed or deleted since it was read is told, and
// `moved` then shows it as stored; an order closed or voided meanwhile is told, and `closed`
// then shows the order as stored.
std::optional<qint64> storedLine(const std::function<qint64()>& store, const std::function<void()>& moved,
                                 const std::function<void()>& closed);
bool deletedLine(const std::function<void()>& erase, const std::function<void()>& moved, const std::function<void()>& closed);


}
