#pragma once
#include "platform/forms.h"
#include "widgets/material_picker.h"

class FlexGrid;
class GridEditKit;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidgetItem;
class TreeView;

// List prices of stock materials used in paid repair service, per management office.
// No Q_OBJECT: moc cannot read Chinese class names; handlers are connected through lambdas.
class frm有偿服务材料牌价设置 : public Form {
public:
    frm有偿服务材料牌价设置();
    QSize sizeHint() const override { return {1120, 560}; }

    QComboBox* Combo1;         // 项目: the offices of the user's department
    FlexGrid* MSFlexGrid1;     // the open prices
    QPushButton* Command1;     // … at the 材料名称 cell: the material panel
    QPushButton* Command2;     // … at the 计价方式 cell: the method list
    QPushButton* Command10;    // … at the 毛利对应科目 cell: the account picker
    QListWidget* List1;        // "固定牌价" / "按采购价*比例"
    QLineEdit* Text1;          // 牌价 editor
    QDateEdit* DTPicker1;      // 执行日期 editor
    MaterialPicker* Picture1;  // 材料选择, under Command1
    TreeView* TreeView1;       // its material categories and materials
    QPushButton* Command3;     // its 选择
    QPushButton* Command4;     // its 取消
    QPushButton* Command5;     // 添加 / 取消添加
    QPushButton* Command6;     // 确定
    QPushButton* Command7;     // 终止
    QPushButton* Command8;     // 删除
    QPushButton* Command9;     // 退出

    void Form_Load() override;
    void Form_Activate();
    void 材料列表();
    QString 获取材料类别(const QString& 材料编号) const;
    void Combo1_Click();
    void MSFlexGrid1_Click();
    void Command1_Click();
    // The new row takes the picked material.
    void materialPicked(const MaterialPick& m);
    void Command2_Click();
    void List1_Click();
    void Command10_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // What the window shows: nothing before an office is chosen, the list (its last price
    // current), a saved price opened on its material (Selected) or on a cell it may change
    // (Editing), or the new row.
    enum class Mode { NoOffice, Idle, List, Selected, Editing, Adding };
    struct State {
        Mode mode = Mode::NoOffice;
        qint64 id = 0;   // the price current in List, Selected and Editing
    };
    void setState(Mode mode, qint64 id = 0);
    void updateActions();
    // The grid row of the shown price or of the new row; -1 when there is none.
    int shownRow() const;
    // Shows the grid's last row: the new row when it is one, else the last price in `saved` mode.
    void showLastRow(Mode saved);
    qint64 rowId(int row) const;
    void hideEditors();
    void stripe(int row);
    void removeCurrentRow();
    void fillRow(int row, const QStringList& cells);
    void editorEnter(int row, int col);
    GridEditKit* m_kit;
    State m_state;
    QString m_office;          // the office whose prices are listed
    bool m_activated = false;
};
