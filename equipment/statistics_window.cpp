#include "equipment/statistics_window.h"
#include "app/db_errors.h"
#include "app/common.h"
#include "app/text_values.h"
#include "equipment/equipment_store.h"
#include "equipment/equipment_tree.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "services/grid_export.h"
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using namespace equipment;

REGISTER_MENU_WINDOW("设备信息统计", frm设备统计信息);

namespace {
const QStringList kHeaders = {"序", "设备类型", "设备编号", "设备名称", "型号", "规格", "品牌", "主要技术指标",
                              "安放地点", "启用日期", "保修截止日期", "使用年限", "保养周期", "保养周期单位",
                              "设备状态", "设备供应商"};
const QColor kShade(208, 218, 250);

void makeCheckable(TreeView* tree)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        (*it)->setFlags((*it)->flags() | Qt::ItemIsUserCheckable);
        (*it)->setCheckState(0, Qt::Unchecked);
    }
}
}

frm设备统计信息::frm设备统计信息()
{
    setObjectName("frm设备统计信息");
    setWindowTitle("设备信息统计");
    auto* outer = new QVBoxLayout(this);
    buildConditions(outer);
    buildGrid(outer);
}

frm设备统计信息::~frm设备统计信息() = default;

void frm设备统计信息::buildConditions(QVBoxLayout* outer)
{
    Picture2 = new QFrame;
    TreeView1 = new TreeView;
    m_departments = std::make_unique<DepartmentTree>(TreeView1);
    m_departments->setIcon(nodeIcon(1));
    Check7 = new QCheckBox("节点联动");
    Check7->setChecked(true);
    Check2 = new QCheckBox("全选");
    auto* depts = new QGroupBox("部门选择");
    auto* dl = new QVBoxLayout(depts);
    dl->addWidget(TreeView1, 1);
    auto* dChecks = new QHBoxLayout;
    dChecks->addWidget(Check7);
    dChecks->addWidget(Check2);
    dl->addLayout(dChecks);

    Frame1 = new QGroupBox("统计条件");
    Check1 = new QCheckBox("设备类别");
    TreeView2 = new TreeView;
    TreeView2->setEnabled(false);
    Check4 = new QCheckBox("节点联动");
    Check4->setChecked(true);
    Check3 = new QCheckBox("设备名称");
    Text1 = new QLineEdit;
    dropControlChars(Text1);
    List1 = new QListWidget;
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    List1->setEnabled(false);
    Check6 = new QCheckBox("全选");
    Check5 = new QCheckBox("设备状态");
    List2 = new QListWidget;
    List2->setSelectionMode(QAbstractItemView::MultiSelection);
    List2->setEnabled(false);
    auto* g = new QGridLayout(Frame1);
    g->addWidget(Check1, 0, 0);
    g->addWidget(Check4, 0, 1);
    g->addWidget(TreeView2, 1, 0, 1, 2);
    g->addWidget(Check3, 0, 2);
    g->addWidget(Check6, 0, 3);
    auto* names = new QVBoxLayout;
    names->addWidget(Text1);
    names->addWidget(List1, 1);
    g->addLayout(names, 1, 2, 1, 2);
    g->addWidget(Check5, 0, 4);
    g->addWidget(List2, 1, 4);
    g->setColumnStretch(0, 2);
    g->setColumnStretch(2, 2);
    g->setColumnStretch(4, 1);

    auto* conditions = new QHBoxLayout(Picture2);
    conditions->setContentsMargins(0, 0, 0, 0);
    conditions->addWidget(depts, 1);
    conditions->addWidget(Frame1, 3);
    Picture2->setMinimumHeight(240);
    outer->addWidget(Picture2);

    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView1_NodeCheck(n); });
    connect(TreeView2, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* n) { TreeView2_NodeCheck(n); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    connect(Check5, &QCheckBox::clicked, this, [this] { Check5_Click(); });
    connect(Check6, &QCheckBox::clicked, this, [this] { Check6_Click(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
}

void frm设备统计信息::buildGrid(QVBoxLayout* outer)
{
    Picture4 = new QFrame;
    Command1 = new QPushButton("统计");
    Command5 = new QPushButton("输出至Excel");
    Command6 = new QPushButton("隐藏条件");
    Command4 = new QPushButton("退出");
    auto* bar = new QHBoxLayout(Picture4);
    bar->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {Command1, Command5, Command6})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(Command4);
    outer->addWidget(Picture4);

    MSFlexGrid1 = new FlexGrid;
    MSFlexGrid1->setCols(ColCount);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setFixedRows(1);
    // The number, category, code and name stay in view when the grid scrolls sideways; the
    // shading of every second row starts after them.
    MSFlexGrid1->setFixedCols(0);
    MSFlexGrid1->setFrozenCols(4);
    MSFlexGrid1->setRowBackFromCol(4);
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < ColCount; ++c) {
        MSFlexGrid1->setTextMatrix(0, c, kHeaders[c]);
        MSFlexGrid1->setColAlignment(c, flexAlignLeftCenter);
        MSFlexGrid1->setColWidth(c, MSFlexGrid1->textWidthTwips(kHeaders[c]) + 200);
    }
    outer->addWidget(MSFlexGrid1, 1);
    StatusBar1 = new QStatusBar;
    outer->addWidget(StatusBar1);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

void frm设备统计信息::refuse(const QString& text) { MsgBox(text, vbInformation, "veltrane"); }

void frm设备统计信息::Form_Load()
{
    CenterForm(this);
    Command6->setText("隐藏条件");
    try {
        加载部门树();
        加载设备类别();
        加载设备名称();
        加载设备状态();
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberSpace, QString(), "veltrane");
    }
}

void frm设备统计信息::加载部门树()
{
    const QSignalBlocker block(TreeView1);
    m_departments->load(gConn, DepartmentOrder::Code);
    makeCheckable(TreeView1);
    TreeView1->expandAll();
}

void frm设备统计信息::加载设备类别()
{
    const QSignalBlocker block(TreeView2);
    TreeView2->clearNodes();
    addCategoryNodes(TreeView2, listCategories(gConn), QLatin1Char('S'));
    makeCheckable(TreeView2);
    if (QTreeWidgetItem* root = TreeView2->node("ROOT"))
        root->setExpanded(true);
}

void frm设备统计信息::加载设备名称()
{
    List1->clear();
    List1->addItems(equipmentNames(gConn, Check3->isChecked() ? Text1->text().trimmed() : QString()));
}

void frm设备统计信息::加载设备状态()
{
    List2->clear();
    List2->addItems(equipmentStates(gConn));
}

void frm设备统计信息::子节点联动(QTreeWidgetItem* node)
{
    for (int i = 0; i < node->childCount(); ++i) {
        node->child(i)->setCheckState(0, node->checkState(0));
        子节点联动(node->child(i));
    }
}

void frm设备统计信息::TreeView1_NodeCheck(QTreeWidgetItem* node)
{
    if (m_ticking || !Check7->isChecked() || node->childCount() == 0)
        return;
    m_ticking = true;
    子节点联动(node);
    m_ticking = false;
}

void frm设备统计信息::TreeView2_NodeCheck(QTreeWidgetItem* node)
{
    if (m_ticking || !Check4->isChecked() || node->childCount() == 0)
        return;
    m_ticking = true;
    子节点联动(node);
    m_ticking = false;
}

void frm设备统计信息::Check1_Click() { TreeView2->setEnabled(Check1->isChecked()); }
void frm设备统计信息::Check3_Click() { List1->setEnabled(Check3->isChecked()); }
void frm设备统计信息::Check5_Click() { List2->setEnabled(Check5->isChecked()); }

void frm设备统计信息::Check2_Click()
{
    m_ticking = true;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        (*it)->setCheckState(0, Check2->isChecked() ? Qt::Checked : Qt::Unchecked);
    m_ticking = false;
}

void frm设备统计信息::Check6_Click()
{
    if (Check6->isChecked())
        List1->selectAll();
    else
        List1->clearSelection();
}

void frm设备统计信息::Text1_Change()
{
    if (!Check3->isChecked())
        return;
    try {
        加载设备名称();
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberSpace, QString(), "veltrane");
    }
}

