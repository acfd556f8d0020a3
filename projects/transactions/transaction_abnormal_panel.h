#pragma once
// 异常处理: how an abnormal inspection result is handled. A rectification or stop-work notice
// is written from a Word template and filed as an other record of the project; a submission to
// the superior has an administrative document drafted and records its number.
#include "projects/transactions/transaction_records_store.h"
#include <QFrame>

class Connection;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
struct Identity;

namespace transactions {

class AbnormalPanel : public QFrame {
    Q_OBJECT
public:
    explicit AbnormalPanel(QWidget* parent = nullptr);
    void setProject(Connection& conn, const projects::records::Project& p, const Identity& user);
    // A result was opened: the stored handling is preset, the drafted document forgotten; hidden.
    void preset(const projects::records::Inspection& result, const QList<projects::records::Medium>& media);
    // 异常处置: starts again from the rectification notice and shows the panel.
    void start();

    QRadioButton* modeButtons[3];   // 出具整改通知书, 责令停工整顿, 提交上级处置
    QFrame* noticeFrame;
    QLabel* noticeTitle;            // 整改通知书 / 停工整顿通知书
    QLineEdit* templateBox;
    QPushButton* browseButton;
    QPlainTextEdit* contentBox;
    QPushButton *saveNoticeButton, *cancelNoticeButton;   // 保存/打印, 取消
    QFrame* submitFrame;
    QCheckBox* attachAllBox;        // 所有多媒体资料作为附件
    QPushButton *draftButton, *saveSubmitButton, *cancelSubmitButton;   // 起草提交文件, 保存处理信息, 取消
    QLabel* statusLabel;

signals:
    // The result's handling was stored, or read again after another desk's (the result as it now stands).
    void handled(const projects::records::Inspection& result);
    // The result is no longer the project's (deleted or moved elsewhere): nothing was stored.
    void gone();

private:
    void modeChosen(int mode);
    void browseTemplate();
    void saveNotice();
    void draft();
    bool saveSubmission();
    void cancelSubmission();
    bool store(const projects::records::Handling& h, const QString& templ);
    QStringList stagedMedia() const;
    // The result as stored now, its handling shown.
    void showStored();
    void showOver();
    void updateActions();

    Connection* m_conn = nullptr;
    projects::records::Project m_project;
    QString m_userCode, m_userName, m_deptName;
    projects::records::Inspection m_result;
    QList<projects::records::Medium> m_media;
    int m_mode = 0;
    // The document drafted for the result shown, and whether it was sent from the drafts window.
    QString m_documentNumber;
    bool m_sent = false;
};

}
