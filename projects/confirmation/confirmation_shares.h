#pragma once
// The funding shares of the confirmation sheet: one typed line per channel in a grid, a channel
// picked from the channels offered for the project (with its budget account) or typed, paid by
// percentage (√) or as a fixed amount. A click on 按比例 switches the mode; the percentage or
// amount cell opens its editor, Enter works out the percentage shares again. A stored share is
// deleted from the database at once; the rest waits for the sheet's save.
#include "projects/confirmation/confirmation_store.h"
#include "widgets/line_grid.h"
#include <QFrame>
#include <functional>

class FlexGrid;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace confirmation {

class SharesPanel : public QFrame {
    Q_OBJECT
public:
    explicit SharesPanel(QWidget* parent);
    ~SharesPanel() override;

    FlexGrid* grid = nullptr;             // 序, 渠道名称, 按比例, 出资比例, 金额, 预算科目, ID
    QLineEdit* cellBox = nullptr;         // the channel, percentage or amount being typed
    QPushButton* channelButton = nullptr; // … on the channel cell: the channel list
    QListWidget* channelList = nullptr;   // the channels offered
    QPushButton* addButton = nullptr;     // 添加渠道
    QPushButton* deleteButton = nullptr;  // 删除渠道

    // The budget the percentage shares divide (the sheet's budget box).
    void setBudgetSource(std::function<qint64()> budgetCents) { m_budget = std::move(budgetCents); }
    // Deletes a stored share from the database; true when it is stored no more (deleted here or
    // elsewhere), false when it stays (told).
    void setStoredDeletion(std::function<bool(const Share&)> f) { m_deleteStored = std::move(f); }
    void setOffers(const QList<ChannelOffer>& offers);
    // The shares shown, the share of row `marked` (else the nearest) marked as the one the
    // buttons act on.
    void setShares(const QList<Share>& lines, bool editable, int marked = 1);
    // The grid's current share row; the first when none is current.
    int currentRow() const;
    // Tells the first share whose typing does not read, its cell opened; true when all read.
    bool acceptTyped();
    // The shares as typed; the first cell that does not read, in *refusal.
    QList<Share> shares(QString* refusal);
    // The shares after the sheet's check (final amounts, a dropped empty row).
    void putShares(const QList<Share>& lines);
    // The shares as they were read (setShares), before anything was typed.
    const QList<Share>& read() const { return m_read; }
    // Works out the percentage shares from the budget again.
    void recompute();
    void closeEditors();

private:
    void updateActions();
    void cellClicked();
    void addShare();
    void deleteShare();
    void markRow(int row);
    void dropWorkedOutAmounts();
    // Takes the current channel into the row; false when there is none to take.
    bool channelPicked();
    void toggleChannelList();

    LineGrid<Share>* m_lines = nullptr;
    QList<ChannelOffer> m_offers;
    QList<Share> m_read;
    std::function<qint64()> m_budget;
    std::function<bool(const Share&)> m_deleteStored;
    bool m_editable = false;
};

}
