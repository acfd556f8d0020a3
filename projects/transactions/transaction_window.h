#pragma once
// 工程项目事务处理 (object name frm工程项目事务处理): the approved and confirmed projects of the
// offices the user may see, and the transaction panel in which one of them is run.
#include "projects/transactions/transaction_store.h"
#include "platform/forms.h"
#include <QFrame>
#include <array>

class FlexGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace transactions {
class TransactionPanel;

// 排序方式: four levels, each a key not chosen above it and a "倒序" tick.
class SortPanel : public QFrame {
    Q_OBJECT
public:
    explicit SortPanel(QWidget* parent);
    std::array<QComboBox*, 4> keyBoxes{};
    std::array<QCheckBox*, 4> descendingBoxes{};
    QPushButton* okButton = nullptr;       // 确定
    QPushButton* cancelButton = nullptr;   // 取消
    // The levels chosen, down to the first level without a key.
    QList<SortLevel> levels() const;

private:
    void keyChosen(int level);
};
}

class TransactionWindow : public Form {
    Q_OBJECT
public:
    TransactionWindow();

    QCheckBox* officeCheck = nullptr;        // 选择管理项目: one office (ticked) or all
    QLineEdit* officeBox = nullptr;          // the chosen office, or "全部"
    QPushButton* officeButton = nullptr;     // drops the office list
    QListWidget* officeList = nullptr;       // the offices the user may see
    QPushButton* sortButton = nullptr;       // 排序
    QPushButton* exitButton = nullptr;       // 退出
    QLabel* countLabel = nullptr;            // 共 n 个在建工程项目
    FlexGrid* projectGrid = nullptr;         // 在建工程项目
    transactions::SortPanel* sortPanel = nullptr;
    transactions::TransactionPanel* panel = nullptr;

    void Form_Load() override;
    bool Form_QueryUnload() override;
    // The listed projects, in grid order (row r shows entry r - 1).
    const QList<transactions::ProjectRecord>& projects() const { return m_projects; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void updateActions();
    void chooseOffice(int index);
    void officeCheckClicked();
    void load(const QList<transactions::SortLevel>& order);
    void drawList();
    void gridClicked();
    void openRow(int row);
    void projectChanged(const transactions::ProjectRecord& p);
    void placePanels();

    // The window's state: the offices offered, the office filter and the listed projects.
    transactions::OfficeChoice m_offices;
    QString m_officeFilter;   // empty: every office
    QList<transactions::ProjectRecord> m_projects;
};
