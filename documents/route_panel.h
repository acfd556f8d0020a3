#pragma once
// The route of a draft as the drafts window hosts it: the route panel (the board of step cards,
// sequential or parallel form, adding, changing, moving, deleting and finding steps, saved
// personal routes), the recipient panel, and the checks and writes the window's save and send
// make on the route. The window places the panels (they lie over its information and body
// panels) and opens them from its bottom strip; everything else is done here.
//
// Typical host:
//     routePanel = new RoutePanel(this);               // hidden until opened
//     recipientPanel = new RecipientPanel(this);
//     routePanel->load(gConn);                         // trees and saved routes, once per window
//     recipientPanel->load(gConn);
//     routePanel->followDrafter(drafterChoice);        // department changes re-point the head step
//     connect(routeStripButton, &QPushButton::clicked, routePanel, &RoutePanel::open);
//     connect(recipientStripButton, &QPushButton::clicked, [=] { recipientPanel->openAbove(recipientStripButton); });
//     connect(routePanel, &RoutePanel::approvalChanged, approvalBox, &QCheckBox::setChecked);
//     connect(approvalBox, &QCheckBox::toggled, routePanel, &RoutePanel::setApproval);
//   kind chosen:       routePanel->loadKindRoute(gConn, kindCode);
//   document reopened: routePanel->loadDocumentRoute(gConn, documentId, storedFlowType);
//                      recipientPanel->loadRecipient(gConn, storedRecipientPost);
//   新草稿:            routePanel->clear(); recipientPanel->clear();
//   保存草稿:          if (!routePanel->confirmForSave(drafterDeptCode)) return;   // before numbering
//                      ... inside the save's transaction: routePanel->storeRoute(c, documentId);
//   发送:              if (!routePanel->checkForSend(drafterDeptCode)) return;     // before the other checks
//                      ... deliveries from routePanel->route()
#include "documents/routes/route_rules.h"
#include "documents/route_store.h"
#include "widgets/org_check_tree.h"
#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>

class Connection;
class DrafterChoice;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class FlexGrid;
class QListWidgetItem;
class RouteBoard;
class SavedRouteEditor;

class RoutePanel : public QFrame {
    Q_OBJECT
public:
    explicit RoutePanel(QWidget* parent = nullptr);
    ~RoutePanel() override;

    // The department trees (posts come when a department is clicked) and the user's and the
    // shared saved routes. Throws DbError. The connection is kept for the posts read later.
    void load(Connection& c);

    // Throws away the route and builds the chosen kind's: its form, editability and approval
    // flag (XZ文件名称), the drafting department head's step first when the kind asks for it,
    // then its default steps in 环节序号 order. Tells "未能确定 … 的部门主管" when the drafter's
    // department has no head post. Database failures are reported; the route keeps what was
    // built. Emits approvalChanged().
    void loadKindRoute(Connection& c, const QString& kindCode);
    // The stored route of a reopened document (XZ文件流转路径 in 顺序 order); `flowType` is the
    // document's 流转类型 ("单级" parallel, otherwise sequential). Throws DbError.
    void loadDocumentRoute(Connection& c, qint64 documentId, const QString& flowType);
    // 新草稿: no steps; the form and editability stay.
    void clear();

    // The save's route questions, before anything is numbered or written: no steps asks
    // "没有设置文件流转路径，是否继续保存？"; a department head step without its post refuses with
    // "请确定部门主管的具体岗位", one of another department than `drafterDept` with
    // "流转路径中部门主管审批环节是非本部门的主管，请核对！". False: the save ends.
    bool confirmForSave(const QString& drafterDept);
    // The send's route checks: no steps "您没有确定发送对象，请定义流转路径", then the two head
    // step messages as above. False: the send ends, nothing written.
    bool checkForSend(const QString& drafterDept);

