#pragma once
#include "platform/control_array.h"
#include "platform/forms.h"
#include <QImage>
#include <memory>

class DepartmentTree;
class QCheckBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidgetItem;
class TreeView;
class clsQRCode;
namespace equipment {
class LazyEquipmentTree;
struct TreeEquipment;
}

// The equipment ledger: a department's equipment under its categories and parent pieces,
// with the card, deletion, scrapping and the QR label of the inspection rounds.
class frm设备台账 : public Form {
public:
    frm设备台账();
    ~frm设备台账() override;
    QSize sizeHint() const override { return {1100, 720}; }

    ControlArray<QLabel> Label1;    // 0 设备列表, 1 类别, 2 所属设备, 3 请选择部门, 5 legend, 4/6 scrap panel, 7/106/107 QR panel
    QLineEdit* Text3;               // the chosen department
    TreeView* TreeView2;            // department tree
    TreeView* TreeView1;            // categories and equipment
    QFrame* Picture2;               // the bar under the trees
    QLineEdit* Text1;               // chosen category (of the chosen piece)
    QLineEdit* Text2;               // chosen piece
    QPushButton* Command1;          // 新增
    QPushButton* Command2;          // 查看
    QPushButton* Command3;          // 删除
    QPushButton* Command4;          // 报废 / 撤销报废
    QPushButton* Command8;          // 设备二维码
    QPushButton* Command5;          // 退出
    QStatusBar* StatusBar1;

    // Scrap panel.
    QGroupBox* Frame1;
    QDateEdit* DTPicker1;           // scrap date
    QCheckBox* Check1;              // 系统内设备同时报废
    QPushButton* Command6;          // 确定
    QPushButton* Command7;          // 取消

    // QR label panel.
    QGroupBox* Picture10;
    QLabel* Picture1;               // the symbol
    QLineEdit* Text9;               // printed size in millimetres
    QPushButton* Command9;          // 打印二维码
    QPushButton* Command10;         // 关闭

    void Form_Load() override;
    void LoadDeptTree();
    void TreeView2_NodeClick(QTreeWidgetItem* node);
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click();
    void Command10_Click();
    void Text9_Change();

    // The label text and picture last built (the panel shows the picture).
    QString labelText() const { return m_labelText; }
    QImage labelPicture() const { return m_label; }
    // The PDF of the last label printed to a file.
    QString lastPrintFile() const { return m_printFile; }

private:
    void buildTrees(class QHBoxLayout* outer);
    void buildBar(class QVBoxLayout* right);
    void buildScrapPanel();
    void buildQrPanel();
    void buildEquipmentTree(const QString& dept);
    // Pieces of the shown department the tree does not hold yet (added at another workstation).
    void showPieces(const QList<equipment::TreeEquipment>& pieces);
    void updateActions();
    void centre(QWidget* panel);
    QTreeWidgetItem* shownNode() const;

    enum class Kind { None, Root, Category, Equipment };
    struct Shown {
        QString dept;            // the department whose equipment the tree shows
        Kind kind = Kind::None;
        QString categoryCode, categoryText;
        QString equipmentCode, equipmentText;
        QString parentCode, parentText;   // parent piece of the chosen piece; empty when none
        bool scrapped = false;
    } m_shown;
    bool m_specialRight = false;
    std::unique_ptr<DepartmentTree> m_departments;
    std::unique_ptr<equipment::LazyEquipmentTree> m_pieces;
    std::unique_ptr<clsQRCode> m_qr;
    QString m_scrapCode;         // the piece the scrap panel was opened for
    QImage m_label;
    QString m_labelText;
    QString m_printFile;
};
