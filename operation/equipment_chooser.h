#pragma once
// What the running-plan and running-record windows share: the department list (the login
// department when it owns live equipment) and the equipment box with its drop-down tree of
// categories, the department's live equipment and parts under the equipment they belong to.
#include <QWidget>

class QComboBox;
class QLineEdit;
class QToolButton;
class QTreeWidgetItem;
class TreeView;

namespace operation {

// Puts "code name" of the login department into the box, or nothing; no line is chosen.
void fillDepartmentList(QComboBox* box);

// Node keys: "ROOT", "T" + category code, "E" + equipment code.
class EquipmentTree : public QWidget {
    Q_OBJECT
public:
    // The box and its button sit in `parent`; the tree drops into `host` below the box.
    EquipmentTree(QWidget* parent, QWidget* host);

    QLineEdit* equipmentBox = nullptr;   // "code name" of the equipment chosen; read only
    QToolButton* dropButton = nullptr;   // shows or hides the tree
    TreeView* tree = nullptr;

    // Builds the tree for the login department (once, when the window loads).
    void load();
    QString code() const { return m_code; }
    QString text() const;
    void clearChoice();
    // Chooses the equipment of `code` as a pick of its node does; false when the tree lists
    // no such equipment.
    bool choose(const QString& code);

signals:
    // An equipment node was clicked.
    void picked(const QString& code, const QString& text);

private:
    // Picks an equipment node; false for any other.
    bool pick(QTreeWidgetItem* item);
    QWidget* m_host;
    QString m_code;
};

}
