#pragma once
// The entries of a repairman pick list (reception's repairman drop-down).
#include "repair/lookups.h"
#include <QStringList>

namespace repairview {

// "维保单位", then "工号 姓名", a tab and the post after its first blank. A worker active in
// several offices names the office beside his name, so that his entries can be told apart.
QStringList repairmanPickList(const QList<RepairLookups::Repairman>& staff);

}
