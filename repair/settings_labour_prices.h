#pragma once
#include "platform/forms.h"
#include "repair/settings_store.h"
#include "widgets/line_grid.h"

class FlexGrid;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class TreeView;

// The price of one labour hour per management office, each over a period of validity.
// No Q_OBJECT: moc cannot read Chinese class names; handlers are connected through lambdas.
class frm维修工时标准设置 : public Form {
public:
    frm维修工时标准设置();
    QSize sizeHint() const override { return {900, 480}; }

    TreeView* TreeView1;       // 管理项目
    FlexGrid* MSFlexGrid1;     // 维修工时单价
    QLineEdit* Text1;          // price or remark editor over a cell
    QDateEdit* DTPicker1;      // date editor over a cell
    QCheckBox* Check1;         // 显示已终止设置
    QPushButton* Command1;     // 新增 / 取消新增
    QPushButton* Command2;     // 保存
    QPushButton* Command3;     // 删除
    QPushButton* Command5;     // 终止
    QPushButton* Command4;     // 退出

    void Form_Load() override;
    void 管理处列表();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Check1_Click();
    void MSFlexGrid1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command5_Click();
    void Command3_Click();
    void Command4_Click();

private:
    // What the window shows: the office's list, a saved price opened by a click, or the new row.
    enum class Mode { NoOffice, List, Editing, Adding };
    struct State {
        Mode mode = Mode::NoOffice;
        qint64 id = 0;   // the price opened for editing
    };
    void setState(Mode mode, qint64 id = 0);
    void updateActions();
    // The grid row of the shown price or of the new row; -1 when there is none.
    int shownRow() const;
    void textEnter(int row, int col);
    // The office's prices: typed lines the grid shows.
    LineGrid<settingsstore::LabourPrice>* m_lines;
    GridEditKit* m_kit;   // m_lines' cell editors
    State m_state;
    QString m_office;   // the office whose prices are listed
};
