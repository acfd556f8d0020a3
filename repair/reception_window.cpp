/*
 * Runs the desk where repair requests are listed, typed in, saved, dispatched, voided and printed.
 * A click on a list row copies that order into the editor through showOrder(), and the handlers
 * then act on the order held in m_shown, not on the row the list stands on. The mode and stage in
 * m_shown decide which buttons work, so a change to either is followed by updateActions(). A copy
 * of the editor's contents in m_savedState, taken after each load or save, tells whether leaving
 * would lose typed work. Writes that change no row are taken as a change made elsewhere, and the
 * order is read again. Floating panels only fill boxes and keys; nothing reaches the database
 * until a save or dispatch.
 */
#include "repair/reception_window.h"
#include "app/globals.h"
#include "app/db_errors.h"
#include "app/text_values.h"
#include <tuple>
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/listitems.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "repair/repairman_pick_list.h"
#include "widgets/text_parts.h"
#include "repair/lookups.h"
#include "repair/order_store.h"
#include "repair/repair_order.h"
#include "repair/repair_push.h"
#include "repair/task_sheet.h"
#include "services/print_dialog.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

REGISTER_MENU_WINDOW("报修接待及派工", frm报修接待);

namespace {
// Table whose column widths limit the typed texts, both while typing and in checkLengths().
const QString kOrderTable = QStringLiteral("PG派工单");

// The editor's boxes and the columns they are saved into.
struct EditorColumn {
    // Index into Text1, not a position in the table below.
    int box;
    const char* label;
    const char* column;
};
// Boxes 0 and 5 are missing because times are parsed in checkEditor(), and boxes 6 and 9 because
// they are read-only and not typed into.
constexpr EditorColumn kEditorColumns[] = {
    {1, "报修人", "报修人"},     {2, "地址", "地址"},         {3, "联系电话", "联系电话"},
    {4, "报修内容", "报修内容"}, {7, "故障设备", "设备名称"}, {8, "维保单位", "维修单位"},
};

// An invalid time becomes a Null that still has the date-time type, so an update can empty the
// column and SaveData() can recognise it with isNull() and leave it out.
QVariant timeOrNull(const QDateTime& t) { return t.isValid() ? QVariant(t) : QVariant(QMetaType(QMetaType::QDateTime)); }
using widgets::afterBlank;
using widgets::beforeBlank;
}

// ---- window -----------------------------------------------------------------------

