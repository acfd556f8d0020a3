#pragma once
#include "platform/forms.h"
#include "repair/followup/followup_store.h"
#include "repair/row_grid.h"
#include "repair/stored_time_grid.h"
#include "widgets/line_grid.h"
#include "widgets/record_editor.h"
#include <QPixmap>

class DateTimePicker;
class FlexGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QVBoxLayout;

// 报修回访 (object name frm报修回访): the follow-up visit of closed repair orders. The
// department's closed, unvisited orders, the order panel of the one picked, and the visit panel
// with the questionnaire.
class FollowUpWindow : public Form {
public:
    FollowUpWindow();

    QLabel* listTitle = nullptr;             // 未回访的维修服务任务单
    FlexGrid* orderList = nullptr;           // the orders, 25 columns

    // Order panel: the order shown, read only but for the number, which also searches (Enter).
    QGroupBox* orderPanel = nullptr;
    QLineEdit* numberBox = nullptr;          // 任务单编号
    QLineEdit* requestTimeBox = nullptr;     // 报修时间
    QLineEdit* requesterBox = nullptr;       // 报修人
    QLineEdit* addressBox = nullptr;         // 地址
    QLineEdit* phoneBox = nullptr;           // 联系电话
    QPlainTextEdit* contentBox = nullptr;    // 报修内容, two lines
    QLineEdit* appointmentBox = nullptr;     // 预约时间
    QLineEdit* placeBox = nullptr;           // 报修部位
    QLineEdit* arrivalBox = nullptr;         // 到达时间
    QLineEdit* finishBox = nullptr;          // 完成时间
    QLineEdit* repairmanBox = nullptr;       // 维修人
    QLineEdit* reasonBox = nullptr;          // 未完成原因
    QLineEdit* appraisalBox = nullptr;       // 报修人对服务评价
    QLineEdit* adviceBox = nullptr;          // 意见和建议
    QLineEdit* labourBox = nullptr;          // 人工费
    QLineEdit* materialBox = nullptr;        // 材料费
    QLineEdit* totalBox = nullptr;           // 合计：
    QLineEdit* invoiceBox = nullptr;         // 发票号码
    QCheckBox* followUpCheck = nullptr;      // 属于跟随单
    QCheckBox* unfinishedCheck = nullptr;    // 未完成
    QCheckBox* selfPaidCheck = nullptr;      // 维修费报修人自理
    QCheckBox* signedCheck = nullptr;        // 有报修人签字
    QPushButton* visitButton = nullptr;      // 回访记录: opens the visit panel
    QPushButton* exitButton = nullptr;       // 退出
    QStatusBar* statusBar = nullptr;
    QLabel* deptPanel = nullptr;             // the department's name after "部门"
    QLabel* postPanel = nullptr;             // the post's name after "岗位"

    // Visit panel, over the whole window.
    QFrame* visitPanel = nullptr;
    QRadioButton* phoneVisitOption = nullptr;   // 电话回访
    QRadioButton* homeVisitOption = nullptr;    // 上门回访
    QRadioButton* otherWayOption = nullptr;     // 其他方式
    QLineEdit* otherWayBox = nullptr;           // the other way, live with 其他方式
    QLabel* visitRequester = nullptr;           // 报修人, 地址, 电话 of the order visited
    QLabel* visitAddress = nullptr;
    QLabel* visitPhone = nullptr;
    FlexGrid* answerGrid = nullptr;             // 序, 内容, 选项或回访情况, 意见建议, 指导
    QPlainTextEdit* opinionEditor = nullptr;    // over a question's opinion cells
    QLineEdit* answerEditor = nullptr;          // over a free answer's cell
    QLineEdit* visitTimeBox = nullptr;          // 回访时间
    QPushButton* visitTimeButton = nullptr;     // "…": the date-time picker
    QComboBox* visitorBox = nullptr;            // 回访人
    QPushButton* saveButton = nullptr;          // 确定·
    QPushButton* closeButton = nullptr;         // 退出·: closes the panel; answers given are asked about
    DateTimePicker* visitTimePicker = nullptr;

