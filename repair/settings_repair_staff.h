#pragma once
#include "platform/forms.h"
#include "repair/settings_common.h"

class FlexGrid;
class GridEditKit;
class QComboBox;
class QLineEdit;
class QPushButton;

// The repair workers of each management office, picked from the holders of a post in the
// office's department. Assignments are ended, never deleted.
// No Q_OBJECT: moc cannot read Chinese class names; handlers are connected through lambdas.
class frm工程维护人员设置 : public Form {
public:
    frm工程维护人员设置();
    QSize sizeHint() const override { return {900, 520}; }

    QComboBox* Combo1;        // 项目: the offices
    FlexGrid* MSFlexGrid1;    // the workers
    FlexGrid* MSFlexGrid2;    // the candidates, a drop-down list
    QPushButton* Command6;    // opens the candidates, at the right end of the name cell
    QLineEdit* Text1;         // editor over the name or remark cell
    QPushButton* Command1;    // 新增 / 取消新增
    QPushButton* Command2;    // 确定
    QPushButton* Command3;    // 终止
    QPushButton* Command4;    // 删除: assignments are ended, never deleted
    QPushButton* Command5;    // 退出

    void Form_Load() override;
    void Combo1_Click();
    void MSFlexGrid1_Click();
    void MSFlexGrid1_Scroll();
    void Command6_Click();
    void MSFlexGrid2_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command5_Click();
    void 整理列表(const QString& 工号, bool hide);

private:
    // What the window shows: the office's workers, an open or ended assignment opened by a click,
    // or the new row.
    enum class Mode { NoOffice, List, Editing, Ended, Adding };
    struct State {
        Mode mode = Mode::NoOffice;
        qint64 id = 0;   // the assignment opened
    };
    void setState(Mode mode, qint64 id = 0);
    void updateActions();
    void hideEditors();
    void fillLists(const QList<settingsstore::Candidate>& candidates, const QList<settingsstore::Worker>& workers);
    void startNewRow();
    void highlight(int row);
    // The grid row of the shown assignment or of the new row; -1 when there is none.
    int shownRow() const;
    QList<repairsettings::Office> m_offices;
    bool m_officeMode = true;
    QString m_office;        // the office whose workers are listed; empty without offices
    int m_highlight = -1;
    GridEditKit* m_kit;
    State m_state;
};