frm报修接待::frm报修接待(QWidget* parent) : Form(parent)
{
    setObjectName("frm报修接待");
    setWindowTitle(QStringLiteral("报修接待及派工"));

    // List conditions and the legend of the stage pictures.
    auto* conditions = new QHBoxLayout;
    // The members set next are second names for widgets that belong to the filter bar. They stay
    // valid only as long as the bar exists.
    filterBar = new OrderFilterBar(this);
    Option1 = filterBar->options;
    DTPicker1 = filterBar->dates;
    Combo1 = filterBar->source;
    Text2 = filterBar->requester;
    Command2 = filterBar->okButton;
    Label1.set(19, filterBar->caption);
    conditions->addWidget(filterBar);
    conditions->addSpacing(16);
    auto* label12 = new QLabel(QStringLiteral("提示"), this);
    Label1.set(12, label12);
    conditions->addWidget(label12);
    // Each pair is a Label1 index and its caption. The position in the array is the picture kind,
    // so the order must match stagePicture(): entry 2 puts picture 2 beside "已销单" in Label1(21).
    const std::pair<int, const char*> legend[] = {{13, "未派单"}, {14, "已派单"}, {21, "已销单"}, {22, "已提交上级派工"}};
    for (int i = 0; i < 4; ++i) {
        auto* img = new QLabel(this);
        img->setPixmap(stagePicture(i));
        Image1.set(i, img);
        auto* text = new QLabel(QString::fromUtf8(legend[i].second), this);
        Label1.set(legend[i].first, text);
        conditions->addWidget(img);
        conditions->addWidget(text);
    }
    conditions->addStretch(1);

    MSFlexGrid1 = new FlexGrid(this);
    MSFlexGrid1->setObjectName("MSFlexGrid1");
    m_list = OrderGrid(MSFlexGrid1, OrderCol::Equipment);

    // Must come before the layout and the connections below, which use Frame1 and the buttons and
    // options created there.
    buildEditor();

    StatusBar2 = new QStatusBar(this);
    StatusBar2->setSizeGripEnabled(false);
    for (int i = 1; i <= 7; ++i) {
        auto* p = new QLabel(this);
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        StatusPanel.set(i, p);
        // Only panel 5, the message, stretches; the others keep the width of their text.
        StatusBar2->addWidget(p, i == 5 ? 1 : 0);
    }
    // The date and time panels follow the clock.
    auto* tick = new QTimer(this);
    connect(tick, &QTimer::timeout, this, [this] {
        StatusPanel(6)->setText(Clock::today().toString("yyyy-MM-dd"));
        StatusPanel(7)->setText(Clock::now().toString("HH:mm"));
    });
    // The panels show minutes but are refreshed every 30 seconds, so a new minute appears at most
    // about half a minute late. Form_Load() sets the first values, so they are not blank until the
    // first tick.
    tick->start(30000);
    StatusPanel(1)->setText(QStringLiteral("部门"));
    StatusPanel(3)->setText(QStringLiteral("岗位"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    outer->addLayout(conditions);
    outer->addWidget(MSFlexGrid1, 1);
    outer->addWidget(Frame1);
    outer->addWidget(StatusBar2);

    // Floating panels.
    Picture3 = new AddressPicker(gConn, this);
    // No layout holds the floating panels. Each is moved into place by placePanel() just before it
    // is shown, and raised so that the widgets in the layout do not cover it.
    Label6.set(0, Picture3->heading);
    Combo3 = Picture3->offices;
    TreeView1 = Picture3->tree;
    Command15 = Picture3->closeButton;
    Picture5 = new EquipmentPicker(gConn, this);
    Label6.set(1, Picture5->heading);
    TreeView2 = Picture5->tree;
    Command19 = Picture5->chooseButton;
    Command20 = Picture5->cancelButton;
    Picture6 = new SuiteFacilityPicker(gConn, this);
    Label1.set(36, Picture6->heading);
    TreeView3 = Picture6->tree;
    Command21 = Picture6->chooseButton;
    Command22 = Picture6->cancelButton;
    Picture4 = new DateTimePicker(this);
    // Without a layout nothing else gives the panel a size, and placePanel() needs its width and
    // height to work out the position.
    Picture4->resize(Picture4->sizeHint());
    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->resize(260, 180);
    // A child created before its window is shown would appear together with it unless hidden
    // explicitly.
    List1->hide();

    // Handlers.
    connect(Command2, &QPushButton::clicked, this, [this] { FillGrid1(); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        placePanel(Picture3, Command1, true, true);
        // isHidden() is true only after an explicit hide, so this line turns each click into open
        // or close.
        Picture3->setVisible(Picture3->isHidden());
        Picture3->raise();
    });
    connect(Command3, &QPushButton::clicked, this, [this] { newRequest(); });
    // One button saves both kinds of request: a new one is inserted, a shown one updated. The mode
    // is read at the click, not when the connection is made.
    connect(Command4, &QPushButton::clicked, this, [this] {
        if (m_shown.mode == Mode::Adding)
            SaveData();
        else
            UpdateData();
    });
    connect(Command5, &QPushButton::clicked, this, [this] { printShown(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Unload(); });
    connect(Command9, &QPushButton::clicked, this, [this] {
        // The 0 is the Text1 index of the box to fill; 5 is used for the appointment.
        // Command7_Click() tells the two apart by this number.
        Picture4->open(0, Text1(0)->text(), QStringLiteral("报修时间"));
        // The panel is centred on the frame instead of aligned with the button: with the frame at
        // x 4 and 1272 wide, a panel 300 wide starts at 4 + 636 - 150 = 490.
        placePanel(Picture4, Command9, false, false, Frame1->x() + Frame1->width() / 2 - Picture4->width() / 2);
        Picture4->raise();
    });
    connect(Command10, &QPushButton::clicked, this, [this] {
        Picture4->open(5, Text1(5)->text(), QStringLiteral("预约时间"));
        placePanel(Picture4, Command10, true, false, Frame1->x() + Frame1->width() / 2 - Picture4->width() / 2);
        Picture4->raise();
    });
    connect(Command11, &QPushButton::clicked, this, [this] { printBlank(); });
    connect(Command12, &QPushButton::clicked, this, [this] { dispatchShown(); });
    connect(Command13, &QPushButton::clicked, this, [this] { voidShown(); });
    connect(Command16, &QPushButton::clicked, this, [this] { openSuiteOrEquipment(); });
    connect(Command18, &QPushButton::clicked, this, [this] {
        placePanel(List1, Command18, true, true);
        List1->setVisible(List1->isHidden());
        List1->raise();
    });
    connect(Picture3, &AddressPicker::picked, this, [this](const AddressPick& a) { addressPicked(a); });
    // The owner and room keys come from one pick, so they are dropped together; otherwise a
    // request could carry the room of one address and the owner of another.
    connect(Picture3, &AddressPicker::keysDropped, this, [this] {
        Text1(1)->Tag.clear();
        Text1(2)->Tag.clear();
    });
    connect(Picture5, &EquipmentPicker::picked, this, [this](const EquipmentPick& e) {
        Text1(7)->setText(e.name);
        Text1(7)->Tag = e.code;
        Text1(8)->setText(e.contractor);
    });
    connect(Picture6, &SuiteFacilityPicker::picked, this, [this](const EquipmentPick& e) {
        Text1(7)->setText(e.name);
        Text1(8)->setText(e.contractor);
        Text1(7)->Tag = e.code;
    });
    connect(Picture4, &DateTimePicker::accepted, this, [this](int t, const QString& v) { Command7_Click(t, v); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    // clicked fires for the user but not for setChecked(). Code that sets an option itself, such
    // as showOrder(), therefore has to call the handler too.
    connect(Option2(0), &QRadioButton::clicked, this, [this] { Option2_Click(); });
    connect(Option2(1), &QRadioButton::clicked, this, [this] { Option2_Click(); });
    for (int i = 0; i < 3; ++i)
        connect(Option3(i), &QRadioButton::clicked, this, [this, i] { Option3_Click(i); });
    // Ticking the warranty takes back the paid service. Because clicked is not sent by
    // setChecked(), loading an order leaves both ticks as stored.
    connect(Check1, &QCheckBox::clicked, this, [this] {
        if (Check1->isChecked())
            Check2->setChecked(false);
    });

    // Each set of options chooses on its own.
    for (ControlArray<QRadioButton>* set : {&Option1, &Option2, &Option3}) {
        // Option2 and Option3 are both created in Frame1. Without separate groups, Qt would treat
        // radio buttons with the same parent as one set, and choosing a place would clear the
        // source.
        auto* group = new QButtonGroup(this);
        for (auto& [i, o] : *set)
            group->addButton(o, i);
    }
    Option1(0)->setChecked(true);
    Option2(0)->setChecked(true);
    Option3(0)->setChecked(true);
    updateActions();
    resize(1280, 780);
}

// Creates the boxes, options and buttons for one request and arranges them in a grid of three
// label and field pairs per row. It only builds widgets; values come later from showOrder() or
// newRequest().
void frm报修接待::buildEditor()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    const char* labels[] = {"报修时间", "报修人", "地址", "联系电话", "报修内容", "预约时间", "任务单编号", "故障设备", "维保单位", "维修人员"};
    for (int i = 0; i < 10; ++i) {
        // Only box 4, the content of the request, takes several lines. This is why the limits
        // below ask for line() first and fall back to lines().
        auto* t = new TextBox(i == 4, Frame1);
        Text1.set(i, t);
        connect(t, &TextBox::gotFocus, this, [this, i] { Text1_GotFocus(i); });
        auto* l = new QLabel(QString::fromUtf8(labels[i]), Frame1);
        // Gives the Label1 index for each box, as the two numberings differ: box 3 has its caption
        // in Label1(10) and box 6 in Label1(18). The grid below picks its labels by these numbers.
        static const int labelIndex[10] = {0, 1, 2, 10, 4, 5, 18, 7, 11, 20};
        Label1.set(labelIndex[i], l);
    }
    // A key belongs to the text it was picked with: typing over the text drops it.
    for (int i : {1, 2, 7})
        connect(Text1(i), &TextBox::edited, this, [this, i] { Text1(i)->Tag.clear(); });
    for (const EditorColumn& e : kEditorColumns) {
        TextBox* t = Text1(e.box);
        if (t->line())
            limitToColumn(t->line(), kOrderTable, QString::fromUtf8(e.column));
        else
            limitToColumn(t->lines(), kOrderTable, QString::fromUtf8(e.column));
    }
    Text1(4)->setMinimumHeight(60);
    Text1(4)->setMaximumHeight(110);
    // The number exists only after the insert, so the box shows a placeholder until SaveData() or
    // showOrder() fills it.
    Text1(6)->setReadOnly(true);
    Text1(6)->setText(QStringLiteral("<保存时自动生成>"));
    // Filled from List1 or from a loaded order, so its text keeps the form that repairmanValue()
    // takes apart.
    Text1(9)->setReadOnly(true);
    Option2.set(0, new QRadioButton(QStringLiteral("业户报修"), Frame1));
    Option2.set(1, new QRadioButton(QStringLiteral("内部报修"), Frame1));
    Option3.set(0, new QRadioButton(QStringLiteral("自用部位"), Frame1));
    Option3.set(1, new QRadioButton(QStringLiteral("公共部位"), Frame1));
    Option3.set(2, new QRadioButton(QStringLiteral("其他部位"), Frame1));
    Text4 = new QLineEdit(Frame1);
    // Opened for typing by Option3_Click() or showOrder() once "其他部位" is chosen.
    Text4->setReadOnly(true);
    limitToColumn(Text4, kOrderTable, QStringLiteral("报修部位"));
    Check1 = new QCheckBox(QStringLiteral("保修期内"), Frame1);
    Check2 = new QCheckBox(QStringLiteral("收取维修费用（有偿服务）"), Frame1);
    Check3 = new QCheckBox(QStringLiteral("由上级派工"), Frame1);
    Combo2 = new QComboBox(Frame1);
    // Editable, so that showOrder() can display a receptionist who is no longer in the list;
    // setCurrentText() on a fixed list would ignore such a name.
    Combo2->setEditable(true);
    limitToColumn(Combo2->lineEdit(), kOrderTable, QStringLiteral("接待人"));
    Command1 = new QPushButton(QStringLiteral("▲"), Frame1);
    Command1->setToolTip(QStringLiteral("报修地址"));
    Command1->setFixedWidth(28);
    Command9 = new QPushButton(QStringLiteral("…"), Frame1);
    Command10 = new QPushButton(QStringLiteral("…"), Frame1);
    Command16 = new QPushButton(QStringLiteral("▲"), Frame1);
    Command16->setToolTip(QStringLiteral("报修设备"));
    Command17 = new QPushButton(QStringLiteral("▲"), Frame1);
    // Stays disabled here and serves as the anchor beside which the equipment panels are placed.
    Command17->setEnabled(false);
    Command18 = new QPushButton(QStringLiteral("…"), Frame1);
    for (QPushButton* b : {Command9, Command10, Command16, Command17, Command18})
        b->setFixedWidth(28);
    auto* label3 = new QLabel(QStringLiteral("报修性质"), Frame1);
    Label1.set(3, label3);
    auto* label8 = new QLabel(QStringLiteral("报修部位"), Frame1);
    Label1.set(8, label8);
    auto* label9 = new QLabel(QStringLiteral("接待/派工人"), Frame1);
    Label1.set(9, label9);

    // The layout makes the box and its button children of the small wrapper, no longer direct
    // children of Frame1. Their x() and y() are then relative to the wrapper, which is why
    // placePanel() maps positions to the window.
    auto withButton = [this](QWidget* w, QPushButton* b) {
        auto* box = new QWidget(Frame1);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(w, 1);
        h->addWidget(b);
        return box;
    };
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(8);
    auto* sourceBox = new QHBoxLayout;
    sourceBox->addWidget(Option2(0));
    sourceBox->addWidget(Option2(1));
    sourceBox->addStretch(1);
    g->addWidget(label3, 0, 0);
    g->addLayout(sourceBox, 0, 1);
    g->addWidget(Label1(18), 0, 2);
    g->addWidget(Text1(6), 0, 3);
    g->addWidget(label9, 0, 4);
    g->addWidget(Combo2, 0, 5);
    g->addWidget(Label1(1), 1, 0);
    g->addWidget(Text1(1), 1, 1);
    g->addWidget(Label1(10), 1, 2);
    g->addWidget(Text1(3), 1, 3);
    g->addWidget(Label1(0), 1, 4);
    g->addWidget(withButton(Text1(0), Command9), 1, 5);
    g->addWidget(Label1(2), 2, 0);
    g->addWidget(withButton(Text1(2), Command1), 2, 1, 1, 3);
    g->addWidget(Label1(5), 2, 4);
    g->addWidget(withButton(Text1(5), Command10), 2, 5);
    auto* placeBox = new QHBoxLayout;
    placeBox->addWidget(Option3(0));
    placeBox->addWidget(Option3(1));
    placeBox->addWidget(Option3(2));
    placeBox->addWidget(Text4, 1);
    g->addWidget(label8, 3, 0);
    g->addLayout(placeBox, 3, 1, 1, 3);
    auto* checks = new QHBoxLayout;
    checks->addWidget(Check1);
    checks->addWidget(Check2);
    checks->addWidget(Check3);
    checks->addStretch(1);
    g->addLayout(checks, 3, 4, 1, 2);
    g->addWidget(Label1(4), 4, 0, Qt::AlignTop);
    g->addWidget(Text1(4), 4, 1, 1, 5);
    g->addWidget(Label1(7), 5, 0);
    g->addWidget(withButton(Text1(7), Command16), 5, 1);
    g->addWidget(Label1(11), 5, 2);
    g->addWidget(withButton(Text1(8), Command17), 5, 3);
    g->addWidget(Label1(20), 5, 4);
    g->addWidget(withButton(Text1(9), Command18), 5, 5);
    // Spare width is shared 3:3:2 among the field columns; the label columns keep their natural
    // width.
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 3);
    g->setColumnStretch(5, 2);


    Command3 = new QPushButton(QStringLiteral("新报修"), Frame1);
    Command4 = new QPushButton(QStringLiteral("确定"), Frame1);
    Command5 = new QPushButton(QStringLiteral("打印"), Frame1);
    Command12 = new QPushButton(QStringLiteral("派工/提交上级"), Frame1);
    Command13 = new QPushButton(QStringLiteral("作废报修单"), Frame1);
    Command11 = new QPushButton(QStringLiteral("打印空白任务单"), Frame1);
    Command6 = new QPushButton(QStringLiteral("退出"), Frame1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {Command3, Command4, Command5, Command12, Command13, Command11, Command6})
        buttons->addWidget(b);
    auto* frameLayout = new QVBoxLayout(Frame1);
    frameLayout->addLayout(g);
    frameLayout->addLayout(buttons);
}

// Fills the list, the pickers and the status bar when the window opens. One try covers all the
// reads, so the first database error skips the remaining ones; the window still opens, with the
// error reported and no order shown.
void frm报修接待::Form_Load()
{
    WaitCursor wait;
    StatusPanel(2)->setText(" " + gDeptName);
    StatusPanel(4)->setText(" " + gPostName);
    StatusPanel(6)->setText(Clock::today().toString("yyyy-MM-dd"));
    StatusPanel(7)->setText(Clock::now().toString("HH:mm"));
    try {
        FillGrid1();
        DTPicker1(0)->setDate(Clock::today());
        DTPicker1(1)->setDate(Clock::today());
        StatusPanel(5)->clear();
        Picture3->setOffices(RepairLookups::offices(gConn, currentIdentity()));

        Combo2->clear();
        // Entry 0 is the fallback for new requests when the user is not among the receptionists.
        // The box itself then shows nothing, because it is set from found, which stays -1.
        接待人序号 = 0;
        int found = -1;
        const QStringList holders = RepairLookups::receptionists(gConn, gDeptCode);
        for (int r = 0; r < holders.size(); ++r) {
            Combo2->addItem(holders[r]);
            // Both names are trimmed so that padding does not prevent a match, and found < 0 keeps
            // the first of several equal names. A user who is third in the list gets index 2.
            if (found < 0 && holders[r].trimmed() == gUserName.trimmed())
                found = r;
        }
        if (found >= 0)
            接待人序号 = found;
        Combo2->setCurrentIndex(found);

        List1->clear();
        List1->addItems(repairview::repairmanPickList(RepairLookups::departmentRepairmen(gConn, gDeptCode)));
        Picture5->load(gDeptCode);
        读入推送接口地址();
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("报修数据未能读取。"));
    }
    // Applied even after a failed read, so that the place options, the address button and the paid
    // tick agree with the chosen source.
    Option2_Click();
    // Nothing is loaded into the editor until a row is clicked or a new request begun.
    m_shown = Shown{};
    updateActions();
}

// Runs on each show and each activation. A failed read of the address is passed over silently,
// because a message box here would itself change the activation and could bring the call back
// again.
void frm报修接待::Form_Activate()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        if (!sub->isMaximized())
            sub->showMaximized();
    try {
        读入推送接口地址();
    } catch (const DbError&) {
        // The address stays as it was.
    }
}

void frm报修接待::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    Form_Activate();
}

