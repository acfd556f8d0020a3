#include "repair/repairman_pick_list.h"
#include "widgets/text_parts.h"
#include <QHash>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

namespace repairview {

QStringList repairmanPickList(const QList<RepairLookups::Repairman>& staff)
{
    QHash<QString, int> entries;
    for (const RepairLookups::Repairman& m : staff)
        ++entries[m.code];
    QStringList out{QStringLiteral("维保单位")};
    for (const RepairLookups::Repairman& m : staff) {
        QString name = m.code + " " + m.name;
        if (entries.value(m.code) > 1)
            name += QStringLiteral("（") + (m.officeName.isEmpty() ? m.office : m.officeName) + QStringLiteral("）");
        out << name + "\t" + widgets::afterBlank(m.post);
    }
    return out;
}

}

RepairmanPicker::RepairmanPicker(QWidget* parent) : PickerPanel(parent)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(1, 1, 1, 1);
    list = new QListWidget(this);
    list->setObjectName("repairmanList");
    list->setMinimumSize(260, 180);
    v->addWidget(list);
    connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pick(item); });
    pickOnEnter(list, [this] { return pick(list->currentItem()); });
}

bool RepairmanPicker::pick(const QListWidgetItem* item)
{
    if (!item)
        return false;
    const QString entry = item->text();
    closeForPick([&] { emit picked(entry); });
    return true;
}

void RepairmanPicker::setStaff(const QList<RepairLookups::Repairman>& staff)
{
    list->clear();
    list->addItems(repairview::repairmanPickList(staff));
}

QSize RepairmanPicker::sizeHint() const
{
    const QSize base = PickerPanel::sizeHint();
    list->ensurePolished();
    const int entries = list->sizeHintForColumn(0) + 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    // What the panel puts around the list: its frame and margins.
    const int around = base.width() - std::max(list->sizeHint().width(), list->minimumWidth());
    return {std::max(base.width(), around + entries), base.height()};
}
