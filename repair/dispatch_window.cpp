/*
 * Runs a dispatch window whose shown order is spread over its controls, with the facts the actions
 * need kept in m_shown. FillGrid1 reads the handed-up requests through the filter bar, and
 * MSFlexGrid1_Click copies the clicked line into the boxes and m_shown. Command12_Click
 * dispatches, Command13_Click voids and Command5_Click prints that order, and all three return at
 * once while m_shown.id is 0. After a save the flags in m_shown are set and the line is read
 * again; a save that changed no row leads to refreshAfterConflict.
 */
#include "repair/dispatch_window.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/listitems.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "platform/vb.h"
#include "widgets/datetime_picker.h"
#include "app/db_errors.h"
#include "widgets/mdi_window.h"
#include "widgets/twips.h"
#include "repair/lookups.h"
#include "repair/order_list.h"
#include "repair/repair_order.h"
#include "repair/task_sheet.h"
#include "services/print_dialog.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

REGISTER_MENU_WINDOW("派工处理", frm报修派工);

using widgets::px;

namespace {

// Compared with the whole text of Text1(9); an order given to the contractor stores this word
// where a staff code would stand.
const QString kContractor = QStringLiteral("维保单位");

constexpr int kLastShown = frm报修派工::ColContractor;   // columns 21-27 stay hidden

// Node kinds of the staff tree: only staff nodes can be picked.
const QString kRootKind = QStringLiteral("root");
const QString kOfficeKind = QStringLiteral("office");
const QString kStaffKind = QStringLiteral("staff");

QIcon folderIcon()
{
    QPixmap p(16, 16);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn; the same
    // holds for personIcon.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(160, 120, 30));
    g.setBrush(QColor(240, 200, 90));
    g.drawRect(1, 4, 14, 10);
    g.drawRect(1, 2, 6, 3);
    return QIcon(p);
}

QIcon personIcon()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(40, 110, 190));
    g.drawEllipse(5, 1, 6, 6);
    g.drawRoundedRect(2, 8, 12, 7, 3, 3);
    return QIcon(p);
}

}

QPixmap frm报修派工::statePicture(int state) { return stagePicture(state); }

// The staff panel and the time picker are children of the window but stay out of its layout. They
// float over the other controls and are placed by the handlers that open them.
frm报修派工::frm报修派工()
{
    setObjectName("frm报修派工");
    setWindowTitle("报修派工");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 0);
    outer->setSpacing(4);
    buildFilterRow(outer);
    buildGrid(outer);
    buildEditor(outer);
    StatusBar2 = new QStatusBar(this);
    StatusBar2->setSizeGripEnabled(false);
    for (int i = 1; i <= 5; ++i) {
        auto* panel = new QLabel(StatusBar2);
        panel->setMinimumWidth(i == 1 || i == 3 ? 0 : 120);
        StatusPanel.set(i, panel);
        StatusBar2->addWidget(panel, i == 5 ? 1 : 0);
    }
    outer->addWidget(StatusBar2);
    buildStaffPanel();

    Picture4 = new DateTimePicker(this);
    Picture4->hide();
    // The target is an index into Text1, handed over when the picker is opened, so one picker
    // could serve several boxes. An index without a box is ignored.
    connect(Picture4, &DateTimePicker::accepted, this, [this](int target, const QString& value) {
        if (Text1.exists(target)) {
            Text1(target)->setText(value);
            Text1(target)->setFocus();
        }
    });
    widgets::maximiseWhenActivated(this);
}

