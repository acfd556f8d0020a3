#pragma once
// The department picker: the tree of current departments ("部门选择"); a click on a department
// (or Enter) writes "code name" into the box it was opened for and closes the picker.
//
//     deptPicker = new DepartmentPicker(this);               // a hidden child of the window
//     deptPicker->load(gConn);                               // reads the departments once
//     connect(deptButton, &QPushButton::clicked, this, [this] {
//         deptPicker->openUnder(deptButton, deptBox);        // a second press closes it
//     });
//
// It opens on the box's department when the box names one. Esc closes it without a pick.
#include "widgets/picker_panel.h"
#include <QLineEdit>
#include <QPointer>

class Connection;
class DepartmentTree;
class TreeView;

class DepartmentPicker : public PickerPanel {
    Q_OBJECT
public:
    explicit DepartmentPicker(QWidget* parent = nullptr);
    ~DepartmentPicker() override;

    TreeView* tree;

    // Reads the departments the first time; later calls keep the tree.
    void load(Connection& c);
    // Opens under the button for the box; open already for that button, it closes instead.
    void openUnder(QWidget* button, QLineEdit* box);
    using PickerPanel::openUnder;

signals:
    void picked(QLineEdit* box, const QString& code, const QString& name);

private:
    bool pick();
    DepartmentTree* m_departments;
    QPointer<QLineEdit> m_box;
};