void frm报修接待::changeEvent(QEvent* e)
{
    Form::changeEvent(e);
    // The event also arrives when the window loses activation; only gaining it should read the
    // address again.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

// False means no address was found, and the previous one stays in use. Database errors pass to the
// caller: Form_Load() reports them, Form_Activate() ignores them.
bool frm报修接待::读入推送接口地址()
{
    const std::optional<QString> url = RepairLookups::pushUrl(gConn);
    if (!url)
        return false;
    推送接口URL = *url;
    return true;
}

// The right is looked up on each call, so a changed right takes effect with the next reading of
// the list. On false the filter must not be used.
bool frm报修接待::listFilter(OrderFilter& f)
{
    if (!filterBar->read(f))
        return false;
    // The special right lists every department's requests.
    f.deptCode = RepairLookups::hasReceptionRight(gConn, currentIdentity()) ? QString() : gDeptCode;
    return true;
}

// A refused filter leaves the list as it was. The editor is not touched either, so the shown order
// may no longer be in the list; the handlers find it by its id, not by its row.
void frm报修接待::FillGrid1()
{
    OrderFilter f;
    if (!listFilter(f))
        return;
    m_list.fill(OrderStore::list(gConn, f));
}

int frm报修接待::rowState(int row) const
{
    const QVariant d = MSFlexGrid1->RowData(row);
    // A row without data gives -2. Without the check, toInt() on an invalid value would give 0 and
    // the row would pass for a new request.
    return d.isValid() ? d.toInt() : -2;
}

// ---- state -----------------------------------------------------------------------------

void frm报修接待::updateActions()
{
    // Works out all the buttons from m_shown alone. A shown order that is still New can be saved,
    // printed, dispatched and voided; once it has moved on without being closed or voided, only
    // printing and voiding remain.
    const bool adding = m_shown.mode == Mode::Adding;
    const bool showing = m_shown.mode == Mode::Showing;
    const OrderStage s = m_shown.stage;
    Command3->setText(adding ? QStringLiteral("取消") : QStringLiteral("新报修"));
    Command4->setEnabled(adding || (showing && s == OrderStage::New));
    Command5->setEnabled(showing);
    Command12->setEnabled(showing && s == OrderStage::New);
    Command13->setEnabled(showing && s != OrderStage::Closed && s != OrderStage::Void);
}

// Shows the message, then loads the order as now stored, which replaces anything typed. If the
// order cannot be read again, the editor stays as it is.
void frm报修接待::reloadShown(const QString& message)
{
    MsgBox(message);
    if (const auto r = m_list.reload(gConn, m_shown.id))
        showOrder(*r);
}

// ---- editor --------------------------------------------------------------------------

bool frm报修接待::checkEditor(QDateTime& requestTime, QDateTime& appointment)
{
    // The checks stop at the first failure, so the user gets one message at a time. Both times may
    // be used only when the result is true.
    if (Text1(1)->text().isEmpty()) {
        MsgBox(QStringLiteral("请输入报修人"));
        return false;
    }
    if (Text1(4)->text().isEmpty()) {
        MsgBox(QStringLiteral("请输入报修内容"));
        return false;
    }
    if (!checkLengths())
        return false;
    // Times are stored as date-times: a text that is none is refused before anything is written.
    const std::pair<int, const char*> boxes[] = {{0, "报修时间"}, {5, "预约时间"}};
    for (auto [i, name] : boxes) {
        const QString t = Text1(i)->text().trimmed();
        QDateTime value;
        // An empty box is allowed: the value stays invalid and timeOrNull() later stores it as
        // Null. Text made only of blanks counts as empty.
        if (!t.isEmpty()) {
            value = parseRepairDateTime(t);
            if (!value.isValid()) {
                MsgBox(impossibleTimeText(QString::fromUtf8(name), t));
                Text1(i)->setFocus();
                return false;
            }
        }
        (i == 0 ? requestTime : appointment) = value;
    }
    return true;
}

bool frm报修接待::checkLengths()
{
    // Texts set by the program (a picked address, a loaded order) are checked as typed ones are.
    QList<FieldText> fields;
    // Runs parallel to fields, since one index serves both lists. The six table entries take 0 to
    // 5, Text4 is 6 and Combo2 is 7; a field added to one list needs its widget at the same place
    // in the other.
    QList<QWidget*> boxes;
    for (const EditorColumn& e : kEditorColumns) {
        fields << FieldText{QString::fromUtf8(e.label), Text1(e.box)->text(), kOrderTable, QString::fromUtf8(e.column)};
        boxes << Text1(e.box);
    }
    fields << FieldText{QStringLiteral("其他部位"), Text4->text(), kOrderTable, QStringLiteral("报修部位")}
           << FieldText{QStringLiteral("接待/派工人"), Combo2->currentText(), kOrderTable, QStringLiteral("接待人")};
    boxes << Text4 << Combo2;
    // Stays -1 when every text fits; otherwise it is the index of the first widget to correct.
    int bad = -1;
    const QString message = fieldCheckMessage(fields, &bad);
    if (bad < 0)
        return true;
    MsgBox(message);
    boxes[bad]->setFocus();
    return false;
}

// Cuts the pick-list text down to what is stored: the part before the first tab, then what
// beforeBlank() leaves of it. "维保单位" is returned whole because it stands for the contractor, not
// for a person.
QString frm报修接待::repairmanValue() const
{
    const QString t = Text1(9)->text();
    if (t.isEmpty() || t == QStringLiteral("维保单位"))
        return t;
    return beforeBlank(t.section('\t', 0, 0));
}

// Builds the columns shared by insert and update. Empty optional boxes become Null, which clears
// the column in an update. The room key is the exception: it is added only when an address was
// picked, as showOrder() does not load the stored one and a Null would erase it.
RepairOrder::Fields frm报修接待::editorFields(const QDateTime& requestTime, const QDateTime& appointment) const
{
    RepairOrder::Fields f;
    auto put = [&](const char* col, const QVariant& v) { f << qMakePair(QString::fromUtf8(col), v); };
    // Stored without a Null check because checkEditor() has already refused an empty requester or
    // content.
    put("报修人", Text1(1)->text());
    put("地址", textOrNull(Text1(2)->text()));
    if (!Text1(2)->Tag.isEmpty())
        put("室ID", Text1(2)->Tag);
    put("联系电话", textOrNull(Text1(3)->text()));
    put("报修内容", Text1(4)->text());
    // An empty box over a stored time that is no real date leaves what another program wrote.
    for (const auto& [box, col, value] : {std::tuple{0, "报修时间", requestTime}, std::tuple{5, "预约时间", appointment}})
        if (!Text1(box)->text().trimmed().isEmpty() || !m_shown.keptTimes.contains(QString::fromUtf8(col)))
            put(col, timeOrNull(value));
    put("接待人", Combo2->currentText());
    // The caption of the option is the stored value, and showOrder() compares with the same words.
    // Changing a caption would change the data and the way old orders load.
    put("报修来源", Option2(0)->isChecked() ? Option2(0)->text() : Option2(1)->text());
    put("报修部位", Option3(2)->isChecked() ? Text4->text() : (Option3(0)->isChecked() ? Option3(0)->text() : Option3(1)->text()));
    put("设备名称", textOrNull(Text1(7)->text()));
    put("维修单位", textOrNull(Text1(8)->text()));
    // Typing over the equipment name clears the Tag, so the column becomes Null and no longer
    // points to the equipment picked before.
    put("设备ID", textOrNull(Text1(7)->Tag));
    put("保修", Check1->isChecked() ? 1 : 0);
    put("维修人", textOrNull(repairmanValue()));
    put("上级派工", Check3->isChecked() ? 1 : 0);
    return f;
}

// Checks the editor, inserts the request, reads it back, adds it to the list, pushes it to the
// platform and shows it, in that order. Only a failed check or insert leaves the editor in adding
// mode.
void frm报修接待::SaveData()
{
    QDateTime requestTime, appointment;
    if (!checkEditor(requestTime, appointment))
        return;
    WaitCursor wait;
    const auto office = Picture3->currentOffice();
    RepairOrder::Fields f;
    // Leaves Null values out of the insert, so the statement names only columns that have
    // something to store. The loop over editorFields() below does the same.
    auto add = [&](const char* col, const QVariant& v) {
        if (!v.isNull())
            f << qMakePair(QString::fromUtf8(col), v);
    };
    add("部门编号", gDeptCode);
    add("部门名称", gDeptName);
    if (office)
        add("管理处", office->code);
    for (const auto& [col, v] : editorFields(requestTime, appointment))
        if (!v.isNull())
            f << qMakePair(col, v);
    f += OrderStore::requesterFields(requesterTerms());

    RepairOrder::Created created;
    try {
        created = RepairOrder::insertNew(gConn, f);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("报修单未能保存。"));
        return;
    }
    Text1(6)->setText(created.number);
    // Set straight after the insert, before anything else can fail. If the read-back fails,
    // pressing 确定 again updates this order instead of inserting a second one.
    m_shown = Shown{Mode::Showing, created.id, created.number, OrderStage::New};
    updateActions();

    // The new request becomes the list's last and current row, read back as stored.
    std::optional<OrderRow> saved;
    try {
        saved = OrderStore::byId(gConn, created.id);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("新报修单未能读取。"));
    }
    // Without the stored row nothing is added to the list and nothing is pushed, but the request
    // itself remains saved.
    if (!saved)
        return;
    const int row = m_list.append(*saved);
    MSFlexGrid1->setRow(row);
    MSFlexGrid1->setCol(1);
    推送新增报修(*saved);
    // The push waits for the platform; the editor shows the saved request whatever was clicked meanwhile.
    const int now = m_list.rowOfId(created.id);
    if (now > 0) {
        MSFlexGrid1->setRow(now);
        // selectRow() counts from the first data row, while Row() includes the header: with one
        // fixed row, grid row 5 is data row 4.
        MSFlexGrid1->selectRow(now - MSFlexGrid1->FixedRows());
    }
    showOrder(*saved);
}

