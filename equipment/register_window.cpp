/*
 * Keeps registers of rows that belong to one piece of equipment in the user's own department, as a
 * grid with an editing panel beneath it. Choosing a department fills the equipment tree, choosing
 * a piece sets m_equipment and fills the grid, and a marked grid row goes into m_editor. m_lines
 * holds the rows as last read, with entry i at grid row i + 1, and the editor's record holds the
 * row being worked on together with its id. Saving and deleting hand the store the values as read,
 * then read the list again so that grid, record and mark agree. The two derived windows supply the
 * columns and texts, and add their own checks, amount calculation or attachment handling through
 * virtual methods.
 */
#include "equipment/register_window.h"
#include "app/common.h"
#include "app/db_errors.h"
#include "app/department_tree.h"
#include "app/globals.h"
#include "app/text_values.h"
#include "equipment/equipment_tree.h"
#include "equipment/spare_part_rules.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "platform/shell.h"
#include "platform/treeview.h"
#include "platform/vb.h"
#include "widgets/box_look.h"
#include "widgets/money_box.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QItemSelectionModel>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace equipment;

REGISTER_MENU_WINDOW_HOURGLASS("备品备件", EquipmentSparePartsWindow);
REGISTER_MENU_WINDOW_HOURGLASS("资料档案", EquipmentDocumentsWindow);

