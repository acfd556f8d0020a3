#pragma once
// Pages of the transactions panel that are laid out but do nothing yet: the settlement
// (工程决算处理) with its boxes and grids, and the completion (工程完工处理), its title only.
// Their buttons stay disabled and nothing is loaded or stored.
#include "projects/transactions/transaction_commands.h"

class FlexGrid;
class QPushButton;

namespace transactions {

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
