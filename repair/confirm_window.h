#pragma once
#include "platform/control_array.h"
#include "platform/forms.h"
#include "repair/order_store.h"
#include "repair/row_grid.h"
#include "repair/stored_time_grid.h"

class FlexGrid;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QWidget;

// The manager's confirmation of the department's closed and visited repair orders: the list of
// unconfirmed orders, the task sheet of one order with its follow-up answers, and the confirmation.
class frm维修服务任务单确认 : public Form {
public:
    frm维修服务任务单确认();

    // Work list, title and bottom bar.
    ControlArray<QLabel> Label1;        // panel captions 0-29, ticks 30-32, 33 and the title 67
    FlexGrid* MSFlexGrid1 = nullptr;
    QWidget* Picture3 = nullptr;
    QPushButton* Command3 = nullptr;    // 详细
    QPushButton* Command2 = nullptr;    // 退出
    QStatusBar* StatusBar1 = nullptr;
    ControlArray<QLabel> StatusPanel;   // status bar panels 1, 2

    // Confirmation overlay with the task sheet.
    QWidget* Picture1 = nullptr;
    QWidget* Picture2 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    ControlArray<QLabel> Label2;        // value boxes 0-24
    FlexGrid* MSFlexGrid2 = nullptr;    // follow-up answers
    QPlainTextEdit* Text1 = nullptr;
    QPushButton* Command1 = nullptr;    // 确认
    QPushButton* Command4 = nullptr;    // 取消

    void Form_Load() override;
    void FillGrid1();
    void MSFlexGrid1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Picture1_Resize();
    void Picture3_Resize();
    void VScroll1_Change();

    // The order the overlay shows (0 before the first click and after a confirmation).
    qint64 shownOrderId() const { return m_shownId; }
    QString shownOrderNo() const { return m_shownNo; }

    // Designed size of the task sheet panel, twips.
    static constexpr int PanelWidth = 11145;
    static constexpr int PanelHeight = 10770;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildList();
    void buildOverlay();
    void buildSheet();
    void setBox(int index, const QString& text);
    void showOrder(int row);
    // Empties the task sheet and forgets the order it showed.
    void clearSheet();
    void updateActions();
    void fitAnswerColumns();
    StoredTimeGrid<ConfirmOrder> m_list;
    RowGrid<FollowUpAnswer> m_answers;
    bool m_detailOpened = false;   // a row was clicked once
    qint64 m_shownId = 0;
    QString m_shownNo;
};
