#pragma once
#include "platform/forms.h"
#include "projects/settings_store.h"
#include "widgets/line_grid.h"

class FlexGrid;
class QLineEdit;
class QPushButton;

// 工程项目资金渠道设置: the list of funding channels, each a name; added and renamed in place,
// never deleted. Object name frm工程项目资金渠道设置.
// No Q_OBJECT: the handlers are connected through lambdas.
class ChannelSettingsWindow : public Form {
public:
    ChannelSettingsWindow();
    QSize sizeHint() const override { return {560, 360}; }

    FlexGrid* channelGrid;       // 序, 资金渠道
    QLineEdit* nameBox;          // the editor laid over the name cell
    QPushButton* addButton;      // 添加 / 取消添加
    QPushButton* saveButton;     // 保存
    QPushButton* deleteButton;   // 删除: channels are named by other tables, so never live
    QPushButton* exitButton;     // 退出

    void Form_Load() override;

private:
    // Browsing the list, typing a new channel in the last row, or renaming a stored one.
    enum class Mode { Browsing, Adding, Editing };
    struct State {
        Mode mode = Mode::Browsing;
        qint64 id = 0;   // the channel being renamed
    };
    void setState(Mode mode, qint64 id = 0);
    void updateActions();
    void listChannels();
    void addOrCancel();
    // The channel on the clicked row is shown with its name opened; `open` false (the keys chose
    // the row) shows it only, the name opening by Enter or F2.
    void editClickedChannel(bool open = true);
    void save();
    void nameTaken(const QString& message, int row, const projects::Channel& typed);
    // The row being typed into; -1 when none.
    int shownRow() const;
    LineGrid<projects::Channel>* m_lines;
    State m_state;
};