    // Replaces the document's route rows (XZ文件流转路径) by the steps shown, on the caller's
    // connection and inside the caller's transaction. Throws DbError.
    void storeRoute(Connection& c, qint64 documentId) const;

    // The route as shown: steps in order (order numbers kept 1, 2, 3 … in a sequential route,
    // 0 in a parallel one), the form, the approval flag, whether the user may change it.
    const routes::Route& route() const { return m_route; }
    // 流转类型 to store: "单级" for a parallel route, "多级" for a sequential one.
    QString flowType() const;

    // The host's "审批文件" box changed: the cards and the "全部…" buttons use its wording.
    void setApproval(bool approval);
    // The drafter's department choice moves a department-head first step to the head of the
    // chosen department.
    void followDrafter(DrafterChoice* drafter);

    // Opens the panel ("文件流转路径"): in front, the add-step panel and the saved-route editor
    // closed, the "全部…" captions after the approval flag.
    void open();

    // Controls, with their captions.
    RouteBoard* board = nullptr;                 // the step cards
    QRadioButton* sequentialOption = nullptr;    // 逐级流转
    QRadioButton* parallelOption = nullptr;      // 平行流转
    QLabel* lockedLabel = nullptr;               // （流转路径不能修改）
    QPushButton* allReplyButton = nullptr;       // 全部为审批环节 / 全部需回复
    QPushButton* noneReplyButton = nullptr;      // 全部为非审批环节 / 全部可不回复
    QPushButton* addStepButton = nullptr;        // 添加流转环节
    QPushButton* findButton = nullptr;           // 查找
    QPushButton* closeButton = nullptr;          // 返回
    QPushButton* cardChangeButton = nullptr;     // 修改 (laid on the selected card)
    QPushButton* cardDeleteButton = nullptr;     // 删除 (laid on the selected card)

    // Add-step panel.
    QFrame* addPanel = nullptr;                  // 添加流转环节
    QPushButton* savedRouteTab = nullptr;        // 添加自定义的环节
    QPushButton* postTab = nullptr;              // 添加指定流转环节
    QPushButton* addPanelCloseButton = nullptr;  // 关闭
    //   saved routes
    QFrame* savedRoutePage = nullptr;            // 自定义流转环节
    QLineEdit* savedRouteBox = nullptr;          // the chosen saved route (read only)
    QPushButton* savedRouteDropButton = nullptr; // ▼ shows savedRouteList
    QListWidget* savedRouteList = nullptr;       // the user's and the shared saved routes
    QLabel* savedRouteFormLabel = nullptr;       // 流转方式：逐级流转 / 平行流转
    QCheckBox* overwriteBox = nullptr;           // 采用覆盖方式添加
    QPushButton* addSavedRouteButton = nullptr;  // 确定
    QPushButton* editSavedRoutesButton = nullptr;// 编辑
    //   a post
    QFrame* postPage = nullptr;                  // 指定流转环节
    OrgCheckTree* addTree = nullptr;             // departments and posts (ticks in a parallel route)
    QLineEdit* addDeptBox = nullptr;             // 部门: "code name"
    QLineEdit* addPostBox = nullptr;             // 岗位: "code name"
    QLineEdit* addPositionBox = nullptr;         // 环节
    QCheckBox* addReplyBox = nullptr;            // 需回复或需审批
    QPushButton* addPostButton = nullptr;        // 确定

    // Step editor.
    QFrame* stepEditor = nullptr;                // 流转环节信息
    QLineEdit* stepDeptBox = nullptr;            // 部门
    QLineEdit* stepPostBox = nullptr;            // 岗位: "code name [holder]"
    QPushButton* stepPostDropButton = nullptr;   // ▼ shows stepTree
    OrgCheckTree* stepTree = nullptr;            // picks the step's post
    QLineEdit* stepPositionBox = nullptr;        // 环节
    QCheckBox* stepReplyBox = nullptr;           // 需回复或需审批
    QCheckBox* stepRecipientBox = nullptr;       // 显示为收件人
    QPushButton* stepDeleteButton = nullptr;     // 删除
    QPushButton* stepOkButton = nullptr;         // 确定
    QPushButton* stepCloseButton = nullptr;      // 返回

