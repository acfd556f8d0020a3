#pragma once
#include "platform/forms.h"
#include "repair/settings/settings_store.h"
#include "widgets/record_editor.h"

class QLineEdit;
class QListWidget;
class QPushButton;

// 维修费对应收费项目设置: chooses the charge item of the fee system that repair fees are booked
// to. Object name frm维修费对应收费项目设置 (the menu and stored layouts know it by that name).
// No Q_OBJECT: the handlers are connected through lambdas.
class FeeItemSettingsWindow : public Form {
public:
    FeeItemSettingsWindow();
    QSize sizeHint() const override { return {380, 320}; }

    QListWidget* chargeItemList;   // the fee system's charge items
    QLineEdit* chosenItemBox;      // 对应项目 (read only)
    QPushButton* confirmButton;    // 确定
    QPushButton* cancelButton;     // 取消

    void Form_Load() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    enum class Mode { NothingChosen, Chosen };
    // Lists the items as stored, the marked one chosen.
    void listItems();
    void chooseListedItem();
    void confirmChoice();
    // Keeps the window (its frame inside the main window) wholly inside the visible work area.
    void placeInsideWorkArea();
    QList<settingsstore::ChargeItem> m_items;   // as listed
    // The window's state: the item 确定 marks (the stored mark when it opens, then the user's pick).
    RecordEditor<Mode, settingsstore::ChargeItem> m_editor{Mode::NothingChosen};
};
