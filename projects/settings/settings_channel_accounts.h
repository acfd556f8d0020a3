#pragma once
#include "platform/forms.h"
#include "projects/settings_store.h"
#include "widgets/line_grid.h"

class AccountBrowser;
struct AccountPick;
class FlexGrid;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// 零星工程资金渠道对应预算科目设置: per budget department and project category, the finance
// accounts of each funding channel: the reimbursement account (one for the whole category) and
// the fund-freeze account. Object name frm零星工程资金渠道对应预算科目设置.
// No Q_OBJECT: the handlers are connected through lambdas.
class ChannelAccountSettingsWindow : public Form {
public:
    ChannelAccountSettingsWindow();
    QSize sizeHint() const override { return {820, 480}; }

    QComboBox* departmentBox;     // 预算部门: "code name"
    QComboBox* categoryBox;       // 工程类别
    FlexGrid* accountGrid;        // 序, 资金渠道, 对应报销科目, 资金冻结科目
    QPushButton* cellButton;      // … on the current cell: the channel list or the account picker
    QListWidget* channelList;     // the funding channels
    AccountBrowser* accountPicker;   // 财务科目浏览
    QPushButton* copyButton;      // 复制
    QPushButton* pasteButton;     // 粘贴到
    QLabel* noteLabel;            // 【注】一种工程类别，其对于报销科目应该是一致的
    QPushButton* saveButton;      // 保存/刷新
    QPushButton* deleteButton;    // 删除: rows are read by other windows, so never live
    QPushButton* exitButton;      // 退出

    void Form_Load() override;

protected:
    void showEvent(QShowEvent* e) override;
    // Delete on a fund-freeze cell takes its account away.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    using Line = projects::ChannelAccount;
    // What the grid holds: nothing chosen, the rows of the chosen department and category with
    // the new-row place at the bottom, or pasted rows not yet saved.
    enum class Mode { Empty, Listed, Pasted };
    struct State {
        Mode mode = Mode::Empty;
        int row = -1;   // the row whose cell is being edited
        QString dept;   // the department and category listed
        QString category;
    };
    void setState(const State& s);
    void updateActions();
    void listRows();
    void openClickedCell();
    void openCellPicker();
    // Takes the current channel into the row; false when there is none to take.
    bool takeChannel();
    void takeAccount(const AccountPick& a);
    void clearFreezeAccount();
    void save();
    // Tells that the row of `id` was saved or deleted at another desk, the rows read again.
    void storedElsewhere(projects::LineSave outcome, qint64 id, const QString& channel);
    void copyRows();
    void pasteRows();
    void hidePickers();
    // The first refusal of the grid as it would be saved, the rows to write in `rows`.
    QString refusal(QList<Line>& rows) const;

    LineGrid<Line>* m_lines;
    QList<Line> m_loaded;        // the rows as read, to write only what changed
    QList<Line> m_copied;        // the copy buffer
    bool m_copiedOnce = false;   // 粘贴到 is live after the first copy
    bool m_activated = false;
    State m_state;
};