void frm报修接待::推送新增报修(const OrderRow& order)
{
    // A blank address turns the push off without a message.
    if (推送接口URL.trimmed().isEmpty())
        return;
    // Everything the message needs is taken now, from the saved row.
    NewOrderMessage m;
    m.taskNumber = order.number;
    m.glcDh = order.office;
    m.orderMan = order.requester;
    m.address = order.address;
    m.telephone = Text1(3)->text();
    // The message's orderTime carries the appointment, not the time of the request.
    m.orderTime = orderListTime(order.appointment);
    m.receiveMan = order.receptionist;
    m.repairContent = order.content;
    try {
        // A request typed without picking an owner has no key to look a room up by, so its roomId
        // keeps its initial value.
        if (!order.ownerId.trimmed().isEmpty())
            m.roomId = RepairLookups::roomOfOwner(gConn, order.ownerId);
        pushNewOrder(gConn, 推送接口URL, m, pushTimeoutMs);
    } catch (const DbError& e) {
        // The failure is only reported. The request is already stored by now, so saving does not
        // depend on the platform.
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("报修推送失败。"), QStringLiteral("系统提示"));
    }
}

OrderStore::RequesterTerms frm报修接待::requesterTerms() const
{
    const auto office = Picture3->currentOffice();
    // The values are matched by position and four of them are truth values, so a changed order
    // would still compile and store the wrong terms. With no office chosen, the request counts as
    // not commercial.
    return {Text1(1)->Tag, office && office->commercial, Option3(0)->isChecked(), Check1->isChecked(),
            Check2->isChecked()};
}