// The bar creates and owns its controls; the members set here are further pointers to the same
// objects. FillGrid1 reads the values through m_filter.
void frm报修派工::buildFilterRow(QVBoxLayout* outer)
{
    auto* bar = new OrderFilterBar(this);
    m_filter = bar;
    Label1.set(19, bar->caption);
    Option1 = bar->options;
    DTPicker1 = bar->dates;
    Combo1 = bar->source;
    Text2 = bar->requester;
    Command2 = bar->okButton;
    auto* row = new QHBoxLayout;
    row->addWidget(bar);
    row->addStretch(1);
    outer->addLayout(row);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void frm报修派工::buildGrid(QVBoxLayout* outer)
{
    MSFlexGrid1 = new FlexGrid(this);
    // Every request here was handed up: one waiting shows as not dispatched.
    m_list = OrderGrid(MSFlexGrid1, kLastShown, false);
    MSFlexGrid1->setColWidth(ColState, 420);
    outer->addWidget(MSFlexGrid1, 1);
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
}

void frm报修派工::buildEditor(QVBoxLayout* outer)
{
    Frame1 = new QGroupBox(this);
    auto* frameLayout = new QHBoxLayout(Frame1);
    frameLayout->setContentsMargins(8, 4, 8, 6);

    auto* form = new QGridLayout;
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(4);
    auto label = [this](const QString& t) { return new QLabel(t, Frame1); };
    auto box = [this](int i, bool locked) {
        auto* e = new QLineEdit(Frame1);
        e->setReadOnly(locked);
        dropControlChars(e);
        Text1.set(i, e);
        return e;
    };

    auto* heading = new QLabel("维修服务任务单", Frame1);
    QFont hf = heading->font();
    hf.setBold(true);
    hf.setPointSizeF(hf.pointSizeF() + 2);
    heading->setFont(hf);
    Label1.set(2, heading);
    form->addWidget(heading, 0, 0, 1, 8, Qt::AlignHCenter);

    form->addWidget(label("任务单编号"), 1, 0);
    // Placeholder shown until a clicked line puts its order number here.
    box(6, true)->setText("<保存时自动生成>");
    form->addWidget(Text1(6), 1, 1);
    form->addWidget(label("报修时间"), 1, 2);
    form->addWidget(box(0, true), 1, 3);
    form->addWidget(label("报修性质"), 1, 4);
    auto* natureBox = new QWidget(Frame1);
    auto* nature = new QHBoxLayout(natureBox);
    nature->setContentsMargins(0, 0, 0, 0);
    // Radio buttons under one parent exclude each other. The separate parents natureBox and
    // placeBox keep the choice of source from clearing the choice of place.
    Option2.set(0, new QRadioButton("业户报修", natureBox));
    Option2.set(1, new QRadioButton("内部报修", natureBox));
    // Set while no handler is connected. Option2_Click uses Option3 and Check2, which do not exist
    // yet at this point.
    Option2(0)->setChecked(true);
    nature->addWidget(Option2(0));
    nature->addWidget(Option2(1));
    nature->addStretch(1);
    form->addWidget(natureBox, 1, 5);
    form->addWidget(label("接待/派工人"), 1, 6);
    Combo2 = new QComboBox(Frame1);
    // Must come before lineEdit() is used below, since a combo box has no line edit until it is
    // editable.
    Combo2->setEditable(true);
    Combo2->setMinimumWidth(110);
    dropControlChars(Combo2->lineEdit());
    form->addWidget(Combo2, 1, 7);

    form->addWidget(label("报修人"), 2, 0);
    form->addWidget(box(1, true), 2, 1);
    form->addWidget(label("联系电话"), 2, 2);
    form->addWidget(box(3, true), 2, 3);
    form->addWidget(label("地址"), 2, 4);
    form->addWidget(box(2, true), 2, 5, 1, 3);

    form->addWidget(label("报修部位"), 3, 0);
    auto* placeBox = new QWidget(Frame1);
    auto* place = new QHBoxLayout(placeBox);
    place->setContentsMargins(0, 0, 0, 0);
    // The position in this array is the index in Option3; the click handler and Command5_Click
    // rely on 0, 1 and 2 in this order.
    const char* places[] = {"自用部位", "公共部位", "其他部位"};
    for (int i = 0; i < 3; ++i) {
        Option3.set(i, new QRadioButton(QString::fromUtf8(places[i]), placeBox));
        place->addWidget(Option3(i));
    }
    Option3(0)->setChecked(true);
    Text4 = new QLineEdit(placeBox);
    // Opened for typing by MSFlexGrid1_Click, and only when the order's place is neither of the
    // first two.
    Text4->setReadOnly(true);
    place->addWidget(Text4, 1);
    form->addWidget(placeBox, 3, 1, 1, 3);
    form->addWidget(label("预约时间"), 3, 4);
    auto* appointment = new QHBoxLayout;
    appointment->addWidget(box(5, false), 1);
    Command10 = new QPushButton("…", Frame1);
    Command10->setFixedWidth(28);
    appointment->addWidget(Command10);
    form->addLayout(appointment, 3, 5);

    form->addWidget(label("报修内容"), 4, 0, Qt::AlignTop);
    Text1_4 = new QPlainTextEdit(Frame1);
    Text1_4->setReadOnly(true);
    Text1_4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Three lines plus 12 pixels: a line spacing of 16 gives a height of 60.
    Text1_4->setFixedHeight(Text1_4->fontMetrics().lineSpacing() * 3 + 12);
    form->addWidget(Text1_4, 4, 1, 1, 7);

    form->addWidget(label("故障设备"), 5, 0);
    form->addWidget(box(7, true), 5, 1, 1, 3);
    form->addWidget(label("维保单位"), 5, 4);
    form->addWidget(box(8, true), 5, 5);
    Check1 = new QCheckBox("保修期内", Frame1);
    Check2 = new QCheckBox("收取维修费用（有偿服务）", Frame1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(Check1);
    checks->addWidget(Check2);
    checks->addStretch(1);
    form->addLayout(checks, 5, 6, 1, 2);

    form->addWidget(label("维修人员"), 6, 0);
    auto* repairman = new QHBoxLayout;
    repairman->addWidget(box(9, true), 1);
    Command18 = new QPushButton("…", Frame1);
    Command18->setFixedWidth(28);
    repairman->addWidget(Command18);
    form->addLayout(repairman, 6, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Command12 = new QPushButton("派工确定", Frame1);
    Command13 = new QPushButton("作废报修单", Frame1);
    Command5 = new QPushButton("打印", Frame1);
    Command6 = new QPushButton("退出", Frame1);
    for (QPushButton* b : {Command12, Command13, Command5, Command6}) {
        b->setMinimumWidth(88);
        buttons->addWidget(b);
    }
    // Nothing is loaded yet: no action has a request to act on.
    Command12->setEnabled(false);
    Command13->setEnabled(false);
    Command5->setEnabled(false);
    form->addLayout(buttons, 6, 4, 1, 4);
    form->setColumnStretch(1, 2);
    form->setColumnStretch(3, 2);
    form->setColumnStretch(5, 3);
    form->setColumnStretch(7, 1);
    frameLayout->addLayout(form, 1);

    // Legend of the state pictures.
    auto* legend = new QVBoxLayout;
    auto* tip = new QLabel("提示", Frame1);
    Label1.set(12, tip);
    legend->addWidget(tip);
    // Indexes under which the three legend texts are entered in Label1, in the order of the states
    // 0, 1 and 2.
    const int legendIndex[] = {13, 14, 21};
    const char* legendText[] = {"未派单", "已派单", "已销单"};
    for (int i = 0; i < 3; ++i) {
        auto* line = new QHBoxLayout;
        auto* pic = new QLabel(Frame1);
        pic->setPixmap(statePicture(i));
        Image1.set(i, pic);
        auto* text = new QLabel(QString::fromUtf8(legendText[i]), Frame1);
        Label1.set(legendIndex[i], text);
        line->addWidget(pic);
        line->addWidget(text);
        line->addStretch(1);
        legend->addLayout(line);
    }
    legend->addStretch(1);
    frameLayout->addSpacing(12);
    frameLayout->addLayout(legend);
    outer->addWidget(Frame1);

    // Connected last, when every control the handlers touch exists. A switch makes both buttons
    // send toggled, one off and one on; the test for on lets Option2_Click run once, with the
    // index of the button now chosen.
    for (auto& [i, option] : Option2)
        connect(option, &QRadioButton::toggled, this, [this, index = i](bool on) {
            if (on)
                Option2_Click(index);
        });
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
    connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    connect(Command18, &QPushButton::clicked, this, [this] { Command18_Click(); });
    connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

// Only builds the hidden panel; loadStaffTree fills the tree and Command18_Click places and shows
// it. The filled background keeps the controls beneath from showing through.
void frm报修派工::buildStaffPanel()
{
    Picture3 = new QFrame(this);
    Picture3->setFrameShape(QFrame::Box);
    Picture3->setAutoFillBackground(true);
    Picture3->resize(px(this, 4200), px(this, 4800));
    auto* v = new QVBoxLayout(Picture3);
    v->setContentsMargins(4, 4, 4, 4);
    auto* caption = new QLabel("维修人员选择", Picture3);
    Label6.set(0, caption);
    v->addWidget(caption);
    TreeView1 = new TreeView(Picture3);
    v->addWidget(TreeView1, 1);
    Command15 = new QPushButton("关闭", Picture3);
    v->addWidget(Command15, 0, Qt::AlignRight);
    Picture3->hide();
    connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
    connect(TreeView1, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { TreeView1_NodeClick(n); });
}

// The first list is read with the filter bar's starting dates; both are set to today afterwards,
// for the next reading.
void frm报修派工::Form_Load()
{
    WaitCursor wait;
    StatusPanel(2)->setText(" " + gDeptName);
    StatusPanel(4)->setText(" " + gPostName);
    FillGrid1();
    DTPicker1(0)->setDate(Clock::today());
    DTPicker1(1)->setDate(Clock::today());
    StatusPanel(5)->clear();
    // A failure in the first load skips the second, and the window still opens after the message.
    try {
        loadReceptionists();
        loadStaffTree();
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void frm报修派工::loadReceptionists()
{
    Combo2->clear();
    const QStringList names = RepairLookups::receptionists(gConn, gDeptCode);
    int selected = -1;
    for (int i = 0; i < names.size(); ++i) {
        Combo2->addItem(names[i]);
        // The first entry equal to the user's name wins, with outer spaces ignored on both sides:
        // for the names "A", "B " and "B" and the user "B", index 1 is chosen.
        if (selected < 0 && names[i].trimmed() == gUserName.trimmed())
            selected = i;
    }
    // Adding items to an empty combo box selects the first one by itself, so this is needed even
    // for -1, which takes that selection back.
    Combo2->setCurrentIndex(selected);
    if (selected < 0)
        Combo2->setEditText(QString());
}

// Builds the tree from keys that must be unique. A worker 12 in office 07 gets the key "Y12@07"
// under "G07", and in office 08 a second entry "Y12@08" under "G08". Without an office he gets
// "Y12@wuglc" under "wuglc". The keys need clearNodes first, or a second load would meet the old
// ones.
void frm报修派工::loadStaffTree()
{
    TreeView1->clearNodes();
    const QList<RepairLookups::Repairman> staff = RepairLookups::allRepairmen(gConn);
    const QIcon office = folderIcon();
    const QIcon person = personIcon();
    // This node is added before the loop, because staff without an office need it as their parent;
    // it is there even if nobody belongs under it.
    TreeView::setTag(TreeView1->addNode({}, "wuglc", "非项目内维修人员", office), kRootKind);
    for (const RepairLookups::Repairman& m : staff) {
        const QString text = m.code + " " + m.name + " [" + m.post + "]";
        QString parent = "wuglc";
        QString suffix = "wuglc";
        if (!m.office.isEmpty()) {
            suffix = m.office;
            parent = "G" + suffix;
            // An office node appears with its first worker, so offices without active repairmen do
            // not show up, and the order of the rows decides the order of the offices.
            if (!TreeView1->exists(parent))
                TreeView::setTag(TreeView1->addNode({}, parent, m.officeName, office), kOfficeKind);
        }
        // A second active row of the same person and office adds nothing.
        if (QTreeWidgetItem* n = TreeView1->addNode(parent, "Y" + m.code + "@" + suffix, text, person))
            TreeView::setTag(n, kStaffKind);
    }
}

void frm报修派工::Command2_Click() { FillGrid1(); }

// An incomplete filter leaves the old list as it is. m_shown is not touched here, so the buttons
// go on acting on the order last clicked, whatever the new list contains.
void frm报修派工::FillGrid1()
{
    OrderFilter f;
    if (!m_filter->read(f))
        return;
    // Fixed for this window and not offered to the user: only requests handed up, with void ones
    // included.
    f.handedUpOnly = true;
    f.withVoided = true;
    try {
        m_list.fill(OrderStore::list(gConn, f));
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("列表未能读取。"));
    }
}

// A valid time means that the step has happened. Closing counts only after a dispatch, so an order
// with just a closing time gives 0, as does a row without an order.
int frm报修派工::stateOfRow(int row) const
{
    const OrderRow* r = m_list.rowAt(row);
    if (!r || !r->dispatchedAt.isValid())
        return 0;
    return r->closedAt.isValid() ? 2 : 1;
}

bool frm报修派工::rowVoided(int row) const
{
    const OrderRow* r = m_list.rowAt(row);
    return r && r->voidedAt.isValid();
}

// Refreshes the grid line alone; the flags in m_shown and the buttons are the caller's task, and
// they hold even if this read fails.
void frm报修派工::reloadShownLine()
{
    try {
        m_list.reload(gConn, m_shown.id);
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

// Fills the window from the current row and is also called by refreshAfterConflict after setRow.
// The order of the steps matters: the source comes first because Option2_Click resets the place
// and the paid tick, which are then set from the line.
void frm报修派工::MSFlexGrid1_Click()
{
    if (MSFlexGrid1->Rows() <= MSFlexGrid1->FixedRows())
        return;
    const int r = MSFlexGrid1->Row();
    const OrderRow* order = m_list.rowAt(r);
    if (!order)
        return;
    auto cell = [&](int c) { return MSFlexGrid1->TextMatrix(r, c); };
    // Copied rather than looked up later, so the actions keep their order when the grid's current
    // row moves.
    m_shown.id = order->id;
    m_shown.number = order->number;
    m_shown.office = order->office;
    m_shown.dispatched = order->dispatchedAt.isValid();
    m_shown.closed = order->closedAt.isValid();
    m_shown.voided = order->voidedAt.isValid();

    Command5->setEnabled(true);
    Command12->setEnabled(!m_shown.dispatched && !m_shown.voided);
    if (cell(ColSource) == "业户报修")
        Option2(0)->setChecked(true);
    else
        Option2(1)->setChecked(true);
    // Called directly because setChecked sends no signal when the button was already chosen, and
    // the defaults must be set for each order. If the signal did fire, the second run gives the
    // same result.
    Option2_Click(Option2(0)->isChecked() ? 0 : 1);

    Text1(0)->setText(cell(ColTime));
    Text1(1)->setText(cell(ColRequester));
    Text1(1)->setProperty("Tag", cell(ColOwner));
    Text1(2)->setText(cell(ColAddress));
    Text1(3)->setText(cell(ColPhone));
    Text1_4->setPlainText(cell(ColContent));
    Text1(5)->setText(cell(ColAppointment));
    Text1(6)->setText(cell(ColNumber));
    Text1(9)->setText(cell(ColRepairman));

    // Clears what the former order left behind, so the free place is filled only in the last
    // branch below.
    Text4->clear();
    Text4->setReadOnly(true);
    const QString place = cell(ColPlace);
    if (place == "自用部位") {
        Option3(0)->setChecked(true);
    } else if (place == "公共部位") {
        // Any text but the two known places, an empty one included, takes the next branch and is
        // shown in Text4.
        Option3(1)->setChecked(true);
    } else {
        Option3(2)->setChecked(true);
        Text4->setText(place);
        Text4->setReadOnly(false);
    }
    // A dispatched order can still be voided; closing is what ends that.
    Command13->setEnabled(!m_shown.closed && !m_shown.voided);
    Combo2->setEditText(cell(ColReceptionist));
    Text1(7)->setText(cell(ColEquipment));
    Text1(7)->setProperty("Tag", cell(ColEquipmentId));
    Text1(8)->setText(cell(ColContractor));
    // Goes before Check2, since ticking it clears Check2 through Check1_Click. In this order a
    // line marked "是" in both columns shows both ticks.
    Check1->setChecked(cell(ColWarranty) == "是");
    Check2->setChecked(cell(ColPaid) == "是");
    // Takes the fixed rows off, because selectRow counts data rows from 0: row 3 under one fixed
    // row is 2.
    MSFlexGrid1->selectRow(r - MSFlexGrid1->FixedRows());
}

// Sets the usual place for a source: the public one for an internal request, the own one for an
// owner's. Internal requests also lose the paid tick and cannot get it back while that source is
// chosen.
void frm报修派工::Option2_Click(int Index)
{
    if (Index == 1) {
        Option3(1)->setChecked(true);
        Check2->setChecked(false);
        Check2->setEnabled(false);
    } else {
        Option3(0)->setChecked(true);
        Check2->setEnabled(true);
    }
}

// Warranty rules out payment in this direction only; removing the tick leaves Check2 as it is.
void frm报修派工::Check1_Click()
{
    if (Check1->isChecked())
        Check2->setChecked(false);
}

void frm报修派工::Command10_Click()
{
    // 5 is the index of the appointment box in Text1 and comes back with the accepted signal.
    Picture4->open(5, Text1(5)->text());
    // The size has to be settled first, as the position below is computed from the picker's width
    // and height.
    Picture4->resize(Picture4->sizeHint());
    const QPoint button = Command10->mapTo(this, QPoint(0, 0));
    const int left = Frame1->x() + px(this, 6000);
    // Keeps the picker inside the window. With a window 900 wide, a picker 600 wide and left at
    // 400, x becomes 300; a picker wider than the window starts at 0. Above a button at y 150, a
    // picker 220 high starts at 0 instead of -70.
    Picture4->move(qBound(0, left, qMax(0, width() - Picture4->width())), qMax(0, button.y() - Picture4->height()));
    Picture4->show();
    Picture4->raise();
}

void frm报修派工::Command18_Click()
{
    // Right edge on the button's right edge, bottom edge on its top.
    const QPoint button = Command18->mapTo(this, QPoint(0, 0));
    // A button at x 300 and 28 wide with a panel 280 wide gives 48; a negative result becomes 0,
    // so the panel's left edge stays visible. The position is worked out at each click, as the
    // window may have changed size.
    Picture3->move(qMax(0, button.x() + Command18->width() - Picture3->width()),
                   qMax(0, button.y() - Picture3->height()));
    Picture3->setVisible(!Picture3->isVisible());
    Picture3->raise();
}

void frm报修派工::Command15_Click() { Picture3->hide(); }

// Clicks on the root or an office do nothing, so the panel stays open until a person is picked or
// it is closed.
void frm报修派工::TreeView1_NodeClick(QTreeWidgetItem* node)
{
    if (!node || TreeView::tag(node).toString() != kStaffKind)
        return;
    // The whole node text goes into the box, post included; Command12_Click reduces it with codeOf
    // before saving.
    Text1(9)->setText(node->text(0));
    Picture3->hide();
}

// Used when a save changed no row. The message comes first, then a new list, and the same order is
// looked for by its id, as its row may have moved.
void frm报修派工::refreshAfterConflict(const QString& message)
{
    MsgBox(message);
    const qint64 id = m_shown.id;
    FillGrid1();
    const int r = m_list.rowOfId(id);
    if (r > 0) {
        // The click handler reads the grid's current row, so the row is set before the call.
        MSFlexGrid1->setRow(r);
        MSFlexGrid1_Click();
    } else {
        // The request left the list: nothing on screen to act on any more.
        m_shown = Shown{};
        Command12->setEnabled(false);
        Command13->setEnabled(false);
    }
}

// The button's state already prevents a second dispatch; the check here keeps the rule for any
// other call. The box is examined before the database is touched.
void frm报修派工::Command12_Click()
{
    if (m_shown.id == 0 || m_shown.dispatched)
        return;
    const QString man = Text1(9)->text();
    if (man.isEmpty()) {
        MsgBox("请确定维修人员");
        Text1(9)->setFocus();
        return;
    }
    QString repairman = codeOf(man);
    if (man == kContractor) {
        // The contractor's name comes from the order's own box, which is locked, so an order
        // without one cannot go to the contractor from here.
        if (Text1(8)->text().isEmpty()) {
            MsgBox("请确定维修单位");
            Text1(9)->setFocus();
            return;
        }
        repairman = kContractor;
    }
    const QDateTime now = Clock::now();
    int affected = 0;
    try {
        // Only a request still waiting: not dispatched meanwhile elsewhere, not voided.
        affected = RepairOrder::dispatch(gConn, m_shown.id, repairman, Text1(8)->text(), gUserName, now, true);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("派工未能保存。"));
        return;
    }
    // No exception and no changed row means that the order no longer met the conditions of the
    // update, not that the database failed.
    if (affected == 0) {
        refreshAfterConflict(QString::fromUtf8(RepairOrder::kChangedElsewhere));
        return;
    }
    // Set before the line is read again, so a further call returns early even when that read
    // fails.
    m_shown.dispatched = true;
    reloadShownLine();
    // The line names the repairman as he was picked.
    const int r = m_list.rowOfId(m_shown.id);
    // Done after the reload, which would otherwise replace this text; without a line for the order
    // there is nothing to write.
    if (r > 0)
        MSFlexGrid1->setTextMatrix(r, ColRepairman, man);
    Command12->setEnabled(false);
}

// Voids by order number after a confirmation, whether or not the order was dispatched; m_shown is
// marked only once a row has changed.
void frm报修派工::Command13_Click()
{
    if (m_shown.id == 0)
        return;
    if (MsgBox("确认要作废这份派工单", vbYesNo | vbQuestion) != vbYes)
        return;
    int affected = 0;
    try {
        // A closed order, or one voided meanwhile, stays as it is.
        affected = RepairOrder::voidOrder(gConn, m_shown.number, gUserName, Clock::now());
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("作废未能保存。"));
        return;
    }
    if (affected == 0) {
        refreshAfterConflict(QString::fromUtf8(RepairOrder::kChangedElsewhere));
        return;
    }
    m_shown.voided = true;
    reloadShownLine();
    Command13->setEnabled(false);
    // A void order can no longer be dispatched, so both buttons go off; printing stays possible.
    Command12->setEnabled(false);
}

void frm报修派工::Command5_Click()
{
    if (m_shown.id == 0)
        return;
    // Still false after an exception, so the code goes on to the fixed sheet.
    bool hasFormat = false;
    try {
        hasFormat = frm打印控制::hasFormatFor(formName(), gDeptCode, gDeptName);
    } catch (const DbError& e) {
        // Without the department's formats the fixed sheet still serves.
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("打印格式未能读取，改用标准任务单。"));
    }
    if (hasFormat) {
        // The order goes to the format as a bound value, for its header and its list.
        const PrintCondition order(QStringLiteral("编号"), Text1(6)->text());
        frm打印控制::printDocuments(formName(), {order}, {order});
        return;
    }
    // Collected from the controls and not from the stored row, so an appointment or free place
    // changed on screen is printed as it stands there.
    SheetTexts t;
    t.number = Text1(6)->text();
    t.requestTime = Text1(0)->text();
    t.requester = Text1(1)->text();
    t.address = Text1(2)->text();
    t.phone = Text1(3)->text();
    t.content = Text1_4->toPlainText();
    t.appointment = Text1(5)->text();
    t.receptionist = Combo2->currentText();
    t.ownerRequest = !Option2(1)->isChecked();
    // 0 and 1 stand for the first two options; -1 means the third, whose text is passed in
    // otherPlace.
    t.placeOption = Option3(0)->isChecked() ? 0 : Option3(1)->isChecked() ? 1 : -1;
    t.otherPlace = Text4->text();
    // Looked up only for an owner's request that has an office and left empty otherwise. A failed
    // lookup ends the printing after its message.
    std::optional<RepairLookups::Office> office;
    if (t.ownerRequest && !m_shown.office.isEmpty()) {
        try {
            office = RepairLookups::office(gConn, m_shown.office);
        } catch (const DbError& e) {
            reportDbError(e);
            return;
        }
    }
    const TaskSheetRequest r = taskSheetRequest(t, office, gDeptName);
    // Shown first so that a new sheet window takes its place among the child windows.
    auto* sheet = Forms::show<frm维修服务任务单打印>();
    sheet->fill(r);
}

void frm报修派工::Command6_Click() { Unload(); }
