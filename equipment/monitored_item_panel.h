#pragma once
#include "equipment/equipment_store.h"
#include "equipment/piece_lines_panel.h"

class QLineEdit;
class QRadioButton;

// 设备、设施监控项目信息: the items the inspection rounds read on one saved piece, laid over the
// equipment card. The list shows the items; the boxes edit the one shown (or a new one).
class MonitoredItemPanel : public PieceLinesPanel<equipment::MonitoredItem> {
public:
    explicit MonitoredItemPanel(QWidget* parent);

    QLineEdit* itemBox;               // 监控项目
    QLineEdit* standardBox;           // 标准值
    QRadioButton* textTypeOption;     // 字符(String)
    QRadioButton* numberTypeOption;   // 数字(Numeric)
    QLineEdit* remarkBox;             // 说明
    QListWidget* itemList;            // the items by name; load() shows the first

private:
    QString lineText(const equipment::MonitoredItem& m) const override;
    QString deleteQuestion(const equipment::MonitoredItem& m) const override;
    void readMore(equipment::MonitoredItem& m) const override;
    void showMore(const equipment::MonitoredItem& m) override;
};
