#pragma once
// The category tree and the category-and-equipment tree of the equipment windows.
#include "equipment/equipment_store.h"
#include <QChar>
#include <QIcon>

class QTreeWidgetItem;
class TreeView;

namespace equipment {

// Node pictures: 1 department or category, 2 equipment, 3 sub-equipment, 4 the root.
QIcon nodeIcon(int image);
int nodeImage(const QTreeWidgetItem* node);
void setNodeImage(QTreeWidgetItem* node, int image);

// The root "ROOT" "类别索引" and one node per category: key marker + trimmed code, text
// "code name", under its parent's node; a category whose parent is missing hangs under the root.
void addCategoryNodes(TreeView* tree, const QList<Category>& categories, QChar marker);

// Equipment nodes (key marker + code, text "code name", tag = parent code) under their
// category's node "T" + 类型, then each sub-equipment under its parent's node. Equipment whose
// category is missing hangs under the root, a sub-equipment whose parent is not in the tree
// stays under its category; scrapped equipment is drawn red.
void addEquipmentNodes(TreeView* tree, const QList<TreeEquipment>& equipment, QChar marker);

// The code of a node: its key without the marker.
QString nodeCode(const QTreeWidgetItem* node);
bool isScrappedNode(const QTreeWidgetItem* node);
void setScrappedNode(QTreeWidgetItem* node, bool scrapped);

}
