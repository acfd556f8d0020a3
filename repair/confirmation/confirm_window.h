#pragma once
#include "platform/control_array.h"
#include "platform/forms.h"
#include "repair/order_store.h"
#include "repair/row_grid.h"
#include "repair/stored_time_grid.h"
#include "widgets/record_editor.h"

class FlexGrid;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QWidget;

// 维修服务任务单确认 (object name frm维修服务任务单确认): the manager's confirmation of the
// department's closed and visited repair orders. The list of unconfirmed orders, the task sheet
// of the one clicked with its follow-up answers, and the confirmation typed beside the sheet.
class ConfirmationWindow : public Form {
public:
    ConfirmationWindow();

    // Work list, title and bottom bar.
    QLabel* titleLabel = nullptr;          // 未确认的维修服务任务单
    FlexGrid* orderList = nullptr;
    QWidget* buttonBar = nullptr;
    QPushButton* detailButton = nullptr;   // 详细: opens the confirmation panel
    QPushButton* exitButton = nullptr;     // 退出
    QStatusBar* statusBar = nullptr;
    QLabel* userPanel = nullptr;           // post and user

    // Confirmation panel over title, list and bar: the task sheet and the confirmation.
    QWidget* confirmPanel = nullptr;
    QWidget* sheet = nullptr;              // the white task sheet, scrolled when it is taller
    QScrollBar* sheetScroll = nullptr;
    // The sheet's labels by their designed number: captions 0-29 and the value boxes 0-24
    // (Box below says which is which).
    ControlArray<QLabel> sheetCaptions;
    ControlArray<QLabel> sheetBoxes;
    QLabel* doneTick = nullptr;            // √ on "□    完成"
    QLabel* paidTick = nullptr;            // √ on "□ 有偿服务"
    QLabel* unfinishedTick = nullptr;      // √ on "□ 未完成"
    FlexGrid* answerList = nullptr;        // the follow-up answers under 下列为回访记录
    QLabel* promptLabel = nullptr;         // 请输入您再次回访所了解到的情况
    QPlainTextEdit* confirmationBox = nullptr;
    QPushButton* confirmButton = nullptr;  // 确认
    QPushButton* cancelButton = nullptr;   // 取消: closes the panel, the text stays

    // The value boxes of the sheet.
    enum Box {
        RequesterBox = 0, AddressBox, PhoneBox, ContentBox, PlaceBox, RequestTimeBox, DispatchTimeBox,
        DispatcherBox, AppointmentBox, ArrivalBox, FinishBox, RepairmanBox, FaultBox, RepairBox, MaterialsBox,
        LabourBox, MaterialFeeBox, TotalBox, ReasonBox, SignedBox, EvaluationBox, AdviceBox, VisitWayBox,
        VisitorBox, VisitTimeBox
    };

    void Form_Load() override;

    // The order the sheet shows (0 before the first click and after a confirmation).
    qint64 shownOrderId() const { return m_editor.record().id; }
    QString shownOrderNo() const { return m_editor.record().number; }

    // Designed size of the task sheet, twips.
    static constexpr int PanelWidth = 11145;
    static constexpr int PanelHeight = 10770;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Nothing shown; an order shown on the sheet; the confirmation panel open over the list.
    enum class Mode { Empty, Shown, Confirming };

    void buildList();
    void buildPanel();
    void buildSheet();
    void updateActions();
    // The list's row of the order the sheet shows while the list marks it; -1 otherwise.
    int markedRow() const;
    // With no order shown, the row the list comes to mark is shown.
    void followMark();
    // The orders awaiting confirmation read again into the list (on a thread of their own where the
    // connection allows); a read's failure is thrown on.
    void readList();
    void reloadList();
    // After a message of another desk's change (`message`: a text, or what makes it from the list
    // read again): the list read again, the order `shownId` shown as stored where still listed,
    // else the first.
    template <class Message>
    void relistAfter(const Message& message, qint64 shownId);
    void orderClicked();
    void showOrder(int row);
    // Empties the sheet and forgets the order it showed.
    void clearSheet();
    void setBox(Box box, const QString& text);
    void confirmShown();
    void layOutPanel();
    void fitAnswerColumns();

    RecordEditor<Mode, ConfirmOrder> m_editor{Mode::Empty};
    StoredTimeGrid<ConfirmOrder> m_list;
    RowGrid<FollowUpAnswer> m_answers;
};
