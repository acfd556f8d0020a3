#pragma once
#include "equipment/equipment_store.h"
#include "platform/control_array.h"
#include "platform/forms.h"
#include <memory>

class DepartmentTree;
class FlexGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidgetItem;
class TreeView;
namespace equipment {
class LazyEquipmentTree;
}

// A small register per piece of equipment of the user's own department (spare parts, archived
// documents): department and equipment trees on the left, the rows of the chosen piece in a
// read-only grid, one row at a time edited in the panel below it.
class EquipmentRegisterWindow : public Form {
public:
    struct Texts {
        QString caption, frame;
        QStringList labels, headers;
        QList<int> alignments;            // per data column: left (1) or right (7)
        QString nameMissing;              // 确定 with an empty name
        QString deleteQuestion;           // "确认删除 " + name + this
    };
    EquipmentRegisterWindow(const equipment::Register& reg, const Texts& texts);
    ~EquipmentRegisterWindow() override;
    QSize sizeHint() const override { return {1100, 700}; }

    ControlArray<QLabel> Label1;      // 0 请选择设备, 3 请选择部门
    QLineEdit* Text3;                 // the chosen department
    TreeView* TreeView2;              // departments
    TreeView* TreeView1;              // categories and the department's equipment in use
    QGroupBox* Frame1;
    FlexGrid* MSFlexGrid1;            // the chosen piece's rows; ID in the hidden last column
    ControlArray<QLineEdit> Text1;    // the panel, one box per column
    ControlArray<QLabel> Label2;      // their labels
    QPushButton* Command1;            // 新增 / 取消
    QPushButton* Command2;            // 确定
    QPushButton* Command3;            // 删除
    QPushButton* Command5;            // 退出
    QStatusBar* StatusBar1;

    void Form_Load() override;
    void TreeView2_NodeClick(QTreeWidgetItem* node);
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void MSFlexGrid1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command5_Click();

    bool newEntry() const { return m_panel.newEntry; }
    // The row the panel was loaded from (0: none).
    qint64 panelRow() const { return m_panel.rowId; }

protected:
    // Extra buttons of a register, laid after 删除.
    class QHBoxLayout* buttonBar() const { return m_buttons; }
    virtual void updateActions();
    QString equipmentCode() const { return m_equipment; }
    const equipment::Register& reg() const { return m_reg; }

private:
    void buildEquipmentTree();
    void fillGrid();
    int gridRowOf(qint64 id) const;

    const equipment::Register& m_reg;
    Texts m_texts;
    std::unique_ptr<DepartmentTree> m_departments;
    std::unique_ptr<equipment::LazyEquipmentTree> m_pieces;
    class QHBoxLayout* m_buttons = nullptr;
    QString m_equipment;              // code of the piece whose rows the grid shows; empty: none chosen
    struct Panel {
        qint64 rowId = 0;             // the row the boxes were loaded from
        bool newEntry = false;
    } m_panel;
};

class frm设备备品备件管理 : public EquipmentRegisterWindow {
public:
    frm设备备品备件管理();
    // 金额 follows 数量 × 单价 whenever 单价 changes.
    void Text1_Change(int Index);
};

class frm设备资料档案 : public EquipmentRegisterWindow {
public:
    frm设备资料档案();
    QPushButton* Command6;            // 上传附件
    QPushButton* Command7;            // 打开附件
    QLabel* Label3;                   // the attached file's name
    void Command6_Click();
    void Command7_Click();
    // Where the last file taken out was staged.
    QString lastOpened() const { return m_opened; }

protected:
    void updateActions() override;

private:
    void showFileName();
    QString m_opened;
};
