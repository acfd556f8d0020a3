#pragma once
// The material tree (categories, and the materials filed under them) and the floating picker
// over it. The tree exists once; windows differ only in its look:
//
//     // A tree of one's own (a panel's drop-down):
//     QString failure = fillMaterialTree(tree, MaterialLookups::categories(gConn), materials, look);
//
//     // The picker, under the "…" button of a material cell:
//     picker = new MaterialPicker(this);
//     picker->load(gConn);                                    // throws DbError
//     connect(materialButton, &QPushButton::clicked, this, [=] { picker->openUnder(materialButton); });
//     connect(picker, &MaterialPicker::picked, this, [this](const MaterialPick& m) { ... });
//
// Nodes: "S<ID>" for a category (its tag: the short name), "C<材料编号>" for a material ("code
// name<spec>", greyed and tagged "终止" when ended). A category comes after its parent; a
// material of no listed category is left out.
#include "widgets/material_lookups.h"
#include "widgets/picker_panel.h"
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TreeView;

struct MaterialTreeLook {
    // "<spec>" after every material; false: only after a stored (non-Null) specification.
    bool specAlways = false;
    // A category whose parent is not in the tree: true, it goes to the top; false, it is left
    // out and fillMaterialTree() names it (as does a key met twice).
    bool orphansAtTop = true;
};

// Fills the tree afresh. Returns the message for the first node that could not be placed, as
// the stock system words it ("错误号：35601；错误描述：找不到上级节点S7（名称）"); empty when
// every node found its place. Materials of no listed category are left out without a word.
QString fillMaterialTree(TreeView* tree, const QList<MaterialLookups::Category>& categories,
                         const QList<MaterialLookups::Material>& materials, const MaterialTreeLook& look = {});

struct MaterialPick {
    QString code, name, spec, unit;
    QString category;   // the text of the category node it is filed under
};

class MaterialPicker : public PickerPanel {
    Q_OBJECT
public:
    explicit MaterialPicker(QWidget* parent = nullptr, const MaterialTreeLook& look = {});

    QLabel* heading = nullptr;             // 材料选择
    TreeView* tree = nullptr;
    QPushButton* chooseButton = nullptr;   // 选择: live while a material is selected
    QPushButton* cancelButton = nullptr;   // 取消

    // Reads the categories and materials and fills the tree; a DbError leaves the tree empty
    // and goes to the caller. Returns fillMaterialTree()'s message.
    QString load(Connection& c);
    // The same from rows read elsewhere.
    QString fill(const QList<MaterialLookups::Category>& categories, const QList<MaterialLookups::Material>& materials);

    // The category text of a material, empty when it is not in the tree.
    QString categoryOf(const QString& code) const;

signals:
    void picked(const MaterialPick& m);

private:
    // Takes the current material (Enter and a double click too); false on a category or none.
    bool choose();
    MaterialTreeLook m_look;
    QList<MaterialLookups::Material> m_materials;
};