QStringList frm设备统计信息::tickedCodes(const TreeView* tree)
{
    QStringList codes;
    for (QTreeWidgetItemIterator it(const_cast<TreeView*>(tree)); *it; ++it)
        if ((*it)->checkState(0) == Qt::Checked && TreeView::key(*it) != "ROOT")
            codes << (*it)->text(0).section(' ', 0, 0);
    return codes;
}

void frm设备统计信息::Command1_Click()
{
    StatisticsFilter f;
    f.departments = tickedCodes(TreeView1);
    if (f.departments.isEmpty()) {
        refuse("请选择统计的部门或者你没有的查看勾选部门的权限！");
        return;
    }
    if (Check1->isChecked()) {
        f.categories = tickedCodes(TreeView2);
        if (f.categories->isEmpty()) {
            refuse("请选择设备类别！");
            return;
        }
    }
    auto selected = [](const QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->isSelected())
                out << list->item(i)->text();
        return out;
    };
    if (Check3->isChecked()) {
        f.names = selected(List1);
        if (f.names->isEmpty()) {
            refuse("请选择设备名称！");
            return;
        }
    }
    if (Check5->isChecked()) {
        f.states = selected(List2);
        if (f.states->isEmpty()) {
            refuse("请选择设备状态！");
            return;
        }
    }
    RecordSet rs;
    try {
        rs = statistics(gConn, f);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberSpace, QString(), "veltrane");
        return;
    }
    fillGrid(rs);
    StatusBar1->showMessage(QString("共 %1 台（套）").arg(rs.count()));
}

