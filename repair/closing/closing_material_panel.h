#pragma once
// The material lines panel "材料消耗清单" of the closing desk: the order's material lines,
// edited in place, each with its material (picked from the stock tree), its source, its
// warehouse and the price that follows from them; the use of the materials and the cost account
// of the order.
#include "repair/closing/closing_parts.h"
#include "repair/closing/closing_rules.h"
#include "widgets/line_grid.h"
#include "widgets/material_lookups.h"
#include <QFrame>
#include <QMap>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TreeView;

// Its foot (LinesPanelFoot) shows 材料费合计, of the lines the customer pays for; the list has no
// print-out (no "打印").
class MaterialLinesPanel : public QFrame, public LinesPanelFoot {
    Q_OBJECT
public:
    explicit MaterialLinesPanel(QWidget* parent);
    ~MaterialLinesPanel() override;

    QComboBox* useBox = nullptr;               // 材料用途: 系统未设置用途, then "编号 用途"
    QComboBox* accountBox = nullptr;           // 材料成本对应科目: 无对应科目, then the use's accounts
    // 序 材料编号 材料名称 规格型号 材料来源 仓库 单价 代购单价 数量 金额 库存情况, then the price
    // ratio and the line's ID, hidden.
    FlexGrid* materialGrid = nullptr;
    QPushButton* materialPickButton = nullptr;   // "…" on the material cells: the stock tree
    QPushButton* sourcePickButton = nullptr;   // "▼" on the source cell
    QListWidget* sourceList = nullptr;         // 仓库领用 / 代购 / 客户自备
    QComboBox* warehouseBox = nullptr;         // the warehouses serving the department, on the warehouse cell
    QFrame* materialTreeBox = nullptr;         // 库存材料
    TreeView* materialTree = nullptr;          // categories "S<ID>", materials "C<材料编号>"
    QPushButton* chooseMaterialButton = nullptr;   // 选择确定: live while a material is selected
    QPushButton* closeMaterialTreeButton = nullptr;   // 关闭

    enum Column {
        NumberCol, CodeCol, NameCol, SpecCol, SourceCol, WarehouseCol, PriceCol, BuyPriceCol, QuantityCol, AmountCol,
        StockCol, RatioCol, IdCol, ColumnCount
    };

    // A line as the grid shows it: the line with its stock and price ratio, and its number.
    struct Row : Closing::MaterialEntry {
        QString number;   // 序: its place when the list was read or the line was stored
    };

    // The warehouses, the uses and their accounts (throws DbError), and the stock materials;
    // returns the message for a node of the tree that could not be placed.
    void loadLookups(const QList<Closing::Choice>& warehouses);
    QString setCatalogue(const QList<MaterialLookups::Category>& categories, const QList<MaterialLookups::Material>& materials);
    // The order the lines belong to (the desk's), nullptr for none: its cost account shown, its
    // prices and lines read (throws DbError).
    void setOrder(const Closing::OrderRow* order);
    // The lines as they stand, with what was typed into them.
    QList<Closing::MaterialLine> lines() const;
    // The lines as the desk read them or last stored them, in the order of their IDs.
    QList<Closing::MaterialLine> linesRead() const { return m_read.values(); }
    void showTotal(const Closing::FeeShown& total);   // 合计, or why there is none
    // A line differs from the line as stored, or a new line holds something typed or picked
    // (what is still in the cell editor counts, and stays in its cell).
    bool hasUnsavedLines();
    // The new line nothing was entered into is given up (a closing does so).
    void giveUpNewLine();
    // The use and cost account the closing books the requisitions to.
    Closing::MaterialBooking booking() const;

signals:
    // A line was typed, priced, stored or deleted: the fees follow.
    void linesChanged();
    // The user chose the order's cost account and it is stored.
    void costAccountStored(const QString& account);
    // A line write was refused because the order was closed or voided meanwhile.
    void orderClosedElsewhere();

private:
    void updateActions();
    void fillLines();
    void hideEditors();
    void cellClicked();
    void gotoCell(int row, int col);
    // A cell committed by Enter, Tab or a click elsewhere: prices and quantity shown in their
    // format, the amount and the stock mark worked out.
    void cellCommitted(int row, int col);
    // Enter after the commit: the editor moves on, an amount past the money rule is told.
    void cellEntered(int row, int col);
    void addClicked();
    void save();
    void deleteLine();
    void materialChosen();
    void openSourceList();
    void sourceChosen();
    void warehouseChosen();
    void fillAccounts();
    void useChosen();
    void accountChosen();
    const Closing::Price* priceOf(const QString& code) const;
    LineRef refOfRow(int row) const;
    // A line another desk changed or deleted: shown as stored, or taken out.
    void showStoredLine(qint64 id);
    int rowOf(const LineRef& line) const;

    struct State {
        // No line chosen, a stored line chosen, or new lines being entered.
        enum class Mode { Idle, LineChosen, Adding } mode = Mode::Idle;
        const Closing::OrderRow* order = nullptr;
        LineRef chosen;        // the line 确定 and 删除 act on
        // The lines the pickers were opened for: a pick goes there whatever row is current.
        LineRef materialFor, sourceFor, warehouseFor;
        bool materialSelected = false;   // a material (not a category) was clicked in the tree
    } m_state;
    LineGrid<Row>* m_lines = nullptr;
    QMap<qint64, Closing::MaterialLine> m_read;   // the stored lines as read, by ID: what a save goes over
    QList<MaterialLookups::Material> m_materials;   // 材料表, by code
    QList<Closing::Price> m_prices;         // of the order's office
    QList<Closing::UseAccount> m_useAccounts;
};