// Builds the whole window from the two descriptions, which must agree in order and length. There
// is one box per register column, and the grid has two columns more: the running number in front
// and the row id at the end. The spare parts, for example, have 9 labels and 9 alignments but 11
// headers.
EquipmentRegisterWindow::EquipmentRegisterWindow(const Register& reg, const Texts& texts)
    : m_reg(reg), m_texts(texts)
{
    setWindowTitle(texts.caption);
    departmentBox = new QLineEdit;
    lookReadOnly(departmentBox);
    departmentTree = new TreeView;
    m_departments = std::make_unique<DepartmentTree>(departmentTree);
    m_departments->setIcon(nodeIcon(1));
    equipmentTree = new TreeView;
    // The same letter is what choosePiece() and addOrCancel() look for at the start of a node's
    // key to tell a piece from a category.
    m_pieces = std::make_unique<LazyEquipmentTree>(equipmentTree, QLatin1Char('E'));
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel("请选择部门"));
    left->addWidget(departmentBox);
    left->addWidget(departmentTree, 1);
    left->addWidget(new QLabel("请选择设备"));
    left->addWidget(equipmentTree, 2);

    rowsGroup = new QGroupBox(texts.frame);
    rowGrid = new FlexGrid;
    rowGrid->setCols(texts.headers.size());
    rowGrid->setRows(1);
    rowGrid->setFixedRows(1);
    rowGrid->setFixedCols(1);
    for (int c = 0; c < texts.headers.size(); ++c) {
        rowGrid->setTextMatrix(0, c, texts.headers[c]);
        // The number column has no entry in the alignments, hence c - 1. The id column lies past
        // their end and keeps the grid's default: with 9 alignments, column 10 is skipped.
        if (c > 0 && c <= texts.alignments.size())
            rowGrid->setColAlignment(c, texts.alignments[c - 1]);
    }
    rowGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* panel = new QGridLayout;
    for (int i = 0; i < reg.columns.size(); ++i) {
        auto* box = new QLineEdit;
        fieldBoxes << box;
        panel->addWidget(new QLabel(texts.labels.value(i)), i / 3, (i % 3) * 2);
        panel->addWidget(box, i / 3, (i % 3) * 2 + 1);
        // The panel keeps what was typed; the row is stored without the blanks around it. Messages
        // name the field as its caption reads, without the blanks that space it out.
        FieldRule rule{.label = QString(texts.labels.value(i)).remove(u' '), .table = reg.table, .column = reg.columns[i],
                       .trimmed = false};
        if (i == 0)
            rule.required = texts.nameMissing;
        // The box's index doubles as the index into Line::values, so the order of reg.columns,
        // fieldBoxes and the stored values must stay the same. Reading past the end of a short
        // list gives an empty text.
        m_editor.fields().bind(
            box, [i](const Line& l) { return l.values.value(i); },
            [i](Line& l, const QString& t) {
                // A new row starts with an empty list, so it is padded up to this field before the
                // assignment. Setting field 2 of an empty list first appends three empty texts.
                while (l.values.size() <= i)
                    l.values << QString();
                l.values[i] = t;
            },
            rule);
    }
    auto* frame = new QVBoxLayout(rowsGroup);
    frame->addWidget(rowGrid, 1);
    frame->addLayout(panel);

    addButton = new QPushButton("新增");
    saveButton = new QPushButton("确定");
    deleteButton = new QPushButton("删除");
    exitButton = new QPushButton("退出");
    m_buttons = new QHBoxLayout;
    m_buttons->addStretch();
    for (QPushButton* b : {addButton, saveButton, deleteButton})
        m_buttons->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addWidget(rowsGroup, 1);
    right->addLayout(m_buttons);
    auto* exit = new QHBoxLayout;
    exit->addStretch();
    exit->addWidget(exitButton);
    right->addLayout(exit);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 3);
    statusBar = new QStatusBar;
    auto* clock = new QLabel;
    statusBar->addPermanentWidget(clock);
    auto tick = [clock] { clock->setText(Clock::now().toString("yyyy-MM-dd HH:mm")); };
    tick();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, clock, tick);
    // The clock shows minutes and is refreshed every 30 seconds, so it lags by about half a minute
    // at most.
    timer->start(30000);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns, 1);
    outer->addWidget(statusBar);

    m_editor.onChange([this] { updateActions(); });
    chooseDepartmentAsReached(
        *m_departments, [this](QTreeWidgetItem* n) { chooseDepartment(n); }, [](const QString& code) { return code == gDeptCode; });
    connect(equipmentTree, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { choosePiece(n); });
    connect(equipmentTree, &TreeView::KeyNodeChange, this, [this](QTreeWidgetItem* n) { choosePiece(n); });
    connect(equipmentTree, &TreeView::Expand, this, [this](QTreeWidgetItem* n) { m_pieces->load(n); });
    connect(rowGrid, &FlexGrid::Click, this, [this] { showClickedRow(); });
    connect(rowGrid, &FlexGrid::KeyRowChange, this, [this] { showClickedRow(); });
    // This signal also comes when the grid is refilled or marked by the program, which is why
    // followMark() checks m_filling and compares ids before it loads anything.
    connect(rowGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { followMark(); });
    connect(addButton, &QPushButton::clicked, this, [this] { addOrCancel(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { remove(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
}

// Defaulted here, where DepartmentTree and LazyEquipmentTree are complete types, as a
// std::unique_ptr needs in order to delete them.
EquipmentRegisterWindow::~EquipmentRegisterWindow() = default;

void EquipmentRegisterWindow::Form_Load()
{
    CenterForm(this);
    try {
        m_departments->load(gConn);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    departmentTree->expandAll();
    if (m_departments->select(gDeptCode))
        chooseDepartment(departmentTree->currentItem());
    // The last column carries the row id; a width of 0 keeps it out of sight.
    rowGrid->setColWidth(rowGrid->Cols() - 1, 0);
    updateActions();
}

// Runs on editor changes through onChange(), and is also called directly wherever m_equipment
// changes, because the editor knows nothing of the chosen piece.
void EquipmentRegisterWindow::updateActions()
{
    const bool piece = !m_equipment.isEmpty();
    addButton->setText(mode() == Mode::Adding ? "取消" : "新增");
    addButton->setEnabled(piece);
    saveButton->setEnabled(piece);
    // Only a row loaded from the grid can be deleted.
    deleteButton->setEnabled(piece && mode() == Mode::Editing);
}

// A node without a code changes nothing. For the user's own department the choice is recorded
// first and the equipment tree is then rebuilt, which also forgets the piece chosen before.
void EquipmentRegisterWindow::chooseDepartment(QTreeWidgetItem* node)
{
    const QString code = DepartmentTree::code(node);
    if (code.isEmpty())
        return;
    // These registers keep the user's own department only.
    if (code != gDeptCode) {
        MsgBox("对不起，您没有权限操作非本部门的设备信息！");
        equipmentTree->setEnabled(false);
        m_departments->revert();
        return;
    }
    m_departments->accept(code);
    equipmentTree->setEnabled(true);
    departmentBox->setText(node->text(0));
    buildEquipmentTree();
}

void EquipmentRegisterWindow::buildEquipmentTree()
{
    // The piece is forgotten before the tree is emptied, so save() turns back until a piece of the
    // new tree is chosen, even when the reading below fails.
    m_equipment.clear();
    m_pieces->clear();
    try {
        // Pieces scrapped before this year are no longer kept here; the tree stays closed.
        const QDate since(Clock::today().year(), 1, 1);
        m_pieces->fill(listCategories(gConn), [&](const auto& each) { readDepartmentEquipment(gConn, gDeptCode, each, since); },
                       false);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    updateActions();
}

// On a node that is not a piece the grid and the panel keep what they show, but the emptied
// m_equipment switches the buttons off. On a piece, m_equipment must be set before fillGrid(),
// which reads the rows by it.
void EquipmentRegisterWindow::choosePiece(QTreeWidgetItem* node)
{
    if (!TreeView::key(node).startsWith('E')) {
        m_equipment.clear();
        updateActions();
        return;
    }
    m_equipment = nodeCode(node);
    fillGrid();
    updateActions();
}

// Gives the grid row, counted from 1 because row 0 is the header, that is both current and
// selected, or -1. Both are needed: a Ctrl click can leave a row current while taking its
// selection away.
int EquipmentRegisterWindow::markedRow() const
{
    const QModelIndex current = rowGrid->currentIndex();
    if (!current.isValid() || !rowGrid->selectionModel()->isRowSelected(current.row(), current.parent()))
        return -1;
    const int r = rowGrid->Row();
    return r >= 1 && r <= m_lines.size() ? r : -1;
}

// Keeps the panel on the marked row while editing. In Adding mode the typed values are left alone.
// Once the mode is NoRow, a mark that returns does nothing here; showClickedRow() is what loads
// the row again.
void EquipmentRegisterWindow::followMark()
{
    if (m_filling || mode() != Mode::Editing)
        return;
    const int r = markedRow();
    if (r < 0)
        m_editor.setMode(Mode::NoRow);   // the boxes stay as they are; nothing is acted on
    else if (m_lines[r - 1].id != m_editor.record().id)
        m_editor.show(Mode::Editing, m_lines[r - 1]);
    else
        updateActions();
}

// Makes the grid follow the editor, the reverse of followMark(). In Adding and NoRow modes no row
// stays marked.
void EquipmentRegisterWindow::markShownRow()
{
    const int r = mode() == Mode::Editing ? gridRowOf(m_editor.record().id) : -1;
    if (r > 0)
        rowGrid->setRow(r);   // current and marked
    else
        rowGrid->clearSelection();
}

// Reads the rows of the chosen piece again and brings grid, record and mark into line with them.
// If listRegister() throws, m_lines stays empty, so the grid ends with its header alone and the
// row in the panel loses its id.
void EquipmentRegisterWindow::fillGrid()
{
    // Holds followMark() off while m_lines and the grid disagree, and is restored on leaving the
    // method by whatever path.
    const QScopedValueRollback filling(m_filling, true);
    m_lines.clear();
    try {
        const RecordSet rs = listRegister(gConn, m_reg, gDeptCode, m_equipment);
        // The id comes last in the record set and the register's fields before it. With ten
        // columns idCol is 9, and columns 0 to 8 become the values of the nine boxes.
        const int idCol = rs.columns.size() - 1;
        for (int r = 0; r < rs.count(); ++r) {
            Line line{rs.value(r, idCol).toLongLong(), {}};
            for (int c = 0; c < idCol; ++c)
                line.values << rs.text(r, c);
            m_lines << line;
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    rowGrid->setRedraw(false);
    rowGrid->setRows(1);
    rowGrid->setRows(m_lines.size() + 1);
    for (int r = 0; r < m_lines.size(); ++r) {
        const Line& line = m_lines[r];
        rowGrid->setTextMatrix(r + 1, 0, QString::number(r + 1));
        for (int c = 0; c < line.values.size(); ++c)
            rowGrid->setTextMatrix(r + 1, c + 1, line.values[c]);
        rowGrid->setTextMatrix(r + 1, rowGrid->Cols() - 1, QString::number(line.id));
    }
    rowGrid->setRedraw(true);
    AutoFitGridColumns(rowGrid, this);
    // Must follow the fitting of the columns, so that the id column ends up hidden whatever width
    // it was given.
    rowGrid->setColWidth(rowGrid->Cols() - 1, 0);
    // The panel's row belongs to the piece shown, or to none; the grid marks it.
    if (m_editor.record().id != 0 && gridRowOf(m_editor.record().id) < 0) {
        // Only the id is cleared. The values stay in the record and Adding stays Adding, so typing
        // that is not yet saved survives a change of piece; cancelling then finds id 0 and goes to
        // NoRow.
        Line none = m_editor.record();
        none.id = 0;
        m_editor.setState(mode() == Mode::Adding ? Mode::Adding : Mode::NoRow, none);
    }
    markShownRow();
}

// Id 0 stands for no stored row and is never looked up. An id found at m_lines[2] gives grid row
// 3, and one not listed gives -1.
int EquipmentRegisterWindow::gridRowOf(qint64 id) const
{
    for (int i = 0; i < m_lines.size() && id != 0; ++i)
        if (m_lines[i].id == id)
            return i + 1;
    return -1;
}

// Loading while adding keeps the Adding mode, and save() goes by the mode, so the values of the
// clicked row are inserted as a new row and the clicked one is not overwritten.
void EquipmentRegisterWindow::showClickedRow()
{
    // A click that took the mark away (Ctrl) loads nothing.
    const int r = markedRow();
    if (r < 0)
        return;
    // The panel shows the row as stored (数量, then 单价, which works out 金额, then 金额); a row
    // clicked while adding is the start of the new one.
    m_editor.show(mode() == Mode::Adding ? Mode::Adding : Mode::Editing, m_lines[r - 1]);
}

void EquipmentRegisterWindow::addOrCancel()
{
    if (!departmentTree->currentItem() || departmentBox->text().isEmpty()) {
        MsgBox("请选择部门");
        return;
    }
    QTreeWidgetItem* n = equipmentTree->currentItem();
    if (!n || n->text(0).isEmpty()) {
        MsgBox("请选择设备");
        return;
    }
    if (!TreeView::key(n).startsWith('E')) {
        MsgBox("请选择设备分类中的具体设备");
        return;
    }
    if (mode() == Mode::Adding) {
        // 取消: back to the row loaded before, the boxes as they are.
        m_editor.setMode(m_editor.record().id != 0 ? Mode::Editing : Mode::NoRow);
        return;
    }
    // Only the boxes are emptied. The record keeps the id of the row loaded before, which the
    // cancelling branch above tests to choose between Editing and NoRow.
    m_editor.fields().clear();
    m_editor.setMode(Mode::Adding);
}

// The steps depend on their order: field rules, a row to write, the window's own rule, tidying of
// the boxes, and only then the values taken from the editor. Nothing is written until all the
// checks have passed.
void EquipmentRegisterWindow::save()
{
    if (m_equipment.isEmpty() || !m_editor.accept())
        return;
    if (mode() == Mode::NoRow) {
        MsgBox("请先在列表中选择要修改的记录");
        return;
    }
    // An edit is written only when the row in the panel is also the one marked in the grid;
    // otherwise the save ends without a message.
    if (mode() == Mode::Editing && gridRowOf(m_editor.record().id) != markedRow())
        return;
    QWidget* focus = nullptr;
    // An empty message means the row may be stored. Otherwise `focus` names the box the message is
    // about.
    if (const QString refused = refusal(&focus); !refused.isEmpty()) {
        Refuse(focus, refused);
        return;
    }
    // This may rewrite boxes, so it has to come before edited() collects their values.
    tidyTyped();
    Line line = m_editor.edited();
    QVariantList values;
    // An empty value goes through textOrNull(). A typed "  A12 " is written as "A12", while the
    // same text left as it was read keeps its blanks, so saving another field does not alter it.
    for (int i = 0; i < line.values.size(); ++i) {
        // A typed value without the blanks around it; one nobody typed over as it was read.
        const QString& t = line.values[i];
        values << (t.isEmpty() ? textOrNull(t) : QVariant(m_editor.fields().showsAsHeld(fieldBoxes.value(i)) ? t : t.trimmed()));
    }
    try {
        // An insert yields the id of the new row. An update passes the values as read along with
        // the new ones, and when it is refused written() has already told the user and read the
        // list again.
        if (mode() == Mode::Adding)
            line.id = insertRegisterRow(gConn, m_reg, gDeptCode, m_equipment, values);
        else if (!written(updateRegisterRow(gConn, m_reg, line.id, m_editor.record().values, gDeptCode, m_equipment, values),
                          "该记录已被删除，保存失败！"))
            return;
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Must come before fillGrid(), which looks the record's id up in the new list and marks its
    // row only in Editing mode. Without it a row just inserted would stay unmarked and the window
    // would go on adding.
    m_editor.setState(Mode::Editing, line);
    fillGrid();
    // The saved row stands marked in the grid, so the next action is on it. While it reads as
    // written, the panel keeps what was typed; a row another desk changed since is shown as stored,
    // never taken for what this desk read.
    if (const int r = gridRowOf(line.id); r > 0) {
        // The comparison is by text, so a difference of form alone counts too: if "2" was written
        // and reads back as "2.00", the panel is filled with the stored row.
        QStringList written;
        for (const QVariant& v : std::as_const(values))
            written << v.toString();
        if (m_lines[r - 1].values == written)
            m_editor.setState(Mode::Editing, m_lines[r - 1]);
        else
            m_editor.show(Mode::Editing, m_lines[r - 1]);
    }
}

// Shared by save() and remove(). On any outcome but Saved it gives the message, reads the list
// again, chooses a row to show and returns false, so the caller has nothing left to do but stop.
bool EquipmentRegisterWindow::written(SaveOutcome outcome, const QString& gone)
{
    if (outcome == SaveOutcome::Saved)
        return true;
    // Taken before fillGrid(), which sets the record's id to 0 when the row is no longer listed.
    const qint64 id = m_editor.record().id;
    MsgBox(outcome == SaveOutcome::Gone ? gone : m_texts.kind + "刚被其他用户保存过，已重新读入，请核对后再修改。", vbInformation);
    fillGrid();
    // The row shown stays shown, as stored, where still listed; else the first row takes its
    // place, as a click on it shows it.
    if (const int r = gridRowOf(id); r > 0) {
        m_editor.show(Mode::Editing, m_lines[r - 1]);
    } else if (!m_lines.isEmpty()) {
        m_editor.show(Mode::Editing, m_lines.first());
    } else {
        m_editor.showNew(Mode::NoRow);
    }
    // fillGrid() placed the mark before the row to show was decided, so it is placed again. When
    // the first row stands in for a vanished one, it was not marked until now.
    markShownRow();
    rowGrid->setFocus(Qt::OtherFocusReason);
    return false;
}

// Needs a row that is shown, listed and marked all at once. The question and the deletion both use
// the values in m_lines, so text typed into the boxes but not saved plays no part.
void EquipmentRegisterWindow::remove()
{
    const qint64 id = shownRow();
    const int r = gridRowOf(id);
    if (r < 0 || r != markedRow())
        return;
    // The question names the row that is deleted, as stored.
    if (MsgBox("确认删除 " + m_lines[r - 1].values.value(0) + m_texts.deleteQuestion, vbYesNo) != vbYes)
        return;
    try {
        if (!written(deleteRegisterRow(gConn, m_reg, id, m_lines[r - 1].values, gDeptCode), "该记录已被其他用户删除。"))
            return;
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // The panel is emptied before the list is read, so fillGrid() finds no row to keep and leaves
    // the grid without a mark.
    m_editor.showNew(Mode::NoRow);
    fillGrid();
}

// ---- spare parts

EquipmentSparePartsWindow::EquipmentSparePartsWindow()
    : EquipmentRegisterWindow(spareParts(),
                              {"设备备品备件管理",
                               "备品备件",
                               {"名    称", "规格型号", "数    量", "单    价", "金    额", "生产厂家", "存放地点", "保管人", "备    注"},
                               {"序", "名称", "规格型号", "数量", "单价", "金额", "生产厂家", "存放地点", "保管人", "备注", "ID"},
                               {1, 1, 7, 7, 7, 1, 1, 1, 1},
                               "请输入备品备件名称",
                               " 备品备件吗？",
                               "这条备品备件记录"})
{
    setObjectName("frm设备备品备件管理");
    // The boxes are found by the column constants of the spare part rules, so those constants must
    // match the order of the register's columns.
    quantityBox = fieldBoxes[spareparts::kQuantity];
    priceBox = fieldBoxes[spareparts::kPrice];
    amountBox = fieldBoxes[spareparts::kAmount];
    installNumericKeyFilter(quantityBox);
    equipMoneyBox(priceBox, {"单价"});
    equipMoneyBox(amountBox, {"金额"});
    // Text set by the program counts as a change too. When a row is loaded, the amount is
    // therefore worked out from quantity and price first, and the stored amount, filled in later,
    // replaces it.
    connect(quantityBox, &QLineEdit::textChanged, this, [this] { workOutAmount(); });
    connect(priceBox, &QLineEdit::textChanged, this, [this] { workOutAmount(); });
}

// The product is counted in whole cents, so 3 pieces at 12.50 make 3750 cents. When amountCents()
// gives no result the box is emptied, so an old amount never stays beside new figures.
void EquipmentSparePartsWindow::workOutAmount()
{
    // From 数量 and 单价 as the editor holds them (a value nobody typed over as it was read);
    // emptied with either, as it stands only as their product.
    const QStringList values = editedValues();
    const std::optional<qint64> cents = spareparts::amountCents(values.value(spareparts::kQuantity), values.value(spareparts::kPrice));
    amountBox->setText(cents ? vb::centsText(*cents) : QString());
}

void EquipmentSparePartsWindow::tidyTyped()
{
    // A typed quantity or price that means 0 is stored as 0 ("-0" → "0"); one left as it was
    // read stays.
    const QStringList* read = shownValues();
    for (const int column : {spareparts::kQuantity, spareparts::kPrice}) {
        QLineEdit* box = fieldBoxes[column];
        const QString typed = box->text().trimmed();
        // Blanks around the text do not count as a change. `read` may be null, and then there is
        // nothing to compare with and whatever was typed is tidied.
        if (read && read->value(column) == typed)
            continue;
        // Setting the text fires textChanged, so the amount is worked out again before save()
        // reads the boxes. A box that needs no tidying is not touched.
        if (const QString tidy = spareparts::tidyZero(typed); tidy != typed)
            box->setText(tidy);
    }
}

QString EquipmentSparePartsWindow::refusal(QWidget** focus) const
{
    // The row as the editor holds it: a value nobody typed over as it was read, and not held to
    // the rule again.
    const spareparts::Refusal refused = spareparts::refusal(editedValues(), shownValues());
    // `focus` is set only along with a message. A column outside the boxes gives a null widget.
    if (!refused.message.isEmpty())
        *focus = fieldBoxes.value(refused.column);
    return refused.message;
}

// ---- documents

EquipmentDocumentsWindow::EquipmentDocumentsWindow()
    : EquipmentRegisterWindow(documents(),
                              {"设备资料档案",
                               "设备资料档案",
                               {"名    称", "数    量", "单    位", "存放地点", "保管人", "备    注"},
                               {"序", "名称", "数量", "单位", "存放地点", "保管人", "备注", "ID"},
                               {1, 7, 1, 1, 1, 1},
                               "请输入资料名称",
                               " 资料吗？",
                               "这条资料档案记录"})
{
    setObjectName("frm设备资料档案");
    fileNameLabel = new QLabel;
    uploadButton = new QPushButton("上传附件");
    openFileButton = new QPushButton("打开附件");
    buttonBar()->insertWidget(0, fileNameLabel);
    buttonBar()->addWidget(uploadButton);
    buttonBar()->addWidget(openFileButton);
    connect(uploadButton, &QPushButton::clicked, this, [this] { upload(); });
    connect(openFileButton, &QPushButton::clicked, this, [this] { openFile(); });
}

// Adds the attachment buttons to the base class's rules. Since this runs on editor changes,
// showFileName() asks the database again each time while a row is shown.
void EquipmentDocumentsWindow::updateActions()
{
    EquipmentRegisterWindow::updateActions();
    // A file belongs to a saved row: the one loaded into the panel.
    const bool row = !equipmentCode().isEmpty() && shownRow() != 0;
    uploadButton->setEnabled(row);
    openFileButton->setEnabled(row);
    showFileName();
}

// The label is set on every path, also when no row is shown or the query fails, so the name of an
// earlier row does not linger.
void EquipmentDocumentsWindow::showFileName()
{
    QString name;
    if (shownRow() != 0) {
        try {
            name = fetchDocumentFile(gConn, shownRow(), gDeptCode).name;
        } catch (const DbError&) {
            // The name is a hint only; the buttons report failures.
        }
    }
    fileNameLabel->setText(name.isEmpty() ? QString() : "附件：" + name);
}

// Stores the chosen file with the row shown, under its bare name: "/docs/manual.pdf" is kept as
// "manual.pdf". Closing the dialog without a choice changes nothing.
void EquipmentDocumentsWindow::upload()
{
    const QString path = GetOpenFileName("上传附件", "所有文件 (*)");
    if (path.isEmpty())
        return;
    QString refusal;
    const std::optional<QByteArray> read = readAttachment(path, "无法读取文件：" + QFileInfo(path).fileName(), &refusal);
    // The test is on the optional and not on the length of the data, so a refusal is told apart
    // from a file of zero bytes.
    if (!read) {
        MsgBox(refusal);
        return;
    }
    const QByteArray& bytes = *read;
    try {
        storeDocumentFile(gConn, shownRow(), gDeptCode, QFileInfo(path).fileName(), bytes);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Reads the name back from the database, so the label shows what was stored.
    showFileName();
}

// Writes the stored file to a staging folder and opens that copy. The row id in front of the name
// keeps files of the same name apart: rows 41 and 42 get "41_" and "42_" before theirs.
void EquipmentDocumentsWindow::openFile()
{
    StoredFile f;
    try {
        f = fetchDocumentFile(gConn, shownRow(), gDeptCode);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (!f.present) {
        MsgBox("该资料没有附件");
        return;
    }
    // Staged under the program folder with a name of its own per row.
    const QString path = AppFolder("Temp") + "/" + QString::number(shownRow()) + "_" + SafeFileName(f.name);
    QFile out(path);
    // A short write counts as a failure, so a cut-off copy is not opened. Truncating removes the
    // rest of a longer copy left from an earlier opening.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(f.bytes) != f.bytes.size()) {
        MsgBox("无法写入文件：" + path);
        return;
    }
    // Closing flushes what QFile still buffers, so the program that opens the copy finds all of
    // it.
    out.close();
    // Asks for read and write permission for the owner alone, without the right to execute.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_opened = path;
    OpenStagedFile(path, f.name);
}
