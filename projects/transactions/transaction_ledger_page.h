#pragma once
// 应收及应分摊台账: the project's funding channels without an account, what is to be received
// for each, from whom, and whether it is apportioned.
#include "projects/transactions/transaction_commands.h"
#include "projects/transactions/transaction_records_store.h"

class FlexGrid;
class GridCellEditor;
class QLabel;
class QLineEdit;
class QPushButton;

namespace transactions {

class LedgerPage : public TransactionPage {
    Q_OBJECT
public:
    explicit LedgerPage(QWidget* parent = nullptr);
    void showProject(const CommandContext& context) override;
    void commandChosen(const CommandContext& context) override;
    bool mayLeave() override;

    FlexGrid* ledgerGrid;
    QLineEdit* partyEditor;   // laid over a 应收单位 cell
    QPushButton* saveButton;  // 保存
    QLabel* totalsLabel;

private:
    void load();
    void fillGrid();
    void cellClicked();
    void save();
    void updateActions();

    Connection* m_conn = nullptr;
    projects::records::Project m_project;
    QString m_userCode;
    QList<projects::records::Receivable> m_lines;
    QList<projects::records::Receivable> m_read;   // the ledger as it was read: what a save compares with
    GridCellEditor* m_partyCell = nullptr;   // the party editor over its cell: Esc gives up that cell only
};

}
