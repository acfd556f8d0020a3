#pragma once
// The administrative document drafts window (frmXZ文件草稿箱New): a document of a kind drafted,
// numbered and saved, reopened by its number, and sent along its route or to its seal's keeper.
// The project transactions window opens it through app/draft_handover.h and hears back the
// document's number and whether it went out. The shell holds the command bar, the kind tree,
// the information panel, the body and the bottom strip; the route and recipient panels lie over
// the document when opened. Saving, sending and reopening are in draft_window_actions.cpp.
#include "app/draft_handover.h"
#include "documents/drafts/draft_store.h"
#include "platform/forms.h"
#include <QHash>
#include <optional>

class DocumentBody;
class DraftHeaderPanel;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class RecipientPanel;
class RoutePanel;
class TreeView;

class DraftWindow : public Form {
    Q_OBJECT
public:
    DraftWindow();

    void Form_Load() override;
    void Form_Unload() override;

    // The hand-over: a new draft, or the stored document of the number, with local files
    // appended to its attachments; `reply` hears the outcome when the window closes.
    void openFor(const DraftHandover::Request& request, DraftHandover::Reply reply);

    // Command bar.
    QLabel* headingLabel;         // 新文件起草
    QPushButton* newButton;       // 新草稿
    QPushButton* saveButton;      // 保存草稿
    QPushButton* sendButton;      // 发送
    QPushButton* printButton;     // 打印
    QPushButton* exitButton;      // 退出
    QLabel* numberLabel;          // 文号：保存时自动获得 / 文号：number
    QLabel* kindCodeLabel;        // 文件编号：code

    TreeView* kindTree;           // 选择文件类型
    DraftHeaderPanel* header;
    DocumentBody* body;

    // Bottom strip.
    QPushButton* routeButton;     // 文件流转路径
    QPushButton* sealButton;      // 用印设置
    QPushButton* recipientButton; // 收件人设置

    // Seal chooser.
    QFrame* sealPanel;
    QLineEdit* sealBox;           // 印章名称
    TreeView* sealTree;           // 无需盖章 and the seals in use
    QPushButton* sealOkButton;    // 确定
    QPushButton* sealCancelButton;// 取消

    RoutePanel* routePanel;
    RecipientPanel* recipientPanel;

    // The document shown.
    qint64 documentId() const { return m_documentId; }
    QString documentNumber() const { return m_number; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void loadKinds();
    void loadSeals();
    void chooseKind(QTreeWidgetItem* item);
    void chooseSeal(QTreeWidgetItem* item);
    void newDraft();
    void printBody();
    void placeOverlays();
    void showNumber();
    // The window's title: the stored document's own title, "新建文件" for a new one.
    void showStoredTitle(const QString& title);
    void updateActions();
    const draftstore::Kind* chosenKind() const;

    // draft_window_actions.cpp
    bool saveDraft(bool forSend);
    void sendDraft();
    void reopen(const QString& number);
    bool checkFields();
    bool askSealQuestions();
    bool fromProjectWindow() const { return Tag.contains(QStringLiteral("异常处理")); }

    QHash<QString, draftstore::Kind> m_kinds;   // by node key
    QString m_kindKey;                          // the node chosen last (a kind or a group); the tree's highlight may be elsewhere
    QString m_english;                          // the drafter's English name
    qint64 m_documentId = 0;
    QString m_number;
    bool m_storedSent = false;                  // a reopened document that went out before
    bool m_sent = false;                        // sent from this window
    QString m_savedBody;                        // the body the last save stored
    std::optional<draftstore::StoredDocument> m_read;   // the stored document as last read
    DraftHandover::Reply m_reply;
};