    void Form_Load() override;
    bool Form_QueryUnload() override;
    // Reads the orders waiting for their visit anew.
    void loadOrders();

    enum Col {
        ColNo = 0, ColNumber = 1, ColFollowUp = 2, ColRequester = 3, ColAddress = 4, ColPhone = 5,
        ColTime = 6, ColContent = 7, ColPlace = 8, ColAppointment = 9, ColArrived = 10, ColFinished = 11,
        ColDone = 12, ColReason = 13, ColRepairman = 14, ColSigned = 15, ColAppraisal = 16, ColAdvice = 17,
        ColLabour = 18, ColMaterial = 19, ColTotal = 20, ColSelfPaid = 21, ColInvoice = 22,
        ColFollowNumber = 23, ColId = 24, ColCount = 25
    };
    enum QCol { QNo = 0, QText = 1, QAnswer = 2, QOpinion = 3, QGuide = 4, QCount = 5 };
    enum Box { NoBox = 0, EmptyBox = 1, TickedBox = 2 };

    // One line of the questionnaire: an option of a question, or a question's free answer.
    struct AnswerLine {
        qint64 id = 0;          // its row in the questionnaire (1, 2, ...)
        qint64 group = 0;       // id of its question's first line
        int number = 0;         // the question's number
        QString question, guide;
        bool option = false;    // an option (else the question's free answer)
        QString answer;         // the option's text, or the free answer typed
        Box box = NoBox;        // options: empty or ticked; a free answer: ticked once clicked
        QString opinion;        // the question's opinion, on each of its lines
        bool opinionEntered = false;
    };

    // The box an answer row shows, and whether its question's opinion was entered.
    Box boxOf(int row) const;
    bool opinionEntered(int row) const;
    // The picture of an option's box in the grid.
    static QPixmap boxPicture(bool ticked);
    // What an answer cell shows: an option indented beside its box, or the free answer as typed.
    static QString answerCell(const AnswerLine& l);
    // The order the visit is for (0: none; after a save until the next click).
    qint64 shownId() const { return m_editor.record().id; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // Nothing to visit; an order shown; the next order shown after a visit saved, its own visit
    // waiting until the user chooses it; its visit panel open.
    enum class Mode { Empty, Shown, Next, Visiting };

    void buildList(QVBoxLayout* outer);
    void buildOrderPanel(QVBoxLayout* outer);
    void buildVisitPanel();
    void bindOrderFields();
    void updateActions();
    void loadQuestionnaire();
    void showRow(int row);
    // After a message of another desk's visit, change or deletion: the list read again, the
    // order `shownId` shown as stored where still listed, else the first.
    void relistAfter(const QString& message, qint64 shownId);
    void orderClicked();
    void searchNumber();
    void openVisit();
    void answerClicked();
    void opinionTyped();
    // The opinion editor over its question's cells, grown to show the whole text it holds.
    void fitOpinionEditor();
    void answerTyped();
    void closeEditors();
    // Esc in an open editor: what it held when it opened comes back, the keys go to its cell.
    void giveUpEditor();
    // The panel open with answers given (a tick, a free answer, an opinion): true when the user
    // lets them go, or when there are none.
    bool mayDropAnswers();
    void closeVisit();
    // Every answer back to the questionnaire as loaded: boxes empty, free answers and opinions gone.
    void resetQuestionnaire();
    // Saves the shown visit. Refused: a field is wrong; Failed: the database failed; Taken: the
    // order was visited elsewhere meanwhile (the user was told in each case).
    enum class SaveResult { Saved, Refused, Failed, Taken, Reread };
    SaveResult saveVisit();
    void saveClicked();

    RecordEditor<Mode, followup::Order> m_editor{Mode::Empty};
    StoredTimeGrid<followup::Order> m_list;      // the orders behind the list's lines
    QList<AnswerLine> m_questionnaire;           // as loaded, every answer empty
    LineGrid<AnswerLine>* m_answers = nullptr;   // the answers being given
    int m_editRow = -1;                          // row whose cell or question an editor covers
    QList<AnswerLine> m_beforeEdit;              // the lines the open editor writes, as it opened
};