    // Find panel.
    QFrame* findPanel = nullptr;
    QLineEdit* findDeptBox = nullptr;            // 部门
    QLineEdit* findPostBox = nullptr;            // 岗位
    QLineEdit* findHolderBox = nullptr;          // 审批人
    QPushButton* findOkButton = nullptr;         // 确定
    QPushButton* findCloseButton = nullptr;      // 返回

    // Saved-route editor (自定义流转环节设置), opened by 编辑.
    SavedRouteEditor* savedRouteEditor = nullptr;

signals:
    // The kind's route set the approval flag (the host's "审批文件" box follows).
    void approvalChanged(bool approval);
    // The steps, the form or a step's flags changed.
    void routeChanged();

private:
    // route_panel.cpp: the board, the step editor, the find panel
    void buildStepEditor();
    void buildFindPanel();
    void updateActions();
    void redraw();
    void cardClicked(int index);
    void openStepEditor();
    void applyStepEditor();
    void deleteSelectedStep();
    void formChosen();
    void setAllReplies(bool reply);
    void findStep();
    void drafterDepartmentChosen(const QString& code, const QString& name);
    routes::RouteStep headStep(Connection& c);
    bool checkHeadStep(const QString& drafterDept);
    // route_add_panel.cpp: the add-step panel
    void buildAddPanel();
    void openAddPanel();
    void prefillPosition();
    void addPickedPost();
    void addSavedRoute();
    void savedRouteChosen(QListWidgetItem* item);
    void refreshSavedRoutes();

    Connection* m_conn = nullptr;
    DrafterChoice* m_drafter = nullptr;
    routes::Route m_route;
    int m_selected = -1;                        // the card chosen last, -1 none
    PickedPost m_addPick;                       // the post of the add-step panel
    QList<routestore::SavedRoute> m_savedRoutes;// savedRouteList's routes, in its order
    int m_chosenSaved = -1;                     // position in m_savedRoutes, -1 none
};

// The recipient of a draft (收件人设置): a post picked from a drop-down tree; shown above the
// button that opens it.
class RecipientPanel : public QFrame {
    Q_OBJECT
public:
    explicit RecipientPanel(QWidget* parent = nullptr);
    ~RecipientPanel() override;

    // The department tree. Throws DbError; the connection is kept for the posts read later.
    void load(Connection& c);
    // A reopened document's 收件岗位 (nothing changes when the post is not found). Throws DbError.
    void loadRecipient(Connection& c, const QString& postCode);
    void clear();
    // Shows the panel just above `button`, its right edge on the button's, moved only as far as
    // it must to stay inside the window and on the screen, with the focus on its ▼. Its tree opens
    // the same way above the department box. Closed (确定, 返回, Esc), the focus goes back to
    // `button`.
    void openAbove(QWidget* button);

    // 收件岗位 to store: the post's code, empty for none.
    QString postCode() const { return m_recipient.postCode; }
    const routes::Recipient& recipient() const { return m_recipient; }

    QLineEdit* deptBox = nullptr;        // 部门
    QLineEdit* postBox = nullptr;        // 岗位
    QLineEdit* holderBox = nullptr;      // 姓名
    QPushButton* dropButton = nullptr;   // ▼ shows tree
    OrgCheckTree* tree = nullptr;
    QPushButton* okButton = nullptr;     // 确定
    QPushButton* closeButton = nullptr;  // 返回
    QPushButton* clearButton = nullptr;  // 清除

signals:
    void recipientChanged();

private:
    void showRecipient(const routes::Recipient& r);
    routes::Recipient m_recipient;
    QPointer<QWidget> m_opener;
};
