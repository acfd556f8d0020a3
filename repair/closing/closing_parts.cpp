/*
 * Builds the widgets the closing desk's panels have in common and hands them to the caller, with
 * Qt's parent links owning them. setUpPanel has to run first on a frame, as panelLayout and
 * treeBox rely on the layout it makes. storedLine runs a caller's write and turns the refusals and
 * failures it knows into a message and an empty result; deletedLine goes through it as well.
 * LinesPanelFoot puts its row of total and buttons together from the same pieces and leaves what
 * the buttons do to the panel.
 */
#include "repair/closing/closing_parts.h"
#include "app/db_errors.h"
#include "platform/flexgrid.h"
#include "platform/grid_edit.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "repair/closing/closing_store.h"
#include "widgets/box_look.h"
#include "widgets/picker_panel.h"
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace closingparts {

// A fixed row or one past the end counts as no line. Qt keeps the current cell apart from the
// selection, so both are cleared.
void markLine(FlexGrid* grid, int row)
{
    if (row >= grid->FixedRows() && row < grid->Rows()) {
        grid->setRow(row);
        return;
    }
    grid->setCurrentIndex({});
    grid->clearSelection();
}

namespace {
// Qt takes the first line a grid reaches by the keys as current without marking it: an arrow from
// there would pass the first line by, or move nothing that shows.
class FirstLineArrows : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // Arrows of the number pad carry KeypadModifier, so it is masked off; with Shift, Ctrl or
        // Alt the key is left as it is.
        if ((k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            if (QItemSelectionModel* marks = static_cast<FlexGrid*>(o)->selectionModel(); marks && !marks->hasSelection())
                marks->clearCurrentIndex();
        // The key is not swallowed: the grid still moves by it, now starting from no current cell.
        return false;
    }
};
}

void arrowsStartAtFirstLine(FlexGrid* grid) { grid->installEventFilter(new FirstLineArrows(grid)); }

void setUpPanel(QFrame* panel, const QString& caption)
{
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(panel);
    auto* label = new QLabel(caption, panel);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    label->setFont(font);
    v->addWidget(label);
    panel->hide();
}

// The cast holds only for a frame that went through setUpPanel, which gives it a QVBoxLayout.
QVBoxLayout* panelLayout(QFrame* panel) { return static_cast<QVBoxLayout*>(panel->layout()); }

// The tree and both buttons come back through the reference parameters and belong to the new
// frame. Neither button is connected here; the caller does that.
QFrame* treeBox(QWidget* panel, const QString& caption, TreeView*& tree, QPushButton*& take, const QString& takeText,
                QPushButton*& close, const QSize& size)
{
    auto* f = new QFrame(panel);
    setUpPanel(f, caption);
    tree = new TreeView(f);
    tree->setHeaderHidden(true);
    panelLayout(f)->addWidget(tree);
    auto* buttons = new QHBoxLayout;
    take = new QPushButton(takeText, f);
    close = new QPushButton(QStringLiteral("关闭"), f);
    buttons->addWidget(take);
    buttons->addWidget(close);
    panelLayout(f)->addLayout(buttons);
    f->resize(size);
    return f;
}

void takeFromTree(TreeView* tree, QChar kind, QObject* context, const std::function<void(bool)>& follow,
                  const std::function<void()>& take)
{
    const auto followNode = [kind, follow](QTreeWidgetItem* node) { follow(TreeView::key(node).startsWith(kind)); };
    // Both signals are needed: a click on the node already current changes no current item, and
    // the arrow keys click nothing.
    QObject::connect(tree, &TreeView::NodeClick, context, followNode);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, context, followNode);
    pickOnEnter(tree, [tree, kind, take] {
        if (!TreeView::key(tree->currentItem()).startsWith(kind))
            return false;
        take();
        return true;
    });
}

void showTreeBox(QFrame* box, const QWidget* grid, bool show)
{
    const QRect area = grid->geometry();
    // QRect::right() is the last column inside, hence the + 1: a grid at x 10, 500 wide, has
    // right() 509, so a box 200 wide starts at 310 and ends flush with it. Box and grid must have
    // the same parent, as both geometries are in its coordinates.
    box->setGeometry(area.right() + 1 - box->width(), area.top(), box->width(), area.height());
    box->setVisible(show);
    box->raise();
    if (show)
        focusFirstEntry(box->findChild<TreeView*>());
}

