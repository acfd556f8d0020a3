#pragma once
// The purchase-request panel "材料请购" of the closing desk: request lines are drawn up in its
// grid from the item entry "物资信息" (a material found by name or in the tree, or a new one
// entered in "请输入新物品信息" under a temporary code). Requests are handled in the stock
// system and not stored by this program, so what would store, submit, print or delete one, or
// change a line of it, is never offered.
#include "repair/closing/closing_rules.h"
#include "widgets/line_grid.h"
#include "widgets/material_lookups.h"
#include <QFrame>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;
class TreeView;

// The item entry "物资信息": one line of the request.
class RequestItemEntry : public QFrame {
    Q_OBJECT
public:
    explicit RequestItemEntry(QWidget* parent);

    QLineEdit* nameBox = nullptr;          // 物资名称: typing lists the materials whose name holds it
    QPushButton* treeButton = nullptr;     // "…" of 物资名称: shows or hides the material tree
    QLineEdit* specBox = nullptr;          // 型号规格 (from the material)
    QLineEdit* unitBox = nullptr;          // 计量单位
    QLineEdit* priceBox = nullptr;         // 单价
    QLineEdit* quantityBox = nullptr;      // 数量
    QLineEdit* supplierBox = nullptr;      // 供应商
    QPlainTextEdit* remarkBox = nullptr;   // 备注
    QListWidget* suggestionList = nullptr;   // "code name" of the materials found by name
    TreeView* materialTree = nullptr;      // the stock material tree of the entry
    QPushButton* newMaterialButton = nullptr;   // 新物品
    QPushButton* okButton = nullptr;       // 确定: the entry becomes a line of the request
    QPushButton* closeButton = nullptr;    // 关闭
};

// The dialog "请输入新物品信息".
class NewMaterialDialog : public QFrame {
    Q_OBJECT
public:
    explicit NewMaterialDialog(QWidget* parent);

    QLineEdit* nameBox = nullptr;          // 物资名称
    QLineEdit* specBox = nullptr;          // 型号规格
    QLineEdit* unitBox = nullptr;          // 计量单位
    QPushButton* okButton = nullptr;       // 确定
    QPushButton* cancelButton = nullptr;   // 取消
};

class PurchaseRequestPanel : public QFrame {
    Q_OBJECT
public:
    explicit PurchaseRequestPanel(QWidget* parent);

    QComboBox* requestList = nullptr;      // 请购单列表: emptied when the panel opens
    QPushButton* newRequestButton = nullptr;   // 新请购单
    QPushButton* saveButton = nullptr;     // 确定 (never offered)
    QPushButton* submitButton = nullptr;   // 提交 (never offered)
    QPushButton* printButton = nullptr;    // 打印 (never offered)
    QPushButton* deleteButton = nullptr;   // 删除 (never offered)
    QPushButton* closeButton = nullptr;    // 关闭
    QLineEdit* warehouseBox = nullptr;     // 对应仓库
    QPushButton* warehousePickButton = nullptr;   // "▼" of 对应仓库, offered from the first 新请购单
    QListWidget* warehouseList = nullptr;  // the warehouses serving the department
    QPlainTextEdit* reasonBox = nullptr;   // 请购原因
    QCheckBox* thisOrderOnlyCheck = nullptr;   // 请购物品只属于本维修任务单
    QCheckBox* selfPurchaseCheck = nullptr;    // 自行采购
    // 材料请购清单: 序 编号 名称 规格型号 计量单位 单价 数量 金额 供应商 备注, and a hidden column.
    FlexGrid* requestGrid = nullptr;
    QPushButton* addItemButton = nullptr;      // 添加物品: the item entry
    QPushButton* changeItemButton = nullptr;   // 修改物品 (never offered)
    QPushButton* deleteItemButton = nullptr;   // 删除物品 (never offered)
    RequestItemEntry* itemEntry = nullptr;     // 物资信息
    NewMaterialDialog* newMaterialDialog = nullptr;   // 请输入新物品信息

    enum Column {
        NumberCol, CodeCol, NameCol, SpecCol, UnitCol, PriceCol, QuantityCol, AmountCol, SupplierCol, RemarkCol, HiddenCol,
        ColumnCount
    };

    void loadLookups(const QList<Closing::Choice>& warehouses);
    // The stock materials of the name search and the tree; returns the message for a node of
    // the tree that could not be placed.
    QString setCatalogue(const QList<MaterialLookups::Category>& categories, const QList<MaterialLookups::Material>& materials);
    // The panel is shown: the list of requests starts empty; the request drawn up stays.
    void opened();

private:
    void buildHead();
    void updateActions();
    void showLines();
    void newRequest();
    void openEntry();
    void nameTyped();
    // Take the current suggestion, or the material node, into the item entry; false when it
    // is none to take.
    bool suggestionChosen();
    bool materialPicked(QTreeWidgetItem* node);
    void fillEntry(const QString& name, const QString& spec, const QString& code);
    void takeEntry();
    void openNewMaterial();
    void storeNewMaterial();

    struct State {
        bool started = false;   // 新请购单 was used: the warehouse drop-down and 添加物品 are offered
        QString entryCode;      // code of the material chosen in the item entry, "" when none
        bool filling = false;   // the panel fills the name box: suggestions are found, not shown
    } m_state;
    LineGrid<Closing::RequestLine>* m_lines = nullptr;   // the request's lines behind the grid
    QList<MaterialLookups::Material> m_materials;        // 材料表, by code
    QList<int> m_suggested;                 // the materials the suggestions name, in their order
};
