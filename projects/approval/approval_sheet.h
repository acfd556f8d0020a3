#pragma once
// The application sheet of the approval inbox: one approval step's project, read-only, with
// the step's opinion and the project's files. Opened from the pending list it is the working
// sheet (同意, 不同意, 添加附件, the opinion kept on 返回); from the decided list it only shows the
// project and the state of its approval. Every action is on the step shown, never on a list's
// current row.
#include "projects/approval/approval_store.h"
#include "projects/attachment_files.h"
#include "widgets/record_editor.h"
#include <QFrame>

class FlexGrid;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace approval {

class ApprovalSheet : public QFrame {
    Q_OBJECT
public:
    explicit ApprovalSheet(QWidget* parent);

    QLabel* titleLabel = nullptr;       // 工程立项审批单, with the state on a decided step
    QLabel* numberLabel = nullptr;      // 工程编号【...】
    QLabel* identityLabel = nullptr;    // 你现在的审批身份：... when acting for a post's holder
    QLineEdit* officeBox = nullptr;     // 申报单位
    QLineEdit* applicantBox = nullptr;  // 申报人
    QLineEdit* dateBox = nullptr;       // 申报日期
    QLineEdit* addressBox = nullptr;    // 工程地址
    QLineEdit* categoryBox = nullptr;   // 工程类别
    QLineEdit* nameBox = nullptr;       // 工程部位或项目(名称)
    QLineEdit* periodBox = nullptr;     // 工程期限
    QLineEdit* urgentBox = nullptr;     // 急修项目
    QPlainTextEdit* introBox = nullptr;   // 情况概述
    QPlainTextEdit* funderBox = nullptr;  // 业委会要求
    QLabel* opinionCaption = nullptr;     // 审批意见
    QPlainTextEdit* opinionBox = nullptr; // the step's opinion
    FlexGrid* fileGrid = nullptr;       // 附件名称, 附件性质, 操作 (查看), 序, ID
    QPushButton* addFileButton = nullptr;     // 添加附件
    QPushButton* removeFileButton = nullptr;  // 删除附件: shown disabled, files are never removed
    QPushButton* agreeButton = nullptr;       // 同意
    QPushButton* rejectButton = nullptr;      // 不同意
    QPushButton* historyButton = nullptr;     // 其他人审批情况
    QPushButton* backButton = nullptr;        // 返回

    void showPending(const InboxRow& row, const QString& officeName);
    void showDecided(const InboxRow& row, const QString& officeName);
    const InboxRow& shown() const { return m_editor.record(); }

signals:
    // A verdict was given or refused: the inbox is read again.
    void verdictGiven();
    void historyRequested(const QString& number);
    // The opinion of an open step was kept without a verdict.
    void opinionSaved(qint64 stepId, const QString& opinion);

private:
    enum class Mode { Idle, Deciding, Viewing };
    struct Shown : InboxRow {
        QString officeName;
        Acting acting;
    };
    void updateActions();
    void show(Mode mode, const InboxRow& row, const QString& officeName);
    void decide(bool agree);
    void goBack();
    void addFile();
    void listFiles();
    void drawFiles();

    RecordEditor<Mode, Shown> m_editor{Mode::Idle};
    bool m_opinionChanged = false;   // typed into since the sheet was filled
    QList<application::FileLine> m_files;
};

}
