#include "services/account_picker.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/listitems.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "widgets/picker_panel.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString kMaterialMargin = QStringLiteral("有偿服务材料毛利");

bool takesCodeAndName(const QString& purpose)
{
    return purpose == QStringLiteral("资金渠道设置") || purpose == QStringLiteral("工程事务处理")
        || purpose == QStringLiteral("零星工程立项");
}
}

frm财务科目浏览::frm财务科目浏览()
{
    setObjectName("frm财务科目浏览");
    setCaption(QStringLiteral("财务科目浏览"));

    TreeView1 = new TreeView(this);
    auto* boxes = new QGridLayout;
    const char* captions[2] = {"代码", "名称"};
    for (int i = 0; i < 2; ++i) {
        Label1.set(i, new QLabel(QString::fromUtf8(captions[i]), this));
        Text1.set(i, new QLineEdit(this));
        Text1(i)->setReadOnly(true);
        boxes->addWidget(Label1(i), i, 0);
        boxes->addWidget(Text1(i), i, 1);
    }
    Command1 = new TaggedButton(QStringLiteral("选择"), this);
    Command2 = new TaggedButton(QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);

    auto* top = new QVBoxLayout(this);
    top->addWidget(TreeView1, 1);
    top->addLayout(boxes);
    top->addLayout(buttons);
    resize(420, 520);

    connect(TreeView1, &TreeView::NodeClick, this, [this](QTreeWidgetItem* i) { TreeView1_NodeClick(i); });
    // Keys move the selection too: the boxes always show the selected account.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i) {
        if (!m_activating)
            TreeView1_NodeClick(i);
    });
    connect(TreeView1, &TreeView::DblClick, this, [this] { Command1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    closeOnEscape(this, [this] { Command2_Click(); });
}

void frm财务科目浏览::Form_Load()
{
    科目列表();
}

bool frm财务科目浏览::Form_QueryUnload()
{
    // Closing the dialog is "退出": it is hidden and kept for the next use.
    if (isModalOpen()) {
        Command2_Click();
        return false;
    }
    return true;
}

void frm财务科目浏览::setFilter(const AccountFilter& filter)
{
    if (m_loaded && filter == m_filter)
        return;
    m_filter = filter;
    科目列表();
}

void frm财务科目浏览::setTargetCell(FlexGrid* grid, int row, int col)
{
    m_grid = grid;
    m_row = row;
    m_col = col;
}

QTreeWidgetItem* frm财务科目浏览::placeAccount(const QString& code, const QString& name, const QString& parent)
{
    const QString key = nodeKey(code);
    if (QTreeWidgetItem* existing = TreeView1->node(key))
        return existing;
    QString parentKey;
    if (!parent.isEmpty()) {
        if (TreeView1->exists(nodeKey(parent))) {
            parentKey = nodeKey(parent);
        } else {
            // An account whose parent cannot be found (or whose parents loop) is still
            // offered, at the top, rather than ending the whole list there.
            const QString placed = AddShangJi(parent);
            if (!placed.isEmpty())
                parentKey = nodeKey(placed);
        }
        if (QTreeWidgetItem* existing = TreeView1->node(key))
            return existing;   // placed meanwhile as someone's ancestor
    }
    return TreeView1->addNode(parentKey, key, codeNameText(code, name),
                               style()->standardIcon(QStyle::SP_FileIcon));
}

void frm财务科目浏览::科目列表()
{
    m_loaded = true;
    m_placing.clear();
    TreeView1->clearNodes();
    try {
        for (const Account& a : AccountStore::accounts(gConn, m_filter, gDeptCode, Clock::today()))
            placeAccount(a.code, a.name, a.parent);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description, QString(), QStringLiteral("系统提示"));
    }
}

QString frm财务科目浏览::AddShangJi(const QString& code)
{
    if (TreeView1->exists(nodeKey(code)))
        return code;
    if (m_placing.contains(code))
        return QString();
    m_placing.insert(code);
    QString result;
    try {
        // Ancestors are shown even when ended or filtered out.
        if (const std::optional<Account> a = AccountStore::account(gConn, code)) {
            result = a->code;
            placeAccount(a->code, a->name, a->parent);
        }
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description, QString(), QString());
    }
    m_placing.remove(code);
    return result;
}

