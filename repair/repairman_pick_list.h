#pragma once
// The reception desk's repairman pick list: the department's repairmen under "维保单位", in a
// floating list opened under the repairman box's button.
#include "repair/lookups.h"
#include "widgets/picker_panel.h"
#include <QStringList>

class QListWidget;
class QListWidgetItem;

namespace repairview {

// "维保单位", then "工号 姓名", a tab and the post after its first blank. A worker active in
// several offices names the office beside his name, so that his entries can be told apart.
QStringList repairmanPickList(const QList<RepairLookups::Repairman>& staff);

}

// A click on an entry, or Enter on the current one, picks it (its text, as listed) and closes the
// list; Esc closes it without a pick. Each entry shows whole: a post cut at the list's edge would read as running off it.
class RepairmanPicker : public PickerPanel {
    Q_OBJECT
public:
    explicit RepairmanPicker(QWidget* parent);

    QListWidget* list = nullptr;

    // The list becomes these people (repairmanPickList()).
    void setStaff(const QList<RepairLookups::Repairman>& staff);
    // Wide enough for the longest entry beside the scroll bar.
    QSize sizeHint() const override;

signals:
    void picked(const QString& entry);

private:
    bool pick(const QListWidgetItem* item);
};
