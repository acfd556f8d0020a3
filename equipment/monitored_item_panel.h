#pragma once
#include "equipment/equipment_store.h"
#include "widgets/record_editor.h"
#include <QGroupBox>

class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// 设备、设施监控项目信息: the items the inspection rounds read on one saved piece, laid over the
// equipment card. The list shows the items; the boxes edit the one shown (or a new one).
class MonitoredItemPanel : public QGroupBox {
public:
    explicit MonitoredItemPanel(QWidget* parent);

    QLineEdit* itemBox;               // 监控项目
    QLineEdit* standardBox;           // 标准值
    QRadioButton* textTypeOption;     // 字符(String)
    QRadioButton* numberTypeOption;   // 数字(Numeric)
    QLineEdit* remarkBox;             // 说明
    QListWidget* itemList;            // the items by name
    QPushButton* addButton;           // 新增 / 取消
    QPushButton* deleteButton;        // 删除
    QPushButton* saveButton;          // 确定
    QPushButton* exitButton;          // 退出

    // Fills the list with the piece's items and shows the first (a new one when none).
    void load(const QString& equipmentCode);

    enum class Mode { Idle, Editing, Adding };   // Idle: nothing shown (after a deletion)
    Mode mode() const { return m_editor.mode(); }

private:
    void updateActions();
    void showChosen();
    void showItem(const equipment::MonitoredItem& m);
    void showNew(Mode mode);
    void addOrCancel();
    void save();
    void remove();

    RecordEditor<Mode, equipment::MonitoredItem> m_editor{Mode::Idle};   // the panel's state
    QString m_equipment;   // the piece whose items the panel shows
};