// Saves the shown order and keeps the editor's texts when the save succeeds. On a database error
// m_savedState is left alone, so the edits still count as unsaved.
void frm报修接待::UpdateData()
{
    if (m_shown.mode != Mode::Showing)
        return;
    QDateTime requestTime, appointment;
    if (!checkEditor(requestTime, appointment))
        return;
    WaitCursor wait;
    // Null values are kept here, unlike in SaveData(), so that emptying a box also empties its
    // stored column.
    RepairOrder::Fields f = OrderStore::requesterFields(requesterTerms());
    f += editorFields(requestTime, appointment);
    try {
        if (OrderStore::updateRequest(gConn, m_shown.id, f) == 0) {
            // No row changed can mean two things. If the order is gone, the typed texts stay in
            // view; if it still exists, it was changed elsewhere and is loaded again over them.
            if (!OrderStore::exists(gConn, m_shown.id)) {
                MsgBox(QStringLiteral("没有找到任务单") + m_shown.number + QStringLiteral("，修改没有保存。"));
                return;
            }
            reloadShown(QString::fromUtf8(RepairOrder::kChangedElsewhere));
            return;
        }
        // Taken only after the write succeeded; from here on, leaving the editor asks nothing
        // until something changes again.
        m_savedState = editorState();
        m_list.reload(gConn, m_shown.id);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("报修单未能保存。"));
    }
}

