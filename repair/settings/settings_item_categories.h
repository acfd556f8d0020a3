#pragma once
#include "platform/forms.h"
#include "repair/settings/settings_store.h"
#include "widgets/record_editor.h"

class QListWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// 维修项目类别设置: a flat list of codes and names that repair items are filed under.
// Object name frm维修项目类别设置.
// No Q_OBJECT: the handlers are connected through lambdas.
class ItemCategorySettingsWindow : public Form {
public:
    ItemCategorySettingsWindow();
    QSize sizeHint() const override { return {640, 380}; }

    QListWidget* categoryList;   // 维修项目类别
    QLineEdit* codeBox;          // 类别编号
    QLineEdit* nameBox;          // 类别名称
    QPlainTextEdit* remarkBox;   // 说明
    QPushButton* addButton;      // 添加 / 取消添加
    QPushButton* saveButton;     // 保存
    QPushButton* deleteButton;   // 删除
    QPushButton* exitButton;     // 退出

    void Form_Load() override;

private:
    // What the fields show: a category opened from the list, a new one, nothing after "取消添加",
    // or nothing after a delete (saving then fails).
    enum class Mode { Editing, Adding, Idle, Deleted };
    void updateActions();
    // The id of the category selected in the list; 0 when none is.
    qint64 selectedId() const;
    void showSelectedCategory();
    // The categories read as stored, the one `shownId` selected and shown where listed, else the
    // first; with none, a new one is started.
    void listCategories(qint64 shownId);
    void addOrCancel();
    void save();
    void deleteShownCategory();
    // Another desk saved or deleted the shown category since it was read: told, shown as stored.
    void refuseStale(DeskSave outcome);
    // The window's state: the mode and the category shown (its id: the one opened for editing).
    RecordEditor<Mode, settingsstore::Category> m_editor{Mode::Idle};
};
