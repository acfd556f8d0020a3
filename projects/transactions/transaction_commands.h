#pragma once
// The command menu of the project transactions panel. Each command (施工队伍确定, 开工通知单,
// 巡查标签生成, ...) is a page the panel shows; a page registers itself from its own source:
//
//     REGISTER_TRANSACTION_COMMAND("开工通知单", 20, StartNoticePage);
//
// The panel offers the registered commands in the order of their numbers and leaves out every
// command nobody registered. Pages act only on the project the context names, through the
// connection it hands over, and tell the panel after a write so that it reads the project again.
#include "projects/transactions/transaction_record.h"
#include <QFrame>
#include <QList>
#include <QString>
#include <functional>

class Connection;
struct Identity;

namespace transactions {

struct CommandContext {
    Connection& conn;
    // The project open in the panel, as last read; replaced by reloadProject().
    const ProjectRecord& project;
    // The user acting.
    const Identity& user;
    // The panel area: floating views of a page (sheets, detail panels) are shown over it.
    QWidget* area = nullptr;
    // Reads the open project again (after the page wrote to it) and shows it everywhere: in the
    // list's row and in every page (each page's showProject() runs again, this one's too).
    std::function<void()> reloadProject;
    // Loads the project list again (the panel closes: its project may have left the list).
    std::function<void()> reloadList;
};

// A page of the panel, created once per window and kept while the window lives.
class TransactionPage : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
    // A project was opened (or read again after a write): show its data. The context and the
    // project it names stay valid until the next call.
    virtual void showProject(const CommandContext& context) = 0;
    // The user chose this page's command; pages whose data others change meanwhile reload here.
    virtual void commandChosen(const CommandContext& context) { Q_UNUSED(context); }
    // The page is about to be left (another command, the panel closing, the window closing):
    // lines typed and not saved are asked about; false keeps the user on the page.
    virtual bool mayLeave() { return true; }
};

using PageFactory = std::function<TransactionPage*(QWidget* parent)>;

struct Command {
    QString caption;    // the command label, e.g. "开工通知单"
    int order = 0;      // place in the menu, smaller first
    PageFactory make;
};

// Registers a command; a second registration of the same caption replaces the first.
bool registerCommand(const QString& caption, int order, PageFactory make);
// The registered commands in menu order.
QList<Command> commands();
bool hasCommand(const QString& caption);

// Menu places of the panel's commands, top to bottom.
namespace order {
constexpr int kTeam = 10;          // 施工队伍确定
constexpr int kStartNotice = 20;   // 开工通知单
constexpr int kLabels = 30;        // 巡查标签生成
constexpr int kPayment = 40;       // 工程款支付处理
constexpr int kRecords = 50;       // 施工管理记录
constexpr int kSettlement = 60;    // 工程决算处理
constexpr int kReceivables = 70;   // 应收及分摊到账处理
constexpr int kCompletion = 80;    // 工程完工处理
}

}

#define VELTRANE_TX_CONCAT2(a, b) a##b
#define VELTRANE_TX_CONCAT(a, b) VELTRANE_TX_CONCAT2(a, b)
// REGISTER_TRANSACTION_COMMAND("开工通知单", transactions::order::kStartNotice, StartNoticePage)
// in the page's .cpp file.
#define REGISTER_TRANSACTION_COMMAND(caption, place, Type)                                        \
    static const bool VELTRANE_TX_CONCAT(transactionCommand_, __COUNTER__) =                         \
        transactions::registerCommand(QStringLiteral(caption), place,                             \
                                      [](QWidget* parent) -> transactions::TransactionPage* {     \
                                          return new Type(parent);                                \
                                      })