QTreeWidgetItem* frm财务科目浏览::nodeWithText(const QString& text) const
{
    if (text.isEmpty())
        return nullptr;
    QTreeWidgetItem* node = TreeView1->node(nodeKey(codeOf(text)));
    return node && node->text(0) == text ? node : nullptr;
}

void frm财务科目浏览::selectNode(QTreeWidgetItem* node, bool expandAncestors)
{
    if (expandAncestors)
        for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
            p->setExpanded(true);
    TreeView1->setCurrentItem(node);
    TreeView1->scrollToItem(node);
}

void frm财务科目浏览::clearChoice()
{
    TreeView1->setCurrentItem(nullptr);
    TreeView1->clearSelection();
    Text1(0)->clear();
    Text1(1)->clear();
}

void frm财务科目浏览::Form_Activate()
{
    m_accepted = false;
    m_callerCode = Text1(0)->text();
    m_callerName = Text1(1)->text();
    const QString purpose = Command1->Tag;
    m_activating = true;
    if (purpose == kMaterialMargin) {
        const bool cell = m_grid && m_row >= 0 && m_col >= 0 && m_row < m_grid->Rows() && m_col < m_grid->Cols();
        if (QTreeWidgetItem* node = nodeWithText(cell ? m_grid->TextMatrix(m_row, m_col) : QString())) {
            selectNode(node, true);
            TreeView1_NodeClick(node);
        } else {
            clearChoice();
        }
    } else if (takesCodeAndName(purpose)) {
        const QString code = Text1(0)->text();
        QTreeWidgetItem* node = nullptr;
        if (!code.isEmpty() || purpose == QStringLiteral("零星工程立项"))
            node = nodeWithText(code + " " + Text1(1)->text());
        if (node)
            selectNode(node, false);
        else
            clearChoice();
    }
    m_activating = false;
}

void frm财务科目浏览::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    if (node->childCount() == 0) {
        Text1(0)->setText(codeOf(node->text(0)));
        Text1(1)->setText(nameOf(node->text(0)));
    } else {
        Text1(0)->clear();
        Text1(1)->clear();
    }
}

void frm财务科目浏览::Command1_Click()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node || node->childCount() > 0)
        return;
    TreeView1_NodeClick(node);
    if (Command1->Tag == kMaterialMargin && m_grid && m_row >= 0 && m_col >= 0 && m_row < m_grid->Rows()
        && m_col < m_grid->Cols())
        m_grid->setTextMatrix(m_row, m_col, codeNameText(Text1(0)->text(), Text1(1)->text()));
    m_accepted = true;
    Hide();
}

void frm财务科目浏览::Command2_Click()
{
    Text1(0)->setText(m_callerCode);
    Text1(1)->setText(m_callerName);
    m_accepted = false;
    Hide();
}

std::optional<std::pair<QString, QString>> frm财务科目浏览::pick(const QString& purpose, const QString& currentCode,
                                                              const QString& currentName, FlexGrid* grid, int row,
                                                              int col, const AccountFilter& filter, QWidget* under)
{
    auto* f = Forms::load<frm财务科目浏览>();
    f->setFilter(filter);
    f->Command1->Tag = purpose;
    f->setTargetCell(grid, row, col);
    if (purpose == kMaterialMargin && grid && row >= 0 && col >= 0 && row < grid->Rows() && col < grid->Cols()) {
        f->Text1(0)->setText(codeOf(grid->TextMatrix(row, col)));
        f->Text1(1)->setText(nameOf(grid->TextMatrix(row, col)));
    } else {
        f->Text1(0)->setText(currentCode);
        f->Text1(1)->setText(currentName);
    }
    f->Form_Activate();
    if (under) {
        // Opens under the button that asked for it (a window already shown stays where it is).
        f->adjustSize();
        placeUnder(f, under);
    }
    QPointer<frm财务科目浏览> alive(f);
    f->showModal();
    if (!alive || !alive->accepted())
        return std::nullopt;
    return std::make_pair(alive->Text1(0)->text(), alive->Text1(1)->text());
}
