#pragma once
// The labour lines panel "人工费清单" of the closing desk: the order's labour lines, edited in
// place, a repair item picked from the tree with its hours and the department's hour price.
#include "repair/closing/closing_parts.h"
#include "repair/closing/closing_rules.h"
#include "widgets/line_grid.h"
#include <QFrame>
#include <QMap>

class QLineEdit;
class QPushButton;
class TreeView;

// Its foot (LinesPanelFoot) totals the labour charges under 合计.
class LabourLinesPanel : public QFrame, public LinesPanelFoot {
    Q_OBJECT
public:
    explicit LabourLinesPanel(QWidget* parent);
    ~LabourLinesPanel() override;

    FlexGrid* labourGrid = nullptr;            // 序 项目代号 维修项目 维修工时 工时单价 数量 人工费 备注, the line's ID hidden
    QPushButton* itemPickButton = nullptr;     // "…" on the item code cell: the repair items
    QFrame* itemTreeBox = nullptr;             // 维修项目
    TreeView* itemTree = nullptr;              // categories "L<code>" with their items "S<code>"
    QPushButton* chooseItemButton = nullptr;   // 选择: live while an item is selected
    QPushButton* closeItemTreeButton = nullptr;   // 关闭

    enum Column { NumberCol, ItemCodeCol, ItemCol, HoursCol, PriceCol, QuantityCol, ChargeCol, RemarkCol, IdCol, ColumnCount };

    // A line as the grid shows it: the stored line and its number in the list.
    struct Row : Closing::LabourLine {
        QString number;   // 序: its place when the list was read or the line stored; kept on deletes
    };

    // The hour price and the repair items; throws DbError.
    void loadLookups();
    // The order the lines belong to (the desk's), nullptr for none; its lines are read (throws
    // DbError).
    void setOrder(const Closing::OrderRow* order);
    // The lines as they stand, with what was typed into them.
    QList<Closing::LabourLine> lines() const;
    // The lines as the desk read them or last stored them, in the order of their IDs.
    QList<Closing::LabourLine> linesRead() const { return m_read.values(); }
    // A line differs from the line as stored, or a new line holds something typed (what is
    // still in the cell editor counts, and stays in its cell).
    bool hasUnsavedLines();
    void showTotal(const Closing::FeeShown& total);   // 合计, or why there is none
    // The item tree and the cell editors put away (the panel is opened afresh).
    void putPickerAway();

signals:
    // A line was typed, priced, stored or deleted: the fees follow.
    void linesChanged();
    // A line write was refused because the order was closed or voided meanwhile.
    void orderClosedElsewhere();

private:
    void updateActions();
    void fillLines();
    void cellClicked();
    // A number typed into a cell, committed by Enter, Tab or a click elsewhere: shown in its
    // format and the line's charge worked out.
    void cellCommitted(int row, int col);
    // Enter after the commit: what the line still lacks is told, and the editor moves on.
    void cellEntered(int row, int col);
    void addClicked();
    void save();
    void deleteLine();
    void itemChosen();
    void chooseRow(int row);
    // The row's line with what was typed, its charge following hours, price and quantity.
    Row pricedLine(int row) const;
    // A line's charge: as stored while hours, price and quantity are, else worked out from them,
    // a price as stored with every decimal it holds; and why there is none.
    QString chargeOf(const Closing::LabourLine& l) const;
    QString chargeRefusal(const Closing::LabourLine& l) const;
    LineRef refOfRow(int row) const;
    // A line another desk changed or deleted: shown as stored, or taken out.
    void showStoredLine(qint64 id);
    int rowOf(const LineRef& line) const;

    struct State {
        // No line chosen, a stored line chosen, or a new line being entered.
        enum class Mode { Idle, LineChosen, Adding } mode = Mode::Idle;
        const Closing::OrderRow* order = nullptr;
        LineRef chosen;    // the line 确定 and 删除 act on
        LineRef itemFor;   // the line the item tree was opened for: a pick goes there
        bool itemSelected = false;   // an item (not a category) was clicked in the tree
    } m_state;
    LineGrid<Row>* m_lines = nullptr;
    QMap<qint64, Closing::LabourLine> m_read;   // the stored lines as read, by ID: what a save goes over
    QList<Closing::ItemCategory> m_items;
    double m_hourPrice = 0;
};
