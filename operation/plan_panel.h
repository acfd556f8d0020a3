#pragma once
// The plan panel of the running-plan window: the equipment from the tree, its time slots (and
// the entry of a new one), a month of the period and its day calendar, where the days a
// conflicting plan covers are taken; 保存 writes a plan row per run of chosen days.
#include "operation/operation_store.h"
#include "widgets/record_editor.h"
#include <QFrame>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace operation {

class DayCalendar;
class EquipmentTree;

// "08:00-17:00"; an end hour 00 is the next day's: "22:00-次日00:00".
QString slotTimeText(const QString& start, const QString& end);

class PlanPanel : public QFrame {
    Q_OBJECT
public:
    explicit PlanPanel(QWidget* parent);

    EquipmentTree* equipment = nullptr;      // 设备
    QComboBox* slotBox = nullptr;            // 时间段: the equipment's slots
    QPushButton* newSlotButton = nullptr;    // 新增时间段 / 取消新增
    QGroupBox* slotFrame = nullptr;          // 时间段设置: enabled while a new slot is entered
    QRadioButton* dailyOption = nullptr;     // 每天开停
    QRadioButton* continuousOption = nullptr;// 连续运行
    QLineEdit* startHourBox = nullptr;
    QLineEdit* startMinuteBox = nullptr;
    QLineEdit* endHourBox = nullptr;
    QLineEdit* endMinuteBox = nullptr;
    QPlainTextEdit* contentBox = nullptr;    // 计划内容及运行要求
    QPushButton* confirmSlotButton = nullptr;// 时间段确定
    QComboBox* monthBox = nullptr;           // 月份: the months of the period
    DayCalendar* calendar = nullptr;
    QPushButton* saveButton = nullptr;       // 保存
    QPushButton* exitButton = nullptr;       // 退出

    // The year and months the window shows; no month is chosen.
    void setPeriod(int year, const QStringList& months);
    // 新增: shows the panel on the period's first month, the slot list empty.
    void open();

signals:
    // Runs of chosen days were stored.
    void runsSaved();

private:
    // NoSlot: none chosen; Chosen: the boxes show the chosen slot; Edited: a time box was
    // changed since, so 保存 waits for the slot to be chosen again.
    enum class Mode { NoSlot, Chosen, Edited };
    struct Draft {
        QString startHour, startMinute, endHour, endMinute;
        QString content;
        bool entering = false;   // a new slot is being entered
        TimeSlot slot;           // the slot chosen (id 0: none)
    };

    void updateActions();
    void equipmentPicked(const QString& code);
    void listSlots(const QString& code);
    void toggleSlotEntry();
    void saveSlot();
    void monthChosen();
    void slotChosen();
    void markTakenDays();
    void save();
    void timesEdited();
    int month() const;

    int m_year = 0;
    RecordEditor<Mode, Draft> m_editor{Mode::NoSlot};
};

}
