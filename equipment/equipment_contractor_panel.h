#pragma once
#include "equipment/equipment_store.h"
#include "equipment/piece_lines_panel.h"

class DatePicker;
class QLineEdit;

// 保养单位信息: the maintenance contractors of one saved piece, laid over the equipment card.
// The list shows the engagements; the boxes edit the one shown (or a new one).
class EquipmentContractorPanel : public PieceLinesPanel<equipment::Contractor> {
public:
    // `datePicker`: the card's calendar, which the two date boxes share with it.
    EquipmentContractorPanel(DatePicker* datePicker, QWidget* parent);

    QLineEdit* nameBox;               // 单    位
    QLineEdit* startBox;              // 启止日期 (start)
    QPushButton* startPickButton;     // "…"
    QLineEdit* endBox;                // 至 (end; empty: open-ended)
    QPushButton* endPickButton;       // "…"
    QLineEdit* contactBox;            // 联系方式
    QLineEdit* personBox;             // 联系人
    QLineEdit* contractBox;           // 合同编号
    QLineEdit* costBox;               // 金额
    QLineEdit* remarkBox;             // 备    注
    QListWidget* contractorList;      // "name [start end]" per engagement; load() shows the last

private:
    void bindFields();
    void updateActions() override;
    QString lineText(const equipment::Contractor& k) const override;
    QString lineTip(const equipment::Contractor& k) const override;
    QString deleteQuestion(const equipment::Contractor& k) const override;
    bool checked() const override;
};
