#pragma once
#include "platform/forms.h"

class QLineEdit;
class QListWidget;
class QPushButton;

// Chooses the charge item of the fee system that repair fees are booked to.
// No Q_OBJECT: moc cannot read Chinese class names; handlers are connected through lambdas.
class frm维修费对应收费项目设置 : public Form {
public:
    frm维修费对应收费项目设置();
    QSize sizeHint() const override { return {380, 320}; }

    QListWidget* List1;      // the charge items
    QLineEdit* Text1;        // 对应项目
    QPushButton* Command1;   // 确定
    QPushButton* Command2;   // 取消

    void Form_Load() override;
    void List1_Click();
    void Command1_Click();
    void Command2_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // Keeps the window (its frame inside the main window) wholly inside the visible work area.
    void placeInsideWorkArea();
    qint64 m_itemId = 0;     // the item Text1 shows
};