// The total box needs its parent before this call, as the label is made on that parent.
QHBoxLayout* totalRow(const QString& label, QLineEdit* total, std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, total->parentWidget()));
    row->addWidget(total);
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

QLineEdit* lineBox(QWidget* parent, bool typed)
{
    auto* e = new QLineEdit(parent);
    if (!typed)
        lookReadOnly(e);
    return e;
}

int columnWidth(const FlexGrid* g, const char* header)
{
    const QString text = QString::fromUtf8(header);
    // A heading 300 twips wide gives 600 and is raised to 700; one of 1000 gives 1300.
    return text.isEmpty() ? 0 : std::max(700, g->textWidthTwips(text) + 300);
}

void keepLineGridLook(FlexGrid* g)
{
    g->setFixedCols(0);
    for (int c = 0; c < g->Cols(); ++c)
        g->setFixedAlignment(c, flexAlignCenterCenter);
}

void keepEditedGridLook(FlexGrid* g)
{
    keepLineGridLook(g);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
}

void placeCellButton(FlexGrid* g, QPushButton* button, int row, int col)
{
    gridedit::placeCellPicker(g, button, row, col, 24);
}

void showFee(QLineEdit* box, const QString& text, const QString& why)
{
    box->setText(text);
    // A text longer than the box shows its beginning, not its end.
    box->setCursorPosition(0);
    box->setToolTip(why);
    // The empty style sheet takes back the red of an earlier reason.
    box->setStyleSheet(why.isEmpty() ? QString() : QStringLiteral("color: #c00000"));
}

// The message comes before `moved` or `closed`, so the user reads why the view is about to change.
// What those two throw is not caught here, nor is an exception of another type from `store`.
std::optional<qint64> storedLine(const std::function<qint64()>& store, const std::function<void()>& moved,
                                 const std::function<void()>& closed)
{
    try {
        return store();
    } catch (const Closing::LineMoved& e) {
        MsgBox(e.message(), vbOKOnly);
        moved();
    } catch (const Closing::OrderClosedElsewhere& e) {
        MsgBox(e.message(), vbOKOnly);
        closed();
    } catch (const Stock::Refused& e) {
        MsgBox(e.message(), vbOKOnly);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    return std::nullopt;
}

bool deletedLine(const std::function<void()>& erase, const std::function<void()>& moved, const std::function<void()>& closed)
{
    // The 0 only stands for "done": has_value() is what tells success, so the number itself is not
    // looked at.
    return storedLine([&] { erase(); return qint64(0); }, moved, closed).has_value();
}

}

void LinesPanelFoot::buildFoot(QFrame* panel, QVBoxLayout* layout, const QString& totalCaption,
                               const std::function<void()>& add, const std::function<void()>& save,
                               const std::function<void()>& erase)
{
    totalBox = closingparts::lineBox(panel);
    addButton = new QPushButton(panel);
    okButton = new QPushButton("确定", panel);
    deleteButton = new QPushButton("删除", panel);
    closeButton = new QPushButton("关闭", panel);
    layout->addLayout(closingparts::totalRow(totalCaption, totalBox, {addButton, okButton, deleteButton, closeButton}));
    // Kept out of the layout, as it is laid over the cell being edited.
    cellEditor = new QLineEdit(panel);
    cellEditor->hide();
    QObject::connect(addButton, &QPushButton::clicked, panel, add);
    QObject::connect(okButton, &QPushButton::clicked, panel, save);
    QObject::connect(deleteButton, &QPushButton::clicked, panel, erase);
    QObject::connect(closeButton, &QPushButton::clicked, panel, [panel] { panel->hide(); });
}

// Only the caption changes with the mode; the click runs the same `add` action, which has to tell
// adding from cancelling itself.
void LinesPanelFoot::showFootMode(bool adding, bool idle) const
{
    addButton->setText(adding ? "取消添加" : "添加");
    okButton->setEnabled(!idle);
}
