#pragma once
// The running windows' small world: 工程部 with two pumps, the first running all day through
// December on a slot of its own, the second with no slot yet.
#include "operation/equipment_chooser.h"
#include "support/ui_actions.h"
#include <QComboBox>

namespace two_pumps {

inline const char* const kRows =
    "INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '工程部');\n"
    "INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('1', '给排水', NULL, 1);\n"
    "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '1', 'P1', '1号水泵');\n"
    "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '1', 'P2', '2号水泵');\n"
    "INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('P1', '00:00', '00:00', '全天', '连续运行');\n"
    "INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID) VALUES ('P1', 2026, 12, 1, 31, 1);\n";

// The equipment picked in a panel, with December chosen.
inline void pickEquipment(QComboBox* month, operation::EquipmentTree* equipment, const QString& code)
{
    ui::choose(month, 2);
    ui::press(equipment->dropButton);
    ui::clickNode(equipment->tree, "E" + code);
}

}
