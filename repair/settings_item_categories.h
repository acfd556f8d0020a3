#pragma once
#include "platform/forms.h"
#include "repair/settings_store.h"
#include "widgets/record_editor.h"

class QListWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Repair item categories: a flat list of codes and names that repair items are filed under.
// No Q_OBJECT: moc cannot read Chinese class names; handlers are connected through lambdas.
class frm维修项目类别设置 : public Form {
public:
    frm维修项目类别设置();
    QSize sizeHint() const override { return {640, 380}; }

    QListWidget* List1;
    QLineEdit* Text1;        // 类别编号
    QLineEdit* Text2;        // 类别名称
    QPlainTextEdit* Text3;   // 说明
    QPushButton* Command1;   // 添加 / 取消添加
    QPushButton* Command2;   // 保存
    QPushButton* Command3;   // 删除
    QPushButton* Command4;   // 退出

    void Form_Load() override;
    void TextCls();
    void List1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

private:
    // What the fields show: a category opened from the list, a new one, nothing after "取消添加",
    // or nothing after a delete (saving then fails).
    enum class Mode { Editing, Adding, Idle, Deleted };
    void updateActions();
    qint64 selectedId() const;
    // The window's state: the mode and the category shown (its id: the one opened for editing).
    RecordEditor<Mode, settingsstore::Category> m_editor{Mode::Idle};
};
