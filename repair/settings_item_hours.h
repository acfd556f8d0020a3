#pragma once
#include "platform/forms.h"

class FlexGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class TreeView;

// Repair items with their standard labour hours, filed under the repair item categories.
// No Q_OBJECT: moc cannot read Chinese class names; handlers are connected through lambdas.
class frm维修项目工时设置 : public Form {
public:
    frm维修项目工时设置();
    QSize sizeHint() const override { return {960, 560}; }

    TreeView* TreeView1;
    FlexGrid* MSFlexGrid1;
    QLineEdit* Text1;   // 项目编号
    QLineEdit* Text2;   // 项目名称
    QLineEdit* Text3;   // 设置日期
    QLineEdit* Text4;   // 工时
    QLineEdit* Text5;   // 终止日期
    QLineEdit* Text6;   // 备注
    QCheckBox* Check1;  // 显示已终止项目
    QPushButton* Command1;   // 新增 / 取消
    QPushButton* Command2;   // 保存
    QPushButton* Command3;   // 删除
    QPushButton* Command4;   // 退出

    void Form_Load() override;
    void 类别列表();
    void TextCls();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Check1_Click();
    void MSFlexGrid1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

private:
    // What the fields show: nothing, the item opened from the list (by its code), or a new item.
    enum class Mode { Idle, Editing, Adding };
    struct State {
        Mode mode = Mode::Idle;
        QString code;   // the item opened for editing
    };
    void setState(Mode mode, const QString& code = QString());
    void updateActions();
    // The grid row of the shown item; -1 when it is not listed.
    int shownRow() const;
    void showRow(int row, const QString& name, double hours, const QDate& start, const QDate& end,
                 const QString& remark);
    State m_state;
};
