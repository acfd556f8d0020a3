#pragma once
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
class EquipmentLedgerWindow : public Form {
public:
    EquipmentLedgerWindow();
    ~EquipmentLedgerWindow() override;
    QSize sizeHint() const override { return {1100, 720}; }

    QLineEdit* departmentBox;         // the chosen department (under 请选择部门)
    TreeView* departmentTree;         // departments
    TreeView* equipmentTree;          // 设备列表: categories and equipment
    QFrame* buttonBar;                // the bar under the trees
    QLineEdit* categoryBox;           // 设备、设施类别: the chosen category (of the chosen piece)
    QLineEdit* pieceBox;              // 所属设备、设施: the chosen piece
    QPushButton* addButton;           // 新增
    QPushButton* viewButton;          // 查看
    QPushButton* deleteButton;        // 删除
    QPushButton* scrapButton;         // 报废 / 撤销报废
    QPushButton* labelButton;         // 设备二维码
    QPushButton* exitButton;          // 退出
    QStatusBar* statusBar;

    // 报废处理 panel.
    QGroupBox* scrapPanel;
    QDateEdit* scrapDateEdit;         // 报废日期
    QCheckBox* withPartsCheck;        // 系统内设备同时报废
    QPushButton* scrapOkButton;       // 确定
    QPushButton* scrapCancelButton;   // 取消

    // 设备二维码 panel.
    QGroupBox* labelPanel;
    QLabel* labelSymbol;              // the symbol
    QLineEdit* labelSizeBox;          // 二维码标签打印尺寸, in millimetres
    QLabel* labelSizeCaption;         // "×70毫米"
    QPushButton* printLabelButton;    // 打印二维码
    QPushButton* closeLabelButton;    // 关闭

    void Form_Load() override;
    // A department chosen in the tree (also what the benchmark times).
    void chooseDepartment(QTreeWidgetItem* node);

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
    void loadDepartments();
    void chooseNode(QTreeWidgetItem* node);
    // The piece chosen is the node the tree shows marked, or none.
    void followMark();
    QTreeWidgetItem* markedNode() const;
    // Tells that a piece is no longer in the register; the tree is read again, as stored.
    void goneElsewhere(const QString& message);
    void reloadEquipmentTree();
    void addPiece();
    void viewPiece();
    void deletePiece();
    void scrapOrUnscrap();
    void scrapPiece();
    void showLabel();
    void printLabel();
    void labelSizeChanged();
    void updateActions();
    void centre(QWidget* panel);
    // Opens a panel over the window as the state says (centred, with the keys), or hides it.
    void showPanel(QWidget* panel, bool open, class QAbstractButton* exit);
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
    // The open panels: 报废处理 while it serves a piece (the one it was opened for), and the label.
    QString m_scrapCode;
    bool m_labelOpen = false;
    QImage m_label;
    QString m_labelText;
    QString m_printFile;
};