void frm设备统计信息::fillGrid(const RecordSet& rs)
{
    // Each row is written at once from the values as read; column widths are summed from a
    // table of character widths on the way, so a long list costs no more than its characters.
    static const QStringList dates = {"启用日期", "保修截止日期"};
    QVector<bool> isDate(rs.columns.size());
    QVector<int> dateColumns;
    for (int c = 0; c < rs.columns.size(); ++c) {
        isDate[c] = dates.contains(rs.columns[c]);
        if (isDate[c])
            dateColumns << c;
    }
    const QFontMetrics fm(MSFlexGrid1->font());
    QVector<int> advance(0x10000, -1);
    QVector<int> widestPx(ColCount, 0);
    QVector<QString> cells(ColCount);
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    MSFlexGrid1->setRows(rs.count() + 1);
    for (int r = 0; r < rs.count(); ++r) {
        const int row = r + 1;
        const QVector<QVariant>& values = rs.rows[r];
        cells[0] = QString::number(row);
        for (int c = 0; c + 1 < ColCount; ++c) {
            const QVariant& v = c < values.size() ? values[c] : QVariant();
            if (!isDate[c] && v.typeId() == QMetaType::QString)
                cells[c + 1] = *static_cast<const QString*>(v.constData());   // shared, not copied
            else
                cells[c + 1] = isDate[c] ? dateText(v) : rs.text(r, c);
            int px = 0;
            for (const QChar ch : std::as_const(cells[c + 1])) {
                int& w = advance[ch.unicode()];
                if (w < 0)
                    w = fm.horizontalAdvance(ch);
                px += w;
            }
            widestPx[c + 1] = qMax(widestPx[c + 1], px);
        }
        MSFlexGrid1->setRowTexts(row, cells.constData(), ColCount);
        // A stored date that is no real date shows empty, the stored text on hover.
        for (int c : dateColumns)
            if (c + 1 < ColCount && cells[c + 1].isEmpty() && c < values.size() && !values[c].isNull())
                MSFlexGrid1->setCellToolTip(row, c + 1, storedTimeTip(MSFlexGrid1->TextMatrix(0, c + 1), values[c]));
        if (row % 2 == 0)
            MSFlexGrid1->setRowBackColor(row, kShade);
    }
    MSFlexGrid1->setRedraw(true);
    // Columns widen to their widest text; they never narrow.
    const int padding = MSFlexGrid1->pixelsToTwips(2 * MSFlexGrid1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 6) + 40;
    for (int c = 1; c < ColCount; ++c) {
        const int twips = MSFlexGrid1->pixelsToTwips(widestPx[c]) + padding;
        if (twips > MSFlexGrid1->ColWidth(c))
            MSFlexGrid1->setColWidth(c, twips);
    }
}

void frm设备统计信息::Command5_Click()
{
    auto* excel = Forms::load<frmToExcel>();
    excel->Config(MSFlexGrid1, "设备信息", "设备信息");
    Forms::show<frmToExcel>();
}

void frm设备统计信息::Command6_Click()
{
    const bool show = Command6->text() == "显示条件";
    Command6->setText(show ? "隐藏条件" : "显示条件");
    Picture2->setVisible(show);
}

void frm设备统计信息::Command4_Click() { Unload(); }
