#pragma once
// The entry panel of the running-record window (详细记录): an equipment from the tree, a month of
// the period and a day of it (never after today), that day's records to pick and change, or a
// new record at a clock time in one of the four states.
#include "operation/operation_store.h"
#include "widgets/record_editor.h"
#include <QFrame>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace operation {

class DayCalendar;
class EquipmentTree;

class RecordEntryPanel : public QFrame {
    Q_OBJECT
public:
    // `stateColor` gives the colour each state paints in the grid.
    RecordEntryPanel(QWidget* parent, const std::function<QColor(int)>& stateColor);

    QLabel* todayLabel = nullptr;                 // 今天：2015年08月05日 星期3
    EquipmentTree* equipment = nullptr;           // 设备
    QComboBox* monthBox = nullptr;                // 月份
    DayCalendar* calendar = nullptr;              // a click picks the day
    QComboBox* dayRecordsBox = nullptr;           // 已有记录: the day's records by time
    QLineEdit* hourBox = nullptr;                 // 开始时间： .. 时
    QLineEdit* minuteBox = nullptr;               // .. 分
    std::array<QRadioButton*, 4> stateOptions{};  // 停机, 运行, 故障但运行, 故障待修
    QPlainTextEdit* noteBox = nullptr;            // 说明
    QLineEdit* recorderBox = nullptr;             // 记录人
    QPushButton* addModeButton = nullptr;         // 新增记录 / 取消新增
    QPushButton* saveButton = nullptr;            // 保存
    QPushButton* exitButton = nullptr;            // 退出

    // The year and months the window shows; the chosen month and day are dropped.
    void setPeriod(int year, const QStringList& months);
    // 详细记录: shows the panel on `month` when the period holds it (else on the period's first
    // month), no day chosen, on the equipment of `equipmentCode` where one is given (the record
    // grid's marked row).
    void open(const QString& equipmentCode = {}, int month = 0);

signals:
    // 退出 after at least one save: the grid is to be filled again.
    void closedAfterSaving();

private:
    // NoDay: none chosen (or the month or equipment changed); Refused: a day after today was
    // clicked; Listed: the day's records shown, none picked; Picked: 保存 changes the record
    // picked; Adding: 保存 adds a record.
    enum class Mode { NoDay, Refused, Listed, Picked, Adding };
    struct Entry {
        QString hour = "00", minute = "00", note, recorder;
        int day = 0;             // of the month chosen; 0: none
        qint64 record = 0;       // the record picked
        operation::RunRecord asRead;   // the record picked, as read: a change checks it is still stored so
        bool saved = false;      // something was saved since the panel opened
    };

    void updateActions();
    void monthChosen();
    void dayPicked(int day);
    void recordPicked(int index);
    void toggleAddMode();
    void save();
    void close();
    void dropDay(Mode mode);
    QIcon stateIcon(int state) const;
    int checkedState() const;
    int month() const;

    int m_year = 0;
    std::function<QColor(int)> m_stateColor;
    RecordEditor<Mode, Entry> m_editor{Mode::NoDay};
};

}
