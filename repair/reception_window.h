#pragma once
// The reception desk: the month's repair requests above, the editor of one request below,
// floating panels for the address, equipment, repairman and date-time picks.
#include "platform/control_array.h"
#include "platform/forms.h"
#include "repair/datetime_picker.h"
#include "repair/text_box.h"
#include <QVector>

class FlexGrid;
class TreeView;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidgetItem;

struct ReceptionOffice {
    QString name;
    QString address;
    QString tel;
    QString code;
    bool commercial = false;
};

struct UnitOccupant {
    QString ownerNo, ownerName, ownerKind, customerNo, customerName, contact, phone;
};

class frm报修接待 : public Form {
public:
    explicit frm报修接待(QWidget* parent = nullptr);

    // List and filters.
    FlexGrid* MSFlexGrid1;
    ControlArray<QRadioButton> Option1;
    ControlArray<QDateEdit> DTPicker1;
    QComboBox* Combo1;
    QLineEdit* Text2;
    QPushButton* Command2;
    ControlArray<QLabel> Label1;
    ControlArray<QLabel> Label6;
    ControlArray<QLabel> Image1;

    // Editor.
    QGroupBox* Frame1;
    ControlArray<TextBox> Text1;
    ControlArray<QRadioButton> Option2;
    ControlArray<QRadioButton> Option3;
    QLineEdit* Text4;
    QCheckBox* Check1;
    QCheckBox* Check2;
    QCheckBox* Check3;
    QComboBox* Combo2;
    QPushButton* Command1;
    QPushButton* Command9;
    QPushButton* Command10;
    QPushButton* Command16;
    QPushButton* Command17;
    QPushButton* Command18;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command12;
    QPushButton* Command13;
    QPushButton* Command11;
    QPushButton* Command6;
    QListWidget* List1;
    QStatusBar* StatusBar2;
    ControlArray<QLabel> StatusPanel;   // 1..7

    // Panels.
    QFrame* Picture3;
    QComboBox* Combo3;
    TreeView* TreeView1;
    QPushButton* Command15;
    QFrame* Picture5;
    TreeView* TreeView2;
    QPushButton* Command19;
    QPushButton* Command20;
    QFrame* Picture6;
    TreeView* TreeView3;
    QPushButton* Command21;
    QPushButton* Command22;
    DateTimePicker* Picture4;

    // Window data.
    QString 推送接口URL;
    int 接待人序号 = 0;
    QVector<ReceptionOffice> mOffices;
    // Tenant and owner of each commercial unit node (the node keeps its index here).
    QVector<UnitOccupant> 单元记录表;
    // Push time-out in milliseconds.
    int pushTimeoutMs = 30000;

    void Form_Load() override;
    void Form_Activate();
    bool 读入推送接口地址();

    void FillGrid1();
    // The list's query for the chosen filter; false (after its message) when a value is missing.
    bool listQuery(QString& sql, QVariantList& params);
    void SaveData();
    void UpdateData();
    void 推送新增报修(const QString& number);
    void MSFlexGrid1_Click();
    void 管理处列表();
    void Combo3_Click();
    void 地址列表(int mode);
    void 设备列表();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void TreeView2_NodeClick(QTreeWidgetItem* node);
    void TreeView3_NodeClick(QTreeWidgetItem* node);
    void Text1_GotFocus(int Index);
    void Option2_Click();
    void Option3_Click(int Index);
    void Check1_Click();
    void List1_Click();

    void Command1_Click();
    void Command2_Click() { FillGrid1(); }
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click() { Unload(); }
    void Command7_Click(int target, const QString& value);
    void Command9_Click();
    void Command10_Click();
    void Command11_Click();
    void Command12_Click();
    void Command13_Click();
    void Command15_Click();
    void Command16_Click();
    void Command18_Click();
    void Command19_Click();
    void Command20_Click();
    void Command21_Click();
    void Command22_Click();

    // The state picture of list column 1: 0 new, 1 dispatched, 2 closed, 3 submitted.
    static QPixmap statePicture(int kind);
    // The picture kind shown in a row, -1 when none.
    int rowState(int row) const;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    int currentOffice() const;
    void placePanel(QWidget* panel, QWidget* anchor, bool above, bool alignRight, int leftOverride = -1);
    void fitRow(int row);
    void fillRow(int row, const class RecordSet& rs, int r);
    void reloadRow(int row);
    void loadRooms(QTreeWidgetItem* building);
    bool hasReceptionRight() const;
    QString listSelect() const;
    // The editor's required texts and its two times, read into requestTime and appointment.
    bool checkEditor(QDateTime& requestTime, QDateTime& appointment);
    bool checkTimes(QDateTime& requestTime, QDateTime& appointment);
    QString repairmanValue() const;
    // The columns a new request and an edit both take from the editor, Null where empty.
    QList<QPair<QString, QVariant>> editorFields(const QDateTime& requestTime, const QDateTime& appointment) const;
    QString m_editNumber;                 // number of the request the editor shows
    bool m_loading = false;
};
