#include "repair/settings_item_categories.h"
#include "platform/input_limits.h"
#include "app/common.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "repair/settings_common.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kCategoryTable = QStringLiteral("维修项目类别");
}

using namespace repairsettings;

frm维修项目类别设置::frm维修项目类别设置()
{
    setObjectName("frm维修项目类别设置");
    setWindowTitle("维修项目类别设置");

    List1 = new QListWidget;
    QGroupBox* listBox = framed("维修项目类别", List1);

    Text1 = new QLineEdit;
    Text2 = new QLineEdit;
    Text3 = new QPlainTextEdit;
    Text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    limitToColumn(Text1, kCategoryTable, "编号");
    limitToColumn(Text2, kCategoryTable, "名称");
    limitToColumn(Text3, kCategoryTable, "说明");
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("类别编号"), 0, 0);
    fields->addWidget(Text1, 0, 1);
    fields->addWidget(new QLabel("类别名称"), 1, 0);
    fields->addWidget(Text2, 1, 1);
    fields->addWidget(new QLabel("说    明"), 2, 0, Qt::AlignTop);
    fields->addWidget(Text3, 2, 1);
    fields->setRowStretch(2, 1);

    Command1 = new QPushButton("添加");
    Command2 = new QPushButton("保存");
    Command3 = new QPushButton("删除");
    Command4 = new QPushButton("退出");
    auto* right = new QVBoxLayout;
    right->addLayout(fields, 1);
    right->addLayout(buttonRow({Command1, Command2, Command3, Command4}));
    auto* top = new QHBoxLayout(this);
    top->addWidget(listBox, 2);
    top->addLayout(right, 3);

    updateActions();

    onListChoice(List1, this, [this] { List1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void frm维修项目类别设置::setState(Mode mode, qint64 id)
{
    m_state = {mode, id};
    updateActions();
}

void frm维修项目类别设置::updateActions()
{
    const Mode mode = m_state.mode;
    Command1->setText(mode == Mode::Adding ? "取消添加" : "添加");
    // A saved category keeps its code; a new one always needs its code typed.
    Text1->setEnabled(mode == Mode::Adding || mode == Mode::Idle);
    Command2->setEnabled(mode != Mode::Idle);
    Command3->setEnabled(mode == Mode::Editing);
}

qint64 frm维修项目类别设置::selectedId() const
{
    const QListWidgetItem* item = List1->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toLongLong() : 0;
}

void frm维修项目类别设置::Form_Load()
{
    CenterForm(this);
    try {
        const QList<settingsstore::Category> all = settingsstore::categories(gConn);
        const QSignalBlocker block(List1);
        for (const settingsstore::Category& c : all) {
            auto* item = new QListWidgetItem(c.code + " " + c.name);
            item->setData(Qt::UserRole, c.id);
            List1->addItem(item);
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    if (List1->count() == 0) {
        setState(Mode::Adding);
        return;
    }
    {
        const QSignalBlocker block(List1);
        List1->setCurrentRow(0);
    }
    List1_Click();
}

void frm维修项目类别设置::TextCls()
{
    Text1->clear();
    Text2->clear();
    Text3->clear();
}

void frm维修项目类别设置::List1_Click()
{
    const qint64 id = selectedId();
    if (id == 0)
        return;
    try {
        settingsstore::Category c;
        if (settingsstore::category(gConn, id, &c)) {
            Text1->setText(c.code);
            Text2->setText(c.name);
            Text3->setPlainText(c.remark);
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
    setState(Mode::Editing, id);
}

void frm维修项目类别设置::Command1_Click()
{
    if (m_state.mode != Mode::Adding) {
        setState(Mode::Adding);
        TextCls();
        Text1->setFocus();
        return;
    }
    TextCls();
    setState(Mode::Idle);
    if (selectedId() != 0)
        List1_Click();
}

void frm维修项目类别设置::Command2_Click()
{
    const bool isNew = m_state.mode == Mode::Adding;
    const qint64 id = m_state.mode == Mode::Editing ? m_state.id : 0;
    // Editing writes only the category on show; with none selected there is nothing to write.
    if (!isNew && id == 0) {
        MsgBox("保存失败");
        return;
    }
    const QString code = Text1->text().trimmed();
    const QString name = Text2->text().trimmed();
    if (code.isEmpty()) {
        MsgBox("类别编号不能为空，请输入编号！");
        Text1->setFocus();
        return;
    }
    if (name.isEmpty()) {
        MsgBox("类别名称不能为空，请输入名称！");
        Text2->setFocus();
        return;
    }
    const QString remark = Text3->toPlainText();
    int bad = -1;
    const QString tooLong = fieldCheckMessage({{"类别编号", code, kCategoryTable, "编号"},
                                               {"类别名称", name, kCategoryTable, "名称"},
                                               {"说明", remark, kCategoryTable, "说明"}},
                                              &bad);
    if (bad >= 0) {
        MsgBox(tooLong);
        QList<QWidget*>{Text1, Text2, Text3}[bad]->setFocus();
        return;
    }
    try {
        const qint64 found = settingsstore::categoryIdByCode(gConn, code);
        if (isNew) {
            if (found != 0) {
                MsgBox("编号已经存在，请输入新的编号");
                return;
            }
            qint64 newId = 0;
            try {
                newId = settingsstore::insertCategory(gConn, {0, code, name, remark});
            } catch (const DbError& e) {
                if (!e.isUniqueViolation())
                    throw;
                MsgBox("编号已经存在，请输入新的编号");
                return;
            }
            auto* item = new QListWidgetItem(code + " " + name);
            item->setData(Qt::UserRole, newId);
            {
                const QSignalBlocker block(List1);
                List1->addItem(item);
                List1->setCurrentItem(item);
            }
            List1_Click();
            return;
        }
        if (found != id) {
            MsgBox("保存失败");
            return;
        }
        settingsstore::updateCategory(gConn, {id, code, name, remark});
        for (int i = 0; i < List1->count(); ++i)
            if (List1->item(i)->data(Qt::UserRole).toLongLong() == id)
                List1->item(i)->setText(code + " " + name);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void frm维修项目类别设置::Command3_Click()
{
    const qint64 id = m_state.mode == Mode::Editing ? m_state.id : 0;
    if (id == 0)
        return;
    if (MsgBox("确认要删除 " + Text2->text() + " 类别？", vbYesNo) != vbYes)
        return;
    try {
        settingsstore::deleteCategory(gConn, id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    {
        const QSignalBlocker block(List1);
        for (int i = 0; i < List1->count(); ++i)
            if (List1->item(i)->data(Qt::UserRole).toLongLong() == id)
                delete List1->takeItem(i--);
        List1->setCurrentRow(-1);
        List1->clearSelection();
    }
    TextCls();
    // An empty list goes on to a new category, "保存" live as it was.
    setState(List1->count() == 0 ? Mode::Adding : Mode::Deleted);
}

void frm维修项目类别设置::Command4_Click() { Unload(); }

REGISTER_MENU_WINDOW("维修项目类别设置", frm维修项目类别设置);
