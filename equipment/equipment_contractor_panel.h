#pragma once
#include "equipment/equipment_store.h"
#include "widgets/record_editor.h"
#include <QGroupBox>

class DatePicker;
class QLineEdit;
class QListWidget;
class QPushButton;

// 保养单位信息: the maintenance contractors of one saved piece, laid over the equipment card.
// The list shows the engagements; the boxes edit the one shown (or a new one).
class EquipmentContractorPanel : public QGroupBox {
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
    QListWidget* contractorList;      // "name [start end]" per engagement
    QPushButton* addButton;           // 新增 / 取消
    QPushButton* deleteButton;        // 删除
    QPushButton* saveButton;          // 确定
    QPushButton* exitButton;          // 退出

    // Fills the list with the piece's engagements and shows the last (a new one when none).
    void load(const QString& equipmentCode);

    enum class Mode { Idle, Editing, Adding };   // Idle: nothing shown (after a deletion)
    Mode mode() const { return m_editor.mode(); }

private:
    void bindFields();
    void updateActions();
    void showChosen();
    void showContractor(const equipment::Contractor& k);
    void addOrCancel();
    void save();
    void remove();

    RecordEditor<Mode, equipment::Contractor> m_editor{Mode::Idle};   // the panel's state
    QString m_equipment;   // the piece whose engagements the panel shows
};