QStringList frm报修接待::editorState() const
{
    QStringList s;
    // Keys are included with the texts, so picking another owner or equipment of the same name
    // also counts as a change.
    for (const auto& [i, t] : Text1)
        s << t->text() << t->Tag;
    s << Text4->text() << Combo2->currentText();
    for (const QAbstractButton* b : std::initializer_list<const QAbstractButton*>{
             Option2(0), Option2(1), Option3(0), Option3(1), Option3(2), Check1, Check2, Check3})
        s << (b->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    return s;
}

bool frm报修接待::mayLeaveEditor()
{
    // Only what could still be saved is asked about.
    const bool savable = m_shown.mode == Mode::Adding || (m_shown.mode == Mode::Showing && m_shown.stage == OrderStage::New);
    // Contents are compared, not keystrokes: a phone changed from 123 to 124 and back to 123
    // raises no question.
    if (!savable || editorState() == m_savedState)
        return true;
    const QString question = m_shown.mode == Mode::Adding
                                 ? QStringLiteral("新报修单还没有保存，放弃它吗？")
                                 : QStringLiteral("任务单") + m_shown.number + QStringLiteral("的修改还没有保存，放弃修改吗？");
    return MsgBox(question, vbYesNo | vbQuestion) == vbYes;
}

bool frm报修接待::Form_QueryUnload()
{
    // Closing asks the same question as moving to another order; false means the user wants to
    // keep editing.
    return mayLeaveEditor();
}

void frm报修接待::MSFlexGrid1_Click()
{
    // Null for a click where no order stands, which leaves the editor alone.
    const OrderRow* r = m_list.rowAt(MSFlexGrid1->Row());
    if (!r)
        return;
    // What is being typed is not thrown away by a stray click on the list.
    if (!mayLeaveEditor())
        return;
    MSFlexGrid1->selectRow(MSFlexGrid1->Row() - MSFlexGrid1->FixedRows());
    showOrder(*r);
}

// Loads an order into the editor without asking, so callers must first settle what happens to
// typed text. The order of steps matters: the source sets defaults that the place and ticks then
// replace, and the snapshot comes last.
void frm报修接待::showOrder(const OrderRow& r)
{
    // Keeps Option3_Click() from clearing or locking the free place while the options are being
    // set; this method handles Text4 itself.
    m_loading = true;
    // Also notes which stored times were no real dates, so that editorFields() does not overwrite
    // them with Null when their boxes are left empty.
    m_shown = Shown{Mode::Showing, r.id, r.number, r.stage(), r.impossibleTimes.keys()};
    // Any source other than "业户报修" is shown as an internal request.
    Option2(r.source == QStringLiteral("业户报修") ? 0 : 1)->setChecked(true);
    // Runs before the place and the paid tick are loaded, because it resets both to the defaults
    // of the source.
    Option2_Click();
    Text1(0)->setText(orderListTime(r.requestTime));
    Text1(1)->setText(r.requester);
    Text1(1)->Tag = r.ownerId;
    Text1(2)->setText(r.address);
    // The list carries no room key: 室ID stays as stored unless an address is picked now.
    Text1(2)->Tag.clear();
    Text1(3)->setText(r.phone);
    Text1(4)->setText(r.content);
    Text1(5)->setText(orderListTime(r.appointment));
    // A stored time that is no real date shows empty; the stored text stays in view on hover.
    for (const auto& [box, stored] : {std::pair{0, "报修时间"}, std::pair{5, "预约时间"}}) {
        Text1(box)->setToolTip(impossibleTimeTip(r.impossibleTimes, QString::fromUtf8(stored), stored));
    }
    Text1(6)->setText(r.number);
    Text1(9)->setText(r.repairmanText());
    Text4->clear();
    Text4->setReadOnly(true);
    // A place that is neither of the two fixed texts counts as a free one: "楼道" chooses "其他部位" and
    // goes into Text4. An empty place takes the same branch.
    if (r.place == QStringLiteral("自用部位")) {
        Option3(0)->setChecked(true);
        Option3_Click(0);
    } else if (r.place == QStringLiteral("公共部位")) {
        Option3(1)->setChecked(true);
        Option3_Click(1);
    } else {
        Option3(2)->setChecked(true);
        Option3_Click(2);
        Text4->setText(r.place);
        Text4->setReadOnly(false);
    }
    // An order without an office leaves the current choice in the address picker as it is.
    if (!r.office.isEmpty())
        Picture3->selectOffice(r.office);
    Combo2->setCurrentText(r.receptionist);
    Text1(7)->setText(r.equipmentName);
    Text1(7)->Tag = r.equipmentId;
    Text1(8)->setText(r.contractor);
    Check1->setChecked(r.warranty);
    Check2->setChecked(r.paid);
    Check3->setChecked(r.handedUp);
    m_loading = false;
    // Must follow the last box set above; taken earlier, an order just loaded would already look
    // edited.
    m_savedState = editorState();
    updateActions();
}

// Applies what follows from the source. An internal request starts at "公共部位", with no address
// button and no paid service; an owner's request starts at "自用部位" with both available. The place
// can still be changed afterwards.
void frm报修接待::Option2_Click()
{
    if (Option2(1)->isChecked()) {
        Option3(1)->setChecked(true);
        Option3_Click(1);
        Command1->hide();
        Check2->setChecked(false);
        Check2->setEnabled(false);
    } else {
        Option3(0)->setChecked(true);
        Option3_Click(0);
        Command1->show();
        Check2->setEnabled(true);
    }
}

// The address button belongs to "自用部位" only and follows the choice even during loading; the free
// text is handled only when the user or another handler makes the choice.
void frm报修接待::Option3_Click(int Index)
{
    Command1->setVisible(Index == 0);
    if (m_loading)
        return;
    // A free place is typed only while "其他部位" is chosen.
    if (Index != 2)
        Text4->clear();
    Text4->setReadOnly(Index != 2);
}

// Shows the address button while the requester, address or phone box is in use, and only for
// "自用部位". Entering any other box hides it.
void frm报修接待::Text1_GotFocus(int Index)
{
    if (Index == 1 || Index == 2 || Index == 3) {
        if (Option3(0)->isChecked())
            Command1->show();
    } else {
        Command1->hide();
    }
}

void frm报修接待::List1_Click()
{
    // The whole line of the list goes into the box, tabs included; repairmanValue() shortens it
    // when it is saved.
    if (QListWidgetItem* item = List1->currentItem())
        Text1(9)->setText(item->text());
    List1->hide();
}

// Serves as both 新报修 and 取消, depending on the mode. Cancelling drops the typed request without a
// question, because the button already says so.
void frm报修接待::newRequest()
{
    // m_shown still holds the id of the earlier order here, since starting a new request changed
    // only the mode.
    if (m_shown.mode == Mode::Adding) {
        // 取消: back to the order shown before, or to nothing.
        const OrderRow* r = m_list.rowAt(m_list.rowOfId(m_shown.id));
        if (r)
            showOrder(*r);
        else {
            // The earlier order is no longer in the list, or there was none, so the editor goes
            // back to showing no order.
            m_shown = Shown{};
            updateActions();
        }
        return;
    }
    if (!mayLeaveEditor())
        return;
    // The order shown before is remembered for 取消; the mode says it is not acted on.
    m_shown.mode = Mode::Adding;
    for (auto& [i, t] : Text1)
        t->clear();
    // Keys picked for the previous request must not travel into the new one.
    Text1(1)->Tag.clear();
    Text1(2)->Tag.clear();
    Text1(7)->Tag.clear();
    // Both times start at the current minute, so a request can be saved without touching them.
    const QString now = Clock::now().toString("yyyy-MM-dd HH:mm");
    Text1(0)->setText(now);
    Text1(5)->setText(now);
    // The hints describe unreadable times of the order shown before and do not apply to the new
    // request.
    Text1(0)->setToolTip(QString());
    Text1(5)->setToolTip(QString());
    Text1(1)->setFocus();
    Text1(6)->setText(QStringLiteral("<保存时自动生成>"));
    // The list may be empty, for instance after a failed read, and then index 0 does not exist.
    if (接待人序号 >= 0 && 接待人序号 < Combo2->count())
        Combo2->setCurrentIndex(接待人序号);
    Check1->setChecked(false);
    Check3->setChecked(false);
    // Taken after the boxes are prefilled, so a new request that nobody has typed into can be left
    // without a question.
    m_savedState = editorState();
    updateActions();
}

// ---- dispatch, submission, void -------------------------------------------------------

void frm报修接待::dispatchShown()
{
    // Repeats the condition of the button, so the rule holds however this method is reached.
    if (m_shown.mode != Mode::Showing || m_shown.stage != OrderStage::New)
        return;
    const QDateTime now = Clock::now();
    try {
        int n = 0;
        // "由上级派工" decides the path: ticked, the order is submitted upwards and needs no repairman;
        // unticked, it is dispatched here and someone must be named.
        if (!Check3->isChecked()) {
            const QString who = Text1(9)->text();
            if (who.isEmpty()) {
                MsgBox(QStringLiteral("请确定维修人员"));
                Text1(9)->setFocus();
                return;
            }
            // "维保单位" as repairman only says that a contractor does the work, so the contractor's
            // name is required as well.
            if (who == QStringLiteral("维保单位") && Text1(8)->text().isEmpty()) {
                MsgBox(QStringLiteral("请确定维修单位"));
                Text1(9)->setFocus();
                return;
            }
            n = RepairOrder::dispatch(gConn, m_shown.id, repairmanValue(), Text1(8)->text(), gUserName, now);
        } else {
            n = RepairOrder::submit(gConn, m_shown.id, now);
        }
        // No row changed means that the order was no longer as expected; it is shown as stored
        // instead of being dispatched over the other change.
        if (n == 0) {
            reloadShown(QString::fromUtf8(RepairOrder::kChangedElsewhere));
            return;
        }
        // The new stage is taken from the stored row rather than assumed, and updateActions() then
        // switches off saving and dispatching.
        if (const auto r = m_list.reload(gConn, m_shown.id))
            m_shown.stage = r->stage();
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("派工未能保存。"));
        return;
    }
    updateActions();
}

