#pragma once
#include "platform/control_array.h"
#include "platform/forms.h"
#include "repair/closing_store.h"
#include "repair/row_grid.h"
#include "repair/stored_time_grid.h"

class DateTimePicker;
class QAbstractButton;
class QButtonGroup;
class GridEditKit;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidgetItem;
class TreeView;

// The closing desk: the department's dispatched orders waiting to be closed, the order's labour
// and material lines, and the closing itself with its requisitions, receivable and receipt,
// follow-up order of an unfinished repair and the push to the outside repair platform.
class frm报修销单 : public Form {
public:
    frm报修销单();

    QLabel* Label1_2 = nullptr;             // "未销单的维修服务任务单"
    QPushButton* Command34 = nullptr;       // 刷新
    FlexGrid* MSFlexGrid1 = nullptr;        // work list, 24 columns (17-23 hidden)

    // Order panel.
    QGroupBox* Frame1 = nullptr;
    ControlArray<QLineEdit> Text1;          // 0 报修时间 1 报修人 2 地址 3 电话 5 预约 6 编号 7 接待 8 派工人 9 other place
    QPlainTextEdit* Text1_4 = nullptr;      // Text1(4): 报修内容
    ControlArray<QRadioButton> Option2;     // 0 业户报修, 1 内部报修
    ControlArray<QRadioButton> Option3;     // 0 自用部位, 1 公共部位
    QButtonGroup* sourceGroup = nullptr;    // Option2, ids = indexes
    QButtonGroup* placeGroup = nullptr;     // Option3
    ControlArray<QLineEdit> Text4;          // 0 人工费, 1 材料费, 2 维修费合计
    QPushButton* Command13 = nullptr;       // 材料清单
    QPushButton* Command22 = nullptr;       // 材料请购
    QPushButton* Command14 = nullptr;       // 人工费核算
    QPushButton* Command26 = nullptr;       // 销单
    QPushButton* Command6 = nullptr;        // 退出

    // Closing panel.
    QFrame* Picture8 = nullptr;
    ControlArray<QLineEdit> Text2;          // 0 到达 1 完成 5 未完成原因 6 签字人 8 定额发票号码 9 维保单位名称
    ControlArray<QPlainTextEdit> Text2m;    // Text2(2) 故障, (3) 维修过程, (4) 材料消耗, (7) 意见和建议
    QPushButton* Command9 = nullptr;        // "…" of 到达时间
    QPushButton* Command10 = nullptr;       // "…" of 完成时间
    QComboBox* Combo2 = nullptr;            // 维修人: 0 维保单位, then "工号 姓名"
    QCheckBox* Check2 = nullptr;            // 未完成
    QCheckBox* Check4 = nullptr;            // 有报修人签字
    ControlArray<QRadioButton> Option4;     // 评价: 0 很满意 1 满意 2 不满意 3 很不满意
    QButtonGroup* ratingGroup = nullptr;    // Option4, ids = indexes
    QCheckBox* Check3 = nullptr;            // 本次维修属保修
    ControlArray<QRadioButton> Option1;     // 经费来源: 0 有偿服务 1 产权单位承担 2 维修基金或小区创收 3 物业公司承担
    QButtonGroup* fundGroup = nullptr;      // Option1, ids = indexes
    ControlArray<QLineEdit> Text9;          // 0 人工费, 1 材料费, 2 维修费用
    QCheckBox* Check1 = nullptr;            // 确认已收费
    ControlArray<QRadioButton> Option5;     // 0 无需票据 1 定额票据 2 开具票据
    QButtonGroup* receiptGroup = nullptr;   // Option5, ids = indexes
    QComboBox* Combo6 = nullptr;            // 票据簿
    QLineEdit* Text10 = nullptr;            // 票据
    QPushButton* Command33 = nullptr;       // "…" of 票据
    QListWidget* List2 = nullptr;           // blank receipts of the book
    QLineEdit* Text11 = nullptr;            // 付款人信息
    QComboBox* Combo1 = nullptr;            // 销单人
    QPushButton* Command3 = nullptr;        // 确定
    QPushButton* Command27 = nullptr;       // 关闭
    DateTimePicker* Picture4 = nullptr;

    // Labour panel.
    QFrame* Picture3 = nullptr;
    FlexGrid* MSFlexGrid2 = nullptr;        // 9 columns, ID in the last
    QLineEdit* Text5 = nullptr;             // cell editor
    QPushButton* Command15 = nullptr;       // item button on the item code cell
    QLineEdit* Text8 = nullptr;             // 合计 of the lines
    QPushButton* Command1 = nullptr;        // 添加 / 取消添加
    QPushButton* Command19 = nullptr;       // 确定
    QPushButton* Command2 = nullptr;        // 删除
    QPushButton* Command4 = nullptr;        // 关闭
    QFrame* Picture7 = nullptr;             // repair items
    TreeView* TreeView2 = nullptr;
    QPushButton* Command24 = nullptr;       // 选择
    QPushButton* Command25 = nullptr;       // 关闭

