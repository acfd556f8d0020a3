#pragma once
#include "platform/forms.h"
#include "repair/settings/settings_store.h"
#include "widgets/line_grid.h"
#include "widgets/record_editor.h"
#include <optional>

class FlexGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class TreeView;

// 维修项目工时设置: repair items with their standard labour hours, filed under the repair item
// categories. Object name frm维修项目工时设置.
// No Q_OBJECT: the handlers are connected through lambdas.
class ItemHoursSettingsWindow : public Form {
public:
    ItemHoursSettingsWindow();
    QSize sizeHint() const override { return {960, 560}; }

    TreeView* categoryTree;      // 维修项目类别
    FlexGrid* itemGrid;          // 维修项目工时列表
    QLineEdit* codeBox;          // 项目编号
    QLineEdit* nameBox;          // 项目名称
    QLineEdit* startDateBox;     // 设置日期
    QLineEdit* hoursBox;         // 工时
    QLineEdit* endDateBox;       // 终止日期
    QLineEdit* remarkBox;        // 备注
    QCheckBox* showEndedCheck;   // 显示已终止项目
    QPushButton* addButton;      // 新增 / 取消
    QPushButton* saveButton;     // 保存
    QPushButton* deleteButton;   // 删除
    QPushButton* exitButton;     // 退出

    void Form_Load() override;

private:
    // What the fields show: nothing, an item opened from the list, or a new item.
    enum class Mode { Idle, Editing, Adding };
    void updateActions();
    void listCategories();
    void showCategory(QTreeWidgetItem* node);
    void showClickedItem();
    // The grid row of the item shown while the grid marks it; -1 when it marks none or another.
    int markedRow() const;
    // With no item shown, the row the grid marks becomes the one shown.
    void followMark();
    // Lists the chosen category again, as stored.
    void relistCategory();
    void addOrCancel();
    void save();
    void deleteShownItem();
    // Another desk changed or deleted the item shown: told, and the category's items read again.
    void relistAfter(const QString& message);
    // The item ready to save, the fields read back; refused (told, focus on the field): nothing.
    std::optional<settingsstore::RepairItem> checkedItem();
    // The row of the item with this code; -1 when it is not listed.
    int rowOf(const QString& code) const;
    // The listed items of the chosen category: typed lines the grid shows.
    LineGrid<settingsstore::RepairItem>* m_lines;
    // The window's state: the mode and the item shown (its code: the one opened for editing).
    RecordEditor<Mode, settingsstore::RepairItem> m_editor{Mode::Idle};
};
