#pragma once
#include "platform/forms.h"
#include "repair/followup/questionnaire_store.h"
#include "widgets/line_grid.h"
#include "widgets/record_editor.h"

class FlexGrid;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

// 维修服务回访内容设置 (object name frm维修服务回访内容设置): keeps the follow-up
// questionnaire. The list of questions with their options and guidance, and the edit panel that
// adds or changes a question with its options.
class QuestionnaireWindow : public Form {
public:
    QuestionnaireWindow();

    FlexGrid* questionList = nullptr;         // 序, 回访内容, 选项, 说明, ID (hidden)
    QWidget* buttonBar = nullptr;
    QPushButton* addButton = nullptr;         // 新增: the panel for a new question
    QPushButton* editButton = nullptr;        // 修改: the panel for the highlighted question
    QPushButton* deleteButton = nullptr;      // 删除: the highlighted question with its options
    QPushButton* exitButton = nullptr;        // 退出
    QStatusBar* statusBar = nullptr;

    // Edit panel, centred over the list.
    QFrame* editPanel = nullptr;
    QLabel* panelTitle = nullptr;             // 回访内容设置
    QLineEdit* questionBox = nullptr;         // 内容
    FlexGrid* optionGrid = nullptr;           // 序, 选项, ID (hidden)
    QLineEdit* optionEditor = nullptr;        // laid over an option's cell; Enter ends the option
    QPlainTextEdit* guideBox = nullptr;       // 说明, several lines
    QPushButton* addOptionButton = nullptr;   // 添加选项 / 取消添加
    QPushButton* deleteOptionButton = nullptr;// 删除选项
    QPushButton* saveButton = nullptr;        // 保存
    QPushButton* closeButton = nullptr;       // 退出 (panel)

    void Form_Load() override;

    enum ListCol { ColNo = 0, ColText = 1, ColOptions = 2, ColGuide = 3, ColId = 4, ListCols = 5 };
    enum OptionCol { OptNo = 0, OptText = 1, OptId = 2, OptionCols = 3 };

    // A question of the list; its number is its row when it was listed.
    struct QuestionLine {
        qint64 id = 0;
        int number = 0;
        questionnaire::Question question;
    };
    // An option of the question in the panel; its number is its row when it was entered.
    struct OptionLine {
        qint64 id = 0;   // 0: not saved yet
        int number = 0;
        QString text;
    };

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The panel: closed, open for a new question, open for a stored one.
    enum class Mode { Closed, Adding, Editing };
    struct State {
        questionnaire::Question question;   // what the panel edits (id 0: new)
        bool optionChosen = false;          // an option row was clicked since the panel opened
    };

    void buildPanel();
    void updateActions();
    void loadQuestions();
    void loadOptions(qint64 questionId);
    int chosenRow() const;   // -1 when none
    void questionClicked();
    void addQuestion();
    void editQuestion();
    void deleteQuestion();
    void closePanel();
    void toggleAdding();
    void optionClicked();
    void optionEntered(int row);
    void deleteOption();
    void questionFocused();
    void saveQuestion();
    void openEditor(int row);
    void withState(const std::function<void(State&)>& change);
    // Another desk saved or deleted what this desk read: told, the list and panel read again.
    void refuseStale(DeskSave outcome, qint64 questionId);

    RecordEditor<Mode, State> m_editor{Mode::Closed};
    LineGrid<QuestionLine>* m_questions = nullptr;
    LineGrid<OptionLine>* m_options = nullptr;
    // The panel's stored options as they were read, for the save to compare with.
    QList<questionnaire::Option> m_readOptions;
};
