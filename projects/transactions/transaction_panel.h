#pragma once
// The transaction panel: the open project's title, the command column (the registered commands
// and the two views) and the page of the chosen command in front.
#include "app/globals.h"
#include "projects/transactions/transaction_commands.h"
#include <QFrame>
#include <memory>

class Connection;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace transactions {
class ApplicationSheetView;
class ConfirmationSheetView;

class TransactionPanel : public QFrame {
    Q_OBJECT
public:
    explicit TransactionPanel(QWidget* window);
    ~TransactionPanel() override;

    QLabel* projectLabel = nullptr;            // 【立项编号】工程名称
    QPushButton* closeButton = nullptr;        // the cross: back to the list
    QList<QPushButton*> commandButtons;        // the registered commands, in menu order
    QPushButton* applicationButton = nullptr;  // 立项申请单查看
    QPushButton* confirmationButton = nullptr; // 确认单查看
    QStackedWidget* pages = nullptr;
    ApplicationSheetView* applicationView = nullptr;
    ConfirmationSheetView* confirmationView = nullptr;

    // Shows the project in every page, the first command in front.
    void open(const ProjectRecord& p);
    const ProjectRecord& project() const { return m_project; }
    QPushButton* commandButton(const QString& caption) const;
    TransactionPage* page(const QString& caption) const;
    // The caption of the command whose page is in front.
    QString chosenCommand() const;
    // The views lie centred over the window.
    void placeViews(QWidget* window);
    // Whether the page in front may be left: what it holds unsaved is asked about first.
    bool mayLeave();

signals:
    // A page wrote to the open project; this is the project as stored now.
    void projectChanged(const ProjectRecord& p);
    void listReloadRequested();

private:
    void choose(int index);
    void reloadProject();
    void updateActions();

    // The panel's state: the project opened, who acts, the command in front.
    ProjectRecord m_project;
    Identity m_user;
    int m_chosen = 0;
    QList<TransactionPage*> m_pages;
    std::unique_ptr<CommandContext> m_context;
};

}
