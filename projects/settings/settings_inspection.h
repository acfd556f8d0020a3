#pragma once
#include "platform/forms.h"
#include "projects/settings_store.h"
#include "widgets/line_grid.h"
#include "widgets/record_editor.h"

class FlexGrid;
class QAbstractButton;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TreeView;

// 工程项目施工检查内容设置: the construction inspection items of each project category and
// inspection kind; added (numbered by the program), edited, ended and taken up again, never
// deleted. Object name frm工程项目施工检查内容设置.
// No Q_OBJECT: the handlers are connected through lambdas.
class InspectionSettingsWindow : public Form {
public:
    InspectionSettingsWindow();
    QSize sizeHint() const override { return {1100, 620}; }

    QLabel* titleLabel;             // 工程施工检查内容设置
    QPushButton* exitButton;        // 退出
    TreeView* categoryTree;         // 工程类别选择: one node per category, key "G" + 类别
    QToolButton* kindButtons[5];    // 进度, 质量, 安全, 环境, 其他 (kInspectionKinds)
    QButtonGroup* kindGroup;
    QLabel* statusLabel;            // "选择编辑 【category】\【kind】的检查内容"
    FlexGrid* itemGrid;             // 序, 编号, 内容名称, 指导, 主要指标和参数, 操作, 操作
    QGroupBox* editPanel;           // 工程施工检查内容编辑
    QLineEdit* codeBox;             // 编号: generated, never typed
    QLineEdit* nameBox;             // 名称: typed for a new item only
    QPlainTextEdit* guidanceBox;    // 指导
    QPlainTextEdit* indicatorsBox;  // 指标参数
    QPushButton* okButton;          // 确定
    QPushButton* cancelButton;      // 取消

    void Form_Load() override;
    // The height in twips the row needs for the lines of its 指导 and 主要指标和参数 cells; a
    // row never becomes lower than it is.
    int rowHeightFor(int row) const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The edit panel: closed, adding an item to the chosen category and kind, or editing one.
    enum class Mode { Closed, Adding, Editing };
    void updateActions();
    void listCategories();
    void chooseCategory();
    void chooseKind(QAbstractButton* b);
    void releaseKinds();
    void listItems();
    void cellClicked();
    void openRow(int row);
    void saveItem();
    void endOrRestart(int row);
    // Tells that the item was saved or deleted at another desk, the list read again.
    void storedElsewhere(projects::LineSave outcome, projects::InspectionItem read);
    void decorate(int row, const projects::InspectionItem& item);
    // The chosen kind's index in kInspectionKinds; -1 when none is pressed.
    int chosenKind() const;

    struct CategoryNode {
        QString name;
        QString letters;
    };
    std::optional<CategoryNode> m_category;
    LineGrid<projects::InspectionItem>* m_lines;
    RecordEditor<Mode, projects::InspectionItem> m_editor{Mode::Closed};
};