void frm报修接待::voidShown()
{
    if (m_shown.mode != Mode::Showing)
        return;
    if (MsgBox(QStringLiteral("确认要作废这份派工单"), vbYesNo) != vbYes)
        return;
    try {
        // Finds the order by its number, whereas saving and dispatching go by the id.
        if (RepairOrder::voidOrder(gConn, m_shown.number, gUserName, Clock::now()) == 0) {
            reloadShown(QString::fromUtf8(RepairOrder::kChangedElsewhere));
            return;
        }
        m_list.reload(gConn, m_shown.id);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("作废未能保存。"));
        return;
    }
    // Set only after the write succeeded, so a failed attempt leaves the buttons as they were.
    m_shown.stage = OrderStage::Void;
    updateActions();
}

// ---- printing ----------------------------------------------------------------------------

void frm报修接待::printShown()
{
    if (m_shown.mode != Mode::Showing)
        return;
    // A format of the department for this window prints through the print dialog.
    bool hasFormat = false;
    // If the lookup fails, the error is reported and hasFormat stays false, so the built-in sheet
    // is still printed.
    try {
        hasFormat = frm打印控制::hasFormatFor(formName(), gDeptCode, gDeptName);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("打印格式未能读取。"));
    }
    if (hasFormat) {
        // This path selects the stored order by number, while the sheet below takes its texts from
        // the boxes and so includes edits not yet saved.
        frm打印控制::printDocuments(formName(), {PrintCondition("编号", m_shown.number)},
                                    {PrintCondition("编号", m_shown.number)});
        return;
    }
    SheetTexts t;
    t.number = Text1(6)->text();
    t.requestTime = Text1(0)->text();
    t.requester = Text1(1)->text();
    t.address = Text1(2)->text();
    t.phone = Text1(3)->text();
    t.content = Text1(4)->text();
    t.appointment = Text1(5)->text();
    t.receptionist = Combo2->currentText();
    t.ownerRequest = Option2(0)->isChecked();
    // -1 stands for "其他部位", where otherPlace supplies the wording.
    t.placeOption = Option3(0)->isChecked() ? 0 : (Option3(1)->isChecked() ? 1 : -1);
    t.otherPlace = Text4->text();
    Forms::show<frm维修服务任务单打印>()->fill(taskSheetRequest(t, Picture3->currentOffice(), gDeptName));
}