    // Material panel.
    QFrame* Picture5 = nullptr;
    FlexGrid* MSFlexGrid3 = nullptr;        // 13 columns, ID in the last
    QLineEdit* Text6 = nullptr;             // cell editor
    QListWidget* List1 = nullptr;           // 仓库领用 / 代购 / 客户自备
    QComboBox* Combo4 = nullptr;            // warehouse of a line
    QPushButton* Command23 = nullptr;       // source drop-down button
    QPushButton* Command16 = nullptr;       // material picker button
    QComboBox* Combo5 = nullptr;            // 材料用途
    QComboBox* Combo3 = nullptr;            // 材料成本对应科目
    QLineEdit* Text7 = nullptr;             // 材料费合计 of the charged lines
    QPushButton* Command5 = nullptr;        // 添加 / 取消添加
    QPushButton* Command17 = nullptr;       // 确定
    QPushButton* Command11 = nullptr;       // 删除
    QPushButton* Command12 = nullptr;       // 关闭 (the list has no print-out: no "打印")
    QFrame* Picture6 = nullptr;             // stock materials
    TreeView* TreeView1 = nullptr;
    QPushButton* Command20 = nullptr;       // 选择确定
    QPushButton* Command21 = nullptr;       // 关闭

    // Purchase-request panel: request lines are drawn up in its grid; requests are not stored
    // by this program, so the buttons that would store, submit, print or delete stay disabled.
    QFrame* Picture9 = nullptr;
    QComboBox* Combo7 = nullptr;            // 请购单列表: emptied when the panel opens
    QPushButton* Command35 = nullptr;       // 新请购单
    QPushButton* Command29 = nullptr;       // 确定 (disabled)
    QPushButton* Command36 = nullptr;       // 提交 (disabled)
    QPushButton* Command28 = nullptr;       // 打印 (disabled)
    QPushButton* Command37 = nullptr;       // 删除 (disabled)
    QPushButton* Command32 = nullptr;       // 关闭
    QLineEdit* Text12 = nullptr;            // 对应仓库
    QPushButton* Command38 = nullptr;       // drop-down of 对应仓库, offered from the first 新请购单
    QListWidget* List3 = nullptr;           // warehouses serving the department
    QPlainTextEdit* Text13 = nullptr;       // 请购原因
    ControlArray<QCheckBox> Check5;         // 0 请购物品只属于本维修任务单, 1 自行采购
    FlexGrid* MSFlexGrid4 = nullptr;        // 材料请购清单, 11 columns (the last hidden)
    QPushButton* Command30 = nullptr;       // 添加物品
    QPushButton* Command42 = nullptr;       // 修改物品 (disabled)
    QPushButton* Command31 = nullptr;       // 删除物品 (disabled)
    // Item entry "物资信息".
    QFrame* Picture12 = nullptr;
    ControlArray<QLineEdit> Text14;         // 0 物资名称 1 型号规格 2 计量单位 3 单价 4 数量 5 供应商
    QPlainTextEdit* Text14_6 = nullptr;     // Text14(6): 备注
    QPushButton* Command41 = nullptr;       // shows or hides the material tree
    QListWidget* List4 = nullptr;           // materials whose name holds the typed text
    TreeView* TreeView3 = nullptr;          // material tree of the entry
    QPushButton* Command44 = nullptr;       // 新物品: the new-material dialog
    QPushButton* Command43 = nullptr;       // 确定: the entry becomes a line of the grid
    QPushButton* Command46 = nullptr;       // 关闭
    // New-material dialog "请输入新物品信息".
    QFrame* Picture11 = nullptr;
    ControlArray<QLineEdit> Text15;         // 0 物资名称 1 型号规格 2 计量单位
    QPushButton* Command40 = nullptr;       // 确定
    QPushButton* Command39 = nullptr;       // 取消

    QStatusBar* StatusBar2 = nullptr;

    void Form_Load() override;
    void Form_Activate();
    void FillGrid1();
    void MSFlexGrid1_Click();
    void Command34_Click() { Form_Load(); }

    // Work-list columns the window reads.
    enum Col {
        ColNo = 0, ColNumber = 1, ColSource = 2, ColRequester = 3, ColAddress = 4, ColPhone = 5, ColTime = 6,
        ColContent = 7, ColPlace = 8, ColAppointment = 9, ColReceptionist = 10, ColDispatched = 11,
        ColRepairman = 12, ColDone = 13, ColClosed = 14, ColVisited = 15, ColOffice = 16, ColDispatcher = 17,
        ColWarranty = 18, ColAccount = 19, ColOwner = 20, ColCustomer = 21, ColPlatform = 22, ColId = 23,
        ColCount = 24
    };
    enum MatCol {
        MNo = 0, MCode = 1, MName = 2, MSpec = 3, MSource = 4, MWarehouse = 5, MPrice = 6, MBuyPrice = 7,
        MQuantity = 8, MAmount = 9, MStock = 10, MRatio = 11, MId = 12, MCount = 13
    };
    enum ReqCol {
        RNo = 0, RCode = 1, RName = 2, RSpec = 3, RUnit = 4, RPrice = 5, RQuantity = 6, RAmount = 7, RSupplier = 8,
        RRemark = 9, RId = 10, RCount = 11
    };
    enum LabCol { LNo = 0, LCode = 1, LItem = 2, LHours = 3, LPrice = 4, LQuantity = 5, LCharge = 6, LRemark = 7, LId = 8, LCount = 9 };

