#include "repair/repairman_pick_list.h"
#include "widgets/text_parts.h"
#include <QHash>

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
