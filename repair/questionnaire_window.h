#pragma once
#include "platform/control_array.h"
#include "platform/forms.h"

class FlexGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

// Keeps the follow-up questionnaire: the list of questions with their options and guidance,
// and the edit panel that adds or changes a question with its options.
class frm维修服务回访内容设置 : public Form {
public:
    frm维修服务回访内容设置();

    FlexGrid* MSFlexGrid1 = nullptr;     // questions: 序, 回访内容, 选项, 说明, ID (hidden)
    QWidget* Picture1 = nullptr;         // button bar
    QPushButton* Command2 = nullptr;     // 新增
    QPushButton* Command3 = nullptr;     // 修改
    QPushButton* Command4 = nullptr;     // 删除
    QPushButton* Command1 = nullptr;     // 退出
    QStatusBar* StatusBar1 = nullptr;

    // Edit panel.
    QFrame* Picture2 = nullptr;
    ControlArray<QLabel> Label1;         // 0 内容, 1 选项, 2 guidance caption, 3 panel title
    ControlArray<QLineEdit> Text1;       // 0 question (the guidance box 1 is Text1_1)
    QPlainTextEdit* Text1_1 = nullptr;   // Text1(1): 说明, several lines
    FlexGrid* MSFlexGrid2 = nullptr;     // options: 序, 选项, ID (hidden)
    QLineEdit* Text2 = nullptr;          // option editor laid over a cell
    QPushButton* Command5 = nullptr;     // 添加选项 / 取消添加
    QPushButton* Command6 = nullptr;     // 删除选项
    QPushButton* Command7 = nullptr;     // 保存
    QPushButton* Command8 = nullptr;     // 退出 (panel)

    void Form_Load() override;
    void 内容列表();
    void 选项列表();
    void MSFlexGrid1_Click();
    void MSFlexGrid2_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void Command7_Click();
    void Command8_Click();
    void Text1_GotFocus();
    // Enter in the option editor, after the text went into the cell of `row`.
    void Text2_Enter(int row);

    enum ListCol { ColNo = 0, ColText = 1, ColOptions = 2, ColGuide = 3, ColId = 4, ListCols = 5 };
    enum OptionCol { OptNo = 0, OptText = 1, OptId = 2, OptionCols = 3 };

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildPanel();
    void updateActions();
    void fillListRow(int row, const struct QuestionnaireRowText& r);
    void endAdding();
    void openEditor(int row);
    class GridEditKit* m_kit = nullptr;   // the option grid's editor and pending new option
    int optionDataRows() const;

    enum class Mode { Closed, Add, Edit };
    // What the panel edits: a new question, or the question with this ID.
    struct Editing {
        Mode mode = Mode::Closed;
        qint64 questionId = 0;
        bool optionChosen = false;  // an option row was clicked since the panel opened
    } m_edit;
    // A question was chosen (clicked, or saved from the panel): 修改 and 删除 act on the list's
    // highlighted row, wherever a click, a key or a save has put it.
    bool m_chosen = false;
    int chosenRow() const;          // -1 when none
};