    qint64 shownId() const { return m_shown.id; }
    double labourHourPrice() const { return m_labourPrice; }

protected:
    // The platform's address is read again each time the window becomes active.
    bool event(QEvent* e) override;

private:
    void buildOrderPanel(class QVBoxLayout* outer);
    void buildClosingPanel();
    void buildLabourPanel();
    void buildMaterialPanel();
    void buildRequestPanel();
    void buildItemEntry();
    void buildNewMaterialDialog();
    void showPanel(QFrame* panel);
    void hidePanels();
    void updateActions();
    void loadLookups();

    // Closing panel.
    void showRecord();
    void UpdateData();
    bool checkEntries(QDateTime& start, QDateTime& finish);
    QString materialText();
    Closing::RepairRecord repairRecord(const QDateTime& start) const;
    Closing::Assessment assessment() const;
    QString fundSource() const;
    void Combo2_Click();
    void Check4_Click();
    void Check3_Click();
    void Check1_Click();
    void Option1_Click();
    void Option5_Click();
    void Combo6_Click();
    void receiptList();
    void List2_Click();
    void afterClosing(const Closing::ClosingOutcome& out);
    void push();

    // Labour lines.
    void fillLabour();
    void MSFlexGrid2_Click();
    void Text5_KeyPress(int row, int col);
    void Command1_Click();
    void Command19_Click();
    void Command2_Click();
    void Command24_Click();
    void labourCharge(int row);

    // Material lines.
    void fillMaterials();
    void MSFlexGrid3_Click();
    void Text6_KeyPress(int row, int col);
    void Command5_Click();
    void Command17_Click();
    void Command11_Click();
    void Command20_Click();
    void List1_Click();
    void Combo4_Click();
    void Combo5_Click();
    void Combo3_Click();
    void materialAmount(int row);
    void hideMaterialEditors();
    void gotoMaterialCell(int col);
    const Closing::Price* priceOf(const QString& code) const;

    // Material catalogue: the material master and both material trees.
    void 读入材料();
    void 材料列表();
    void TreeView3_NodeClick(QTreeWidgetItem* node);
    void fillEntry(const QString& name, const QString& spec, const QString& code);
    void Command40_Click();

    // Purchase-request panel.
    void Command35_Click();
    void Command30_Click();
    void Text14_Change();
    void List4_Click();
    void Command43_Click();
    void toggleDropDown(QWidget* list, QWidget* box, QWidget* panel, bool above);

    // The grid's current row with the text still being typed taken in; below 1 when none.
    int rowToSave(FlexGrid* g, GridEditKit* kit);
    // Deletes the stored line of the grid's current row and takes the row off; false when
    // there was none or the delete failed or was refused.
    bool deleteLine(FlexGrid* g, GridEditKit* kit, int idCol, int (*erase)(Connection&, const QString&, qint64));

    // The line a picker was opened for: its stored ID, or the pending new line (ID 0). A pick
    // goes to that line whatever row is current by then; nowhere when the line is gone.
    struct PickedLine {
        bool open = false;
        qint64 id = 0;
    };
    PickedLine lineOfRow(FlexGrid* g, int idCol, int row) const;
    int rowOfLine(FlexGrid* g, int idCol, GridEditKit* kit, const PickedLine& line) const;
    struct Pickers {
        PickedLine item;        // repair item tree (Command15)
        PickedLine material;    // stock material tree (Command16)
        PickedLine source;      // source list (Command23)
        PickedLine warehouse;   // warehouse drop-down (Combo4)
    } m_pickFor;
    void setTotals();
    void removeShownRow();
    void setupWorkList();
    // The repairman as the work list shows him: his item of the repairman box.
    QString repairmanText(const QString& code) const;

    // The order the panels act on: set by a click on the work list, cleared by its closing.
    struct Shown {
        qint64 id = 0;
        Closing::OrderRow row;
        bool loadingAccount = false;   // Combo3 is positioned for display: write nothing
    } m_shown;
    // What the purchase-request panel holds beside its boxes and grid.
    struct Request {
        bool started = false;   // 新请购单 was used: the warehouse drop-down and 添加物品 are offered
        QString entryCode;      // code of the material chosen in the item entry, "" when none
        bool filling = false;   // the window fills the name box: suggestions are found, not shown
    } m_request;
    StoredTimeGrid<Closing::OrderRow> m_list;   // the orders behind the work list's lines
    QList<Closing::Choice> m_staff;
    QList<Closing::UseAccount> m_useAccounts;
    QList<Closing::Material> m_materials;   // 材料表, by code
    QList<Closing::Price> m_prices;
    Closing::ChargeItem m_charge;
    QString m_use;                     // the material use last chosen
    QString m_pushUrl;
    double m_labourPrice = 0;
    double m_stock = 0;                // stock of the last warehouse look-up
    GridEditKit* m_labourKit = nullptr;
    GridEditKit* m_materialKit = nullptr;
    bool m_loading = false;
};
