#pragma once
// The building and room picker of the application sheet: an office's buildings with their rooms
// (residential) or the units valid today (commercial), each node with a tick; "确定" writes the
// ticked buildings and rooms as one address; Enter or a double click on a node ticks it and does
// the same. Closing only hides it: the ticks stay until another
// office is chosen.
#include "projects/application_store.h"
#include "widgets/picker_panel.h"

class QComboBox;
class QLabel;
class QPushButton;
class TreeView;

namespace application {

class ProjectAddressPicker : public PickerPanel {
    Q_OBJECT
public:
    explicit ProjectAddressPicker(QWidget* parent);

    QLabel* heading = nullptr;          // 报修地址
    QComboBox* officeBox = nullptr;     // "code name" of each office
    TreeView* tree = nullptr;           // buildings, their rooms or units, each ticked or not
    QPushButton* okButton = nullptr;    // 确定
    QPushButton* closeButton = nullptr; // 关闭

    // Fills the office list and builds the first office's tree.
    void setOffices(const QList<Office>& offices);

signals:
    void picked(const QString& address);

private:
    void officeChosen();
    void accept();
    QList<Office> m_offices;
};

}
