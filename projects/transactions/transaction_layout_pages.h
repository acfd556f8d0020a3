#pragma once
// Pages of the transactions panel that are laid out but do nothing yet: the settlement
// (工程决算处理) with its boxes and grids, the completion (工程完工处理), its title only, and
// two tabs of 施工管理记录 (预算调整, 工程验收). Their buttons stay disabled and nothing is
// loaded or stored.
#include "projects/transactions/transaction_commands.h"
#include <QStringList>

class FlexGrid;
class QPushButton;

namespace transactions {

// A tab of 施工管理记录 laid out only: its title and two buttons above the header of its grid.
class LaidOutRecordsTab : public QFrame {
    Q_OBJECT
public:
    // 预算调整: 新调整, 保存; 序, 调整日期, 追加渠道, 追加金额, 签章人, 附件, 附件操作.
    static LaidOutRecordsTab* budgetAdjustment(QWidget* parent = nullptr);
    // 工程验收: 新记录, 保存; 序, 验收日期, 验收项目, 合格, 验收人, 附件, 附件操作.
    static LaidOutRecordsTab* acceptance(QWidget* parent = nullptr);

    FlexGrid* grid = nullptr;
    QList<QPushButton*> buttons;

private:
    LaidOutRecordsTab(const QString& title, const QStringList& buttonCaptions, const QStringList& headers, QWidget* parent);
};

class SettlementPage : public TransactionPage {
    Q_OBJECT
public:
    explicit SettlementPage(QWidget* parent);
    FlexGrid* channelGrid = nullptr;   // 序, 渠道名称, 按比例, 出资比例, 金额, 财务科目
    FlexGrid* fileGrid = nullptr;      // 序, 资料名称, 资料电子文档
    QList<QPushButton*> buttons;       // 添加, 保存, 删除, 决算确定
    void showProject(const CommandContext&) override {}
};

class CompletionPage : public TransactionPage {
    Q_OBJECT
public:
    explicit CompletionPage(QWidget* parent);
    void showProject(const CommandContext&) override {}
};

}
