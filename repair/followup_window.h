#pragma once
#include "platform/control_array.h"
#include "platform/forms.h"
#include "repair/followup_store.h"
#include "repair/row_grid.h"
#include "repair/stored_time_grid.h"
#include <QPixmap>
#include <QVector>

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

// The follow-up visit of closed repair orders: the department's closed, unvisited orders, the
// order panel of the one picked, and the visit panel with the questionnaire.
class frm报修回访 : public Form {
public:
    frm报修回访();

    ControlArray<QLabel> Label1;          // 2 list title; visit panel captions and value labels
    FlexGrid* MSFlexGrid1 = nullptr;      // the orders, 25 columns

    // Order panel.
    QGroupBox* Frame1 = nullptr;
    ControlArray<QLineEdit> Text1;        // 0-3, 5-17 (the content box 4 is Text1_4); 6 also searches
    QPlainTextEdit* Text1_4 = nullptr;    // Text1(4): 报修内容, two lines
    QCheckBox* Check1 = nullptr;          // 属于跟随单
    QCheckBox* Check2 = nullptr;          // 未完成
    QCheckBox* Check3 = nullptr;          // 维修费报修人自理
    QCheckBox* Check4 = nullptr;          // 有报修人签字
    QPushButton* Command1 = nullptr;      // 回访记录
    QPushButton* Command4 = nullptr;      // 退出
    QStatusBar* StatusBar2 = nullptr;
    ControlArray<QLabel> StatusPanel;     // 1 部门, 2 name, 3 岗位, 4 name, 5

    // Visit panel.
    QFrame* Picture2 = nullptr;
    ControlArray<QRadioButton> Option1;   // 0 电话回访, 1 上门回访, 2 其他方式
    ControlArray<QLineEdit> Text2;        // 0 other method, 2 visit time
    FlexGrid* MSFlexGrid2 = nullptr;      // questionnaire: 序, 内容, 选项或回访情况, 意见建议, 指导
    QPlainTextEdit* Text4 = nullptr;      // opinion editor over a question's opinion cells
    QLineEdit* Text5 = nullptr;           // free answer editor over an answer cell
    QWidget* Picture3 = nullptr;          // bottom bar of the panel
    QComboBox* Combo1 = nullptr;          // 回访人
    QPushButton* Command9 = nullptr;      // "…" of the visit time
    QPushButton* Command2 = nullptr;      // 确定·
    QPushButton* Command3 = nullptr;      // 退出·
    ControlArray<QLabel> Image1;          // 0 empty box, 1 ticked box
    DateTimePicker* Picture4 = nullptr;

    void Form_Load() override;
    void FillGrid1();
    void 回访内容列表();
    void MSFlexGrid1_Click();
    void MSFlexGrid2_Click();
    void Text1_KeyPress(int Index, int KeyAscii);
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command9_Click();
    void Text4_Change();
    void Text5_Change();
    // Saves the shown visit. Refused: a field is wrong; Failed: the database failed; Taken: the
    // order was visited elsewhere meanwhile (the user was told in each case).
    enum class SaveResult { Saved, Refused, Failed, Taken };
    SaveResult UpdateData();

    enum Col {
        ColNo = 0, ColNumber = 1, ColFollowUp = 2, ColRequester = 3, ColAddress = 4, ColPhone = 5,
        ColTime = 6, ColContent = 7, ColPlace = 8, ColAppointment = 9, ColArrived = 10, ColFinished = 11,
        ColDone = 12, ColReason = 13, ColRepairman = 14, ColSigned = 15, ColAppraisal = 16, ColAdvice = 17,
        ColLabour = 18, ColMaterial = 19, ColTotal = 20, ColSelfPaid = 21, ColInvoice = 22,
        ColFollowNumber = 23, ColId = 24, ColCount = 25
    };
    enum QCol { QNo = 0, QText = 1, QAnswer = 2, QOpinion = 3, QGuide = 4, QCount = 5 };
    enum Box { NoBox = 0, EmptyBox = 1, TickedBox = 2 };

    // The box an answer cell shows, and whether a question's opinion was entered.
    Box boxOf(int row) const;
    bool opinionEntered(int row) const;
    // The order the visit panel is for (0: none; after a save until the next click).
    qint64 shownId() const { return m_shown.id; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildList(class QVBoxLayout* outer);
    void buildOrderPanel(class QVBoxLayout* outer);
    void buildVisitPanel();
    void updateActions();
    void showRow(int row);
    void setBox(int row, Box b);
    void resetQuestionnaire();

    struct Shown {
        qint64 id = 0;
        QString number;
    } m_shown;
    // Per questionnaire row: its group's first row, its box, and per group the opinion state.
    struct AnswerRow {
        int group = 0;
        Box box = NoBox;
        bool option = false;    // an option row (else the free-text row of its question)
        bool opinion = false;   // kept on the group's first row
    };
    QVector<AnswerRow> m_answers;   // index = grid row
    StoredTimeGrid<followup::Order> m_list;   // the orders behind the list's lines
    int m_editRow = -1;             // row whose cell or group an editor covers
};