void frm报修接待::printBlank()
{
    // Needs no shown order. The office chosen in the address picker supplies name, address and
    // phone; without one the sheet is printed with those left empty.
    const auto office = Picture3->currentOffice();
    auto* sheet = Forms::show<frm维修服务任务单打印>();
    if (office)
        sheet->fillBlank(true, office->name, office->address, office->tel);
    else
        sheet->fillBlank(false, QString(), QString(), QString());
}

// ---- panels -------------------------------------------------------------------------------

void frm报修接待::addressPicked(const AddressPick& a)
{
    // Both keys are replaced along with the texts, even when the new ones are empty, so no key of
    // an earlier pick remains.
    Text1(1)->Tag = a.ownerKey;
    Text1(2)->Tag = a.roomKey;
    Text1(1)->setText(a.requester);
    Text1(2)->setText(a.address);
    Text1(3)->setText(a.phone);
    // Moves on to the content box, whose focus handler hides the address button.
    Text1(4)->setFocus();
    StatusPanel(5)->clear();
}

void frm报修接待::openSuiteOrEquipment()
{
    // For "自用部位" the choice comes from the owner's own facilities, for other places from the
    // department's equipment. Both panels open at the same spot.
    if (Option3(0)->isChecked()) {
        // The owner's own facilities; nothing without a picked owner.
        placePanel(Picture6, Command17, true, true);
        Picture5->hide();
        // The facilities are looked up by owner key, so a requester typed by hand, or typed over
        // after a pick, opens nothing.
        if (Text1(1)->Tag.isEmpty())
            return;
        // A second click closes the panel instead of loading it again.
        if (!Picture6->isHidden()) {
            Picture6->hide();
            return;
        }
        if (!Picture6->load(Text1(1)->Tag))
            return;
        Picture6->show();
        Picture6->raise();
        return;
    }
    placePanel(Picture5, Command17, true, true);
    Picture5->show();
    Picture5->raise();
}

// Moves a panel next to its anchor, above or below it. A leftOverride of 0 or more replaces the
// horizontal alignment. With alignRight, a button at x 1000 and 28 wide puts a panel of 260 at
// 1000 + 28 - 260 = 768.
void frm报修接待::placePanel(QWidget* panel, QWidget* anchor, bool above, bool alignRight, int leftOverride)
{
    // Mapped to the window because the panels are its children, while the buttons sit deeper
    // inside wrappers.
    const QPoint a = anchor->mapTo(this, QPoint(0, 0));
    int x = leftOverride >= 0 ? leftOverride : (alignRight ? a.x() + anchor->width() - panel->width() : a.x());
    int y = above ? a.y() - panel->height() : a.y() + anchor->height() + 1;
    // Keep the panel inside the window.
    x = qBound(0, x, qMax(0, width() - panel->width()));
    // A panel 180 high above a button at y 100 would start at -80 and is moved to 0. The inner
    // qMax() keeps the upper bound from falling below 0 when the panel is larger than the window.
    y = qBound(0, y, qMax(0, height() - panel->height()));
    panel->move(x, y);
}

void frm报修接待::Command7_Click(int target, const QString& value)
{
    // A picked time replaces a stored one that was no real date.
    if (target == 0) {
        Text1(0)->setText(value);
        Text1(0)->setToolTip(QString());
        // An empty appointment takes over the picked request time; one that is already filled in
        // is kept.
        if (Text1(5)->text().isEmpty()) {
            Text1(5)->setText(Text1(0)->text());
            Text1(5)->setToolTip(QString());
        }
    } else {
        Text1(5)->setText(value);
        Text1(5)->setToolTip(QString());
    }
}
