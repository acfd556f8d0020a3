/*
 * Shows one piece of equipment on a card, either new or read from the database, and writes it
 * back. openFor() builds a CardRecord from the opener's request, readPiece() adds the stored
 * values, and the record editor carries it to and from the boxes. save() checks the text, turns it
 * into column values and inserts or updates, then closes the card and tells the opener. The table
 * m_boxes, filled once by bindFields(), drives reading, comparing, checking and writing alike. The
 * editor's mode (Adding, Editing or Missing) decides which buttons work and which way save() goes.
 */
#include "equipment/equipment_card.h"
#include "app/common.h"
#include "app/db_errors.h"
#include "app/money.h"
#include "app/text_values.h"
#include "equipment/equipment_contractor_panel.h"
#include "equipment/equipment_store.h"
#include "equipment/monitored_item_panel.h"
#include "platform/db.h"
#include "platform/grid_edit.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "platform/window_frame.h"
#include "widgets/box_look.h"
#include "widgets/date_picker.h"
#include "widgets/number_text.h"
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

using namespace equipment;
using gridedit::parseDate;
using gridedit::parseNumber;

namespace {
// Fills the unit combo and is also the test in save(): text outside this list is not stored as a
// unit.
const QStringList kUnits = {"年", "季", "月", "周", "日"};
// The first entry is the state a new card starts with, so the order matters; save() also tests the
// typed state against this list.
const QStringList kStates = {"正常", "故障", "修理中", "封存", "报废", "灭失"};
const QString kTable = QStringLiteral("设备");

// Text for columns without a special kind. Null gives an empty box, and a date or time goes
// through dateText() instead of the variant's own conversion.
QString shown(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return dateText(v);
    return v.toString();
}
}

// The order counts: bindFields() needs the boxes buildCard() makes, and the contractor panel is
// handed the date picker, which must exist by then. The panels come after the boxes, so as later
// children they stack above them.
EquipmentCardWindow::EquipmentCardWindow()
{
    setObjectName("frm设备信息");
    setWindowTitle("设备信息");
    buildCard();
    datePicker = new DatePicker(this);
    contractorPanel = new EquipmentContractorPanel(datePicker, this);
    itemPanel = new MonitoredItemPanel(this);
    bindFields();
}

void EquipmentCardWindow::buildCard()
{
    auto line = [] { return new QLineEdit; };
    categoryBox = line();
    lookReadOnly(categoryBox);   // chosen in the ledger
    parentBox = line();
    lookReadOnly(parentBox);   // chosen in the ledger
    codeBox = line(); nameBox = line(); modelBox = line(); specBox = line(); brandBox = line();
    priceBox = line(); placeBox = line(); warrantyEndBox = line(); serviceLifeBox = line();
    serviceCycleBox = line(); inServiceBox = line();
    indicatorsBox = new QPlainTextEdit;
    remarkBox = new QPlainTextEdit;
    for (QPlainTextEdit* e : {indicatorsBox, remarkBox}) {
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        e->setMaximumHeight(60);
    }
    internalCodeBox = line(); serialNumberBox = line(); drawingRefBox = line(); madeBox = line();
    boughtBox = line(); scrappedBox = line(); quantityBox = line(); installFeeBox = line();
    usageBox = line(); builderBox = line(); installerBox = line(); userUnitBox = line();
    supplierBox = line();
    cycleUnitCombo = new QComboBox;
    cycleUnitCombo->addItems(kUnits);
    // addItems() on an empty combo selects its first entry; -1 takes that away, so no unit is
    // claimed before a record is shown.
    cycleUnitCombo->setCurrentIndex(-1);
    stateCombo = new QComboBox;
    // An editable combo can hold text that is not in the list, so the value read here may be any
    // text; save() sorts out what is stored.
    stateCombo->setEditable(true);
    stateCombo->addItems(kStates);

    auto pickButton = [] {
        auto* b = new QPushButton("…");
        b->setFixedWidth(28);
        return b;
    };
    warrantyEndPickButton = pickButton();
    inServicePickButton = pickButton();
    madePickButton = pickButton();
    boughtPickButton = pickButton();
    scrappedPickButton = pickButton();
    // Puts a date box and its button in one row. The inner lambda copies the two pointers because
    // it outlives this call, and it reads datePicker through this only when triggered; the picker
    // is not created until buildCard() has returned.
    auto dated = [this](QLineEdit* box, QPushButton* button) {
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        row->addWidget(box);
        row->addWidget(button);
        opensByButtonAndKeys(box, button, [this, box, button] { datePicker->openUnder(button, box); });
        return row;
    };

    auto* g = new QGridLayout;
    int r = 0;
    // A caption and its box take two grid columns, so logical column 2 lands in grid columns 4 and
    // 5. That makes six in all, which is why the wide boxes below span five from column 1 and the
    // rule spans six. The last pair of a row passes r++ to move on to the next.
    auto pair = [&](int row, int col, const char* label, QWidget* w) {
        g->addWidget(new QLabel(QString::fromUtf8(label)), row, col * 2);
        g->addWidget(w, row, col * 2 + 1);
    };
    auto pairLayout = [&](int row, int col, const char* label, QLayout* l) {
        g->addWidget(new QLabel(QString::fromUtf8(label)), row, col * 2);
        g->addLayout(l, row, col * 2 + 1);
    };
    pair(r, 0, "设备、设施类别", categoryBox);
    pair(r++, 1, "所属设备、设施", parentBox);
    pair(r, 0, "编    号", codeBox);
    pair(r, 1, "名    称", nameBox);
    pair(r++, 2, "型    号", modelBox);
    pair(r, 0, "规    格", specBox);
    pair(r, 1, "品    牌", brandBox);
    pair(r++, 2, "价    格", priceBox);
    g->addWidget(new QLabel("安放地点"), r, 0);
    g->addWidget(placeBox, r++, 1, 1, 5);
    pairLayout(r, 0, "保修截止日期", dated(warrantyEndBox, warrantyEndPickButton));
    pair(r, 1, "使用年限", serviceLifeBox);
    auto* cycle = new QHBoxLayout;
    cycle->addWidget(serviceCycleBox);
    cycle->addWidget(new QLabel("单位"));
    cycle->addWidget(cycleUnitCombo);
    pairLayout(r++, 2, "保养周期", cycle);
    pair(r, 0, "状态", stateCombo);
    pairLayout(r++, 1, "启用日期", dated(inServiceBox, inServicePickButton));
    g->addWidget(new QLabel("指标技术"), r, 0, Qt::AlignTop);
    g->addWidget(indicatorsBox, r++, 1, 1, 5);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    g->addWidget(rule, r++, 0, 1, 6);
    pair(r, 0, "内部编号", internalCodeBox);
    pair(r, 1, "出厂编号", serialNumberBox);
    pair(r++, 2, "图纸座标", drawingRefBox);
    pairLayout(r, 0, "制造日期", dated(madeBox, madePickButton));
    pairLayout(r, 1, "购买日期", dated(boughtBox, boughtPickButton));
    pairLayout(r++, 2, "报废日期", dated(scrappedBox, scrappedPickButton));
    pair(r, 0, "数    量", quantityBox);
    pair(r, 1, "安装费", installFeeBox);
    pair(r++, 2, "使用情况", usageBox);
    pair(r, 0, "建设单位", builderBox);
    pair(r, 1, "安装单位", installerBox);
    pair(r++, 2, "使用单位", userUnitBox);
    pair(r++, 0, "设备供应商", supplierBox);
    g->addWidget(new QLabel("备    注"), r, 0, Qt::AlignTop);
    g->addWidget(remarkBox, r++, 1, 1, 5);

    saveButton = new QPushButton("确定");
    exitButton = new QPushButton("退出");
    contractorsButton = new QPushButton("保养单位");
    itemsButton = new QPushButton("监控项目设置");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contractorsButton);
    buttons->addWidget(itemsButton);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(exitButton);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(g);
    outer->addStretch();
    outer->addLayout(buttons);

    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
    connect(contractorsButton, &QPushButton::clicked, this, [this] { openContractors(); });
    connect(itemsButton, &QPushButton::clicked, this, [this] { openItems(); });
}

// A line in m_boxes is enough for a plain column to be read, compared, checked and saved. The
// column text is both the key into the record set and the name written by save(), so it must match
// the table; the optional last text is only the caption used in messages. Code, unit and state
// stay outside the table because each has its own rule for writing.
void EquipmentCardWindow::bindFields()
{
    using R = CardRecord;
    // The columns the card writes from its boxes, in the order their checks run.
    m_boxes = {
        {nameBox, &R::name, "名称"},
        {modelBox, &R::model, "型号"},
        {specBox, &R::spec, "规格"},
        {brandBox, &R::brand, "品牌"},
        {warrantyEndBox, &R::warrantyEnd, "保修截止日期", Kind::Date, "请输入合法保修截止日期"},
        {inServiceBox, &R::inService, "启用日期", Kind::Date, "请输入合法启用日期"},
        {priceBox, &R::price, "设备价格", Kind::Money, nullptr, "价格"},
        {placeBox, &R::place, "安放地点"},
        {serviceLifeBox, &R::serviceLife, "使用年限", Kind::Number},
        {serviceCycleBox, &R::serviceCycle, "保养周期", Kind::Number},
        {indicatorsBox, &R::indicators, "主要技术指标", Kind::Text, nullptr, "指标技术"},
        {remarkBox, &R::remark, "备注"},
        {internalCodeBox, &R::internalCode, "内部编号"},
        {serialNumberBox, &R::serialNumber, "出厂编号"},
        {drawingRefBox, &R::drawingRef, "图纸座标"},
        {madeBox, &R::made, "制造日期", Kind::Date, "请输入合法制造日期"},
        {boughtBox, &R::bought, "购买日期", Kind::Date, "请输入合法购买日期"},
        {scrappedBox, &R::scrapped, "报废日期", Kind::Date, "请输入合法报废日期"},
        {quantityBox, &R::quantity, "数量"},
        {installFeeBox, &R::installFee, "安装费"},
        {usageBox, &R::usage, "使用情况"},
        {builderBox, &R::builder, "建设单位"},
        {installerBox, &R::installer, "安装单位"},
        {userUnitBox, &R::userUnit, "使用单位"},
        {supplierBox, &R::supplier, "设备供应商"},
    };
    // Every box is stored as typed, blanks and all.
    auto& fields = m_editor.fields();
    fields.bind(categoryBox, &R::categoryText, {.trimmed = false})
        .bind(parentBox, &R::parentText, {.trimmed = false})
        .bind(codeBox, &R::code,
              {.label = "编号", .table = kTable, .column = "编号", .required = "请输入设备、设施编号", .trimmed = false});
    for (const Box& b : m_boxes) {
        const QString column = QString::fromUtf8(b.column);
        // Messages name the field as its caption does.
        const QString label = b.label ? QString::fromUtf8(b.label) : column;
        // The name is the only required field of this table; the code is made required above.
        // Dates get no flag here, since save() checks them with their own refusal text. As an
        // example of the two names, the price is stored in "设备价格" but messages call it "价格".
        fields.bind(b.widget, b.member,
                    {.label = label, .table = kTable, .column = column,
                     .required = column == "名称" ? QStringLiteral("请输入设备、设施名称") : QString(),
                     .number = b.kind == Kind::Number,
                     // Named like the card's other refusals ("价格只能输入数字和小数点").
                     .invalid = b.kind == Kind::Number ? label + QStringLiteral("只能输入数字和小数点") : QString(),
                     .money = b.kind == Kind::Money,
                     .trimmed = false});
    }
    fields.bind(cycleUnitCombo, &R::cycleUnit, {.trimmed = false})
        .bind(stateCombo, &R::state, {.label = "状态", .table = kTable, .column = "设备状态", .trimmed = false});
    m_editor.onChange([this] { updateActions(); });
}

// Works out the opener's rectangle and the allowed area in global coordinates, taking the whole
// MDI subwindow when the opener sits in one. The area is the visible MDI viewport, or else the
// screen. Both are kept in members because the placing lambda can run again after this call has
// returned.
void EquipmentCardWindow::placeOver(const QWidget* opener)
{
    const auto globalRect = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    if (auto* frame = qobject_cast<const QMdiSubWindow*>(opener->parentWidget()))
        opener = frame;
    m_over = globalRect(opener);
    m_area = screen() ? screen()->availableGeometry() : m_over;
    if (const QMdiArea* mdi = Forms::mdiArea(); mdi && mdi->isVisible())
        m_area = globalRect(mdi->viewport());
    // With the frame the window system will draw round it, and again with its own once drawn, so
    // that no strip of the card lies outside the work area.
    WindowFrame::placeNowAndWhenFramed(this, [this](const QMargins& frame) {
        const QRect at = placeInside(m_over, m_area, sizeHint(), minimumSizeHint(), frame);
        resize(at.size());
        // placeInside() returns the rectangle without the frame, while move() on a window
        // positions its outer corner, so the left and top frame widths are taken off again.
        move(at.topLeft() - QPoint(frame.left(), frame.top()));
    });
}

QRect EquipmentCardWindow::placeInside(const QRect& over, const QRect& area, QSize wanted, QSize least, const QMargins& frame)
{
    // As large as it wants within the opener, never below what its boxes need, never past the
    // work area, its frame counted.
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // Later limits win: the least size is applied last and holds even if the work area is smaller.
    // Wanting 900x500 over an 800x600 opener, with a least size of 400x300, an area of 1000x700
    // and a frame of 8 left, right and below and 30 above, gives 800x500, or 816x538 framed.
    const QSize size = wanted.boundedTo(over.size()).expandedTo(least).boundedTo(area.size() - frameSize).expandedTo(least);
    QRect at(QPoint(), size + frameSize);
    at.moveCenter(over.center());
    // QRect::right() is left + width - 1, hence the + 1. The std::max keeps the upper bound from
    // falling below the lower one, which std::clamp requires; a card wider than the area then sits
    // at its left edge. With opener and area both at 0,0 in the example above, centring gives left
    // -8, which becomes 0.
    at.moveLeft(std::clamp(at.left(), area.left(), std::max(area.left(), area.right() + 1 - at.width())));
    at.moveTop(std::clamp(at.top(), area.top(), std::max(area.top(), area.bottom() + 1 - at.height())));
    return at.marginsRemoved(frame);
}

// An empty request code means a new piece and skips the read. Otherwise the piece is read, and a
// failed or empty read leaves the card in Missing with only the request's category and parent
// filled in. The panels and the picker are hidden first because they may still show the piece
// opened before.
void EquipmentCardWindow::openFor(const Request& request, Saved saved, Gone gone)
{
    m_saved = std::move(saved);
    m_gone = std::move(gone);
    contractorPanel->hide();
    itemPanel->hide();
    datePicker->hide();
    CardRecord r;
    r.categoryText = request.categoryText;
    r.categoryCode = request.categoryCode;
    r.parentText = request.parentText;
    r.parentCode = request.parentCode;
    r.department = request.department;
    r.state = kStates[0];
    Mode mode = Mode::Adding;
    const Read read = request.code.isEmpty() ? Read::Found : readPiece(request.code, &r);
    if (!request.code.isEmpty())
        mode = read == Read::Found ? Mode::Editing : Mode::Missing;
    if (mode == Mode::Editing)
        m_editor.show(mode, r);
    else
        m_editor.showNew(mode, r);
    // Must follow the show calls, as the tips are taken from the record the editor now holds.
    tipDates();
    // Only a piece found to be absent is reported to the opener; after a database error it may
    // well still exist, so the callback is not called.
    if (read == Read::Gone)
        pieceGone(request.code);
}

// Missing is set before the callback runs, so the opener finds the card already closed to saving
// and free to close without a question.
void EquipmentCardWindow::pieceGone(const QString& code)
{
    m_editor.setMode(Mode::Missing);
    if (m_gone)
        m_gone(code);
}

// Compares the boxes with what the editor holds, not with the database. Code, unit and state are
// compared by hand because they are not in m_boxes; category and parent are left out, being
// read-only here. A missing piece counts as unchanged, since its text could not be saved anyway.
bool EquipmentCardWindow::typedChanges() const
{
    if (mode() == Mode::Missing)
        return false;
    const CardRecord shown = m_editor.held();
    const CardRecord now = m_editor.edited();
    for (const Box& b : m_boxes)
        if (now.*b.member != shown.*b.member)
            return true;
    return now.code != shown.code || now.cycleUnit != shown.cycleUnit || now.state != shown.state;
}

// True lets the card close. save() sets m_leaving before it unloads, so a card just saved closes
// without the question.
bool EquipmentCardWindow::Form_QueryUnload()
{
    if (m_leaving || !typedChanges())
        return true;
    const QString question = mode() == Mode::Adding ? QStringLiteral("新设备还没有保存，放弃它吗？")
                                                    : "设备" + m_editor.record().code + "的修改还没有保存，放弃修改吗？";
    return MsgBox(question, vbYesNo | vbQuestion) == vbYes;
}

void EquipmentCardWindow::keyPressEvent(QKeyEvent* e)
{
    // Escape goes through the exit button and so meets the same question about unsaved changes.
    // The keypad flag is masked out; with Shift, Ctrl or Alt held the key goes on to Form.
    if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        exitButton->click();
        return;
    }
    Form::keyPressEvent(e);
}

// Runs for new cards too: their dateTips are empty, so value() gives an empty text and wipes the
// tips of the piece shown before.
void EquipmentCardWindow::tipDates()
{
    // A stored date that is no real date shows empty, the stored text on hover.
    for (const Box& b : m_boxes)
        if (b.kind == Kind::Date)
            b.widget->setToolTip(m_editor.record().dateTips.value(b.column));
}

// Fills `into` only once a row has been found, so on Failed or Gone the caller's record is
// untouched. Category, parent and department are not read here and must already be set by the
// caller.
EquipmentCardWindow::Read EquipmentCardWindow::readPiece(const QString& code, CardRecord* into)
{
    RecordSet rs;
    try {
        rs = equipmentCard(gConn, code);
    } catch (const DbError& e) {
        reportDbError(e);
        return Read::Failed;
    }
    if (rs.isEmpty()) {
        MsgBox("未知错误");
        return Read::Gone;
    }
    into->code = rs.text(0, "编号");
    // reread() passes a copy of the current record, whose asRead is already filled; without
    // clearing, the old values would stand beside the new ones. The list keeps the raw column
    // values, not the box text, and save() hands it to updateEquipment().
    into->asRead.clear();
    for (const char* column : {"保养周期单位", "设备状态"})
        into->asRead.append({column, rs.value(0, column)});
    for (const Box& b : m_boxes) {
        const QVariant v = rs.value(0, b.column);
        into->asRead.append({b.column, v});
        // A date is kept in three forms: the text for the box, the hover tip, and the full stored
        // time, which save() needs because the box shows no more than the day.
        if (b.kind == Kind::Date) {
            into->*b.member = dateText(v);
            into->dateTips[b.column] = storedTimeTip(b.column, v);
            into->storedDates[b.column] = storedTime(v);
        } else if (b.kind == Kind::Money) {
            into->*b.member = widgets::exactAmountText(v);
        } else if (b.kind == Kind::Number && !v.isNull()) {
            into->*b.member = widgets::storedNumberText(v.toDouble());
        } else {
            into->*b.member = shown(v);
        }
    }
    into->cycleUnit = rs.text(0, "保养周期单位");
    into->state = rs.text(0, "设备状态");
    return Read::Found;
}

void EquipmentCardWindow::updateActions()
{
    const Mode mode = m_editor.mode();
    codeBox->setEnabled(mode == Mode::Adding);   // a saved piece keeps its code
    saveButton->setEnabled(mode != Mode::Missing);
    // Contractors and monitored items belong to a saved piece.
    contractorsButton->setEnabled(mode == Mode::Editing);
    itemsButton->setEnabled(mode == Mode::Editing);
}

// Every check on the typed text comes before the database is touched, and each refusal returns
// with the card still open and the text in place. The order is the editor's own checks, then dates
// and negative numbers, then the column values, then the write, and last the closing.
void EquipmentCardWindow::save()
{
    if (!m_editor.accept())
        return;
    for (const Box& b : m_boxes) {
        const QString text = m_editor.fields().text(b.widget);
        QString refused;
        if (b.kind == Kind::Date && !text.isEmpty() && !parseDate(text).isValid())
            refused = b.refusal;
        // Years and maintenance periods are never below zero; a number left as it was shown is
        // written back as it was.
        double n = 0;
        // With 10 shown, typing -5 is refused; a stored -3 left as shown passes. Text that does
        // not parse is not judged here.
        if (b.kind == Kind::Number && text != m_editor.record().*b.member && parseNumber(text, &n) && n < 0)
            refused = QString::fromUtf8(b.column) + QStringLiteral("不能为负数");
        if (!refused.isEmpty()) {
            Refuse(b.widget, refused);
            return;
        }
    }
    const CardRecord r = m_editor.edited();
    // A stored piece is written only where the desk changed it: a box left as it showed the
    // record keeps its column as stored (a time behind a day, a zone, milliseconds, "T", every
    // decimal of an amount).
    const bool stored = m_editor.mode() != Mode::Adding;
    // For a new piece this is always false, so an insert carries every column of m_boxes, the
    // empty ones included.
    const auto kept = [&](QWidget* box) { return stored && m_editor.fields().showsAsHeld(box); };
    Fields fields;
    for (const Box& b : m_boxes) {
        if (kept(b.widget))
            continue;
        const QString& text = r.*b.member;
        // The value for plain text and for any empty box. The conversions below all require text,
        // so an emptied number or date does not turn into 0 or an invalid time.
        QVariant value = textOrNull(text);
        if (!text.isEmpty() && b.kind == Kind::Date) {
            // The box shows the day; a day left as it was keeps the time stored with it.
            const QDate day = parseDate(text);
            const QDateTime stored = r.storedDates.value(b.column);
            // Reached when the text differs from what was shown. If it still means the same day,
            // say a stored 5 March 14:30 retyped in another accepted form, 14:30 is kept; 6 March
            // is stored as 6 March 00:00. A new piece has no stored dates and gets midnight.
            value = stored.isValid() && stored.date() == day ? stored : QDateTime(day, QTime(0, 0));
        } else if (!text.isEmpty() && b.kind == Kind::Number) {
            double n = 0;
            parseNumber(text, &n);
            value = n;
        } else if (!text.isEmpty() && b.kind == Kind::Money) {
            value = double(Money::cents(text).value_or(0)) / 100;
        }
        fields.append({b.column, value});
    }
    // Only a unit or state picked from its list is stored.
    const bool unitListed = kUnits.contains(r.cycleUnit);
    const bool stateListed = kStates.contains(r.state);
    try {
        if (m_editor.mode() == Mode::Adding) {
            if (unitListed)
                fields.append({"保养周期单位", r.cycleUnit});
            if (stateListed)
                fields.append({"设备状态", r.state});
            // Each prepend goes to the front, so the final order is department, type, code,
            // parent, then the box columns, then unit and state.
            fields.prepend({"所属设备编号", textOrNull(r.parentCode)});
            fields.prepend({"编号", r.code});
            fields.prepend({"类型", r.categoryCode});
            fields.prepend({"部门编号", r.department});
            const QString exists = r.code + " 编号已经存在，请输入新的编号";
            // Catches the usual duplicate before the insert. Another workstation can still take
            // the code between this query and the insert, so the unique violation caught below
            // gives the same message.
            if (equipmentExists(gConn, r.code)) {
                Refuse(codeBox, exists);
                return;
            }
            try {
                // The parent piece may have been scrapped or deleted at another workstation.
                const PieceWrite done = insertEquipment(gConn, fields);
                // Nothing more is done on this path: the card stays open with all that was typed.
                if (done == PieceWrite::ParentScrapped || done == PieceWrite::ParentGone) {
                    MsgBox(r.parentText
                           + (done == PieceWrite::ParentScrapped ? " 已经报废，不能增加下属设备" : " 已被删除，不能增加下属设备"));
                    return;
                }
            } catch (const DbError& e) {
                if (!e.isUniqueViolation())
                    throw;
                Refuse(codeBox, exists);
                return;
            }
        } else {
            // Unlike the insert, which simply leaves an unlisted unit or state out, an update has
            // to write a null, or the old value would remain in the column.
            if (!kept(cycleUnitCombo))
                fields.append({"保养周期单位", unitListed ? QVariant(r.cycleUnit) : textOrNull({})});
            if (!kept(stateCombo))
                fields.append({"设备状态", stateListed ? QVariant(r.state) : textOrNull({})});
            // The code comes from the record, not the box, and asRead goes along as the state the
            // edit was based on. The outcome tells a deleted piece from one saved by someone else
            // meanwhile.
            const SaveOutcome outcome = updateEquipment(gConn, m_editor.record().code, m_editor.record().asRead, fields);
            if (outcome == SaveOutcome::Gone) {
                MsgBox("这台设备已被其他用户删除。", vbInformation);
                pieceGone(m_editor.record().code);
                return;
            }
            if (outcome == SaveOutcome::ChangedElsewhere) {
                MsgBox("这台设备的资料刚被其他用户保存过，已重新读入，请核对后再修改。", vbInformation);
                // The typed changes are replaced by the newly read values, so the next save
                // compares against the current row.
                reread();
                return;
            }
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // The callback is copied first, and like r it is a local, so nothing after Unload() touches a
    // member of the card. The opener is told only once the card has been unloaded.
    const Saved saved = m_saved;
    m_leaving = true;
    Unload();
    if (saved)
        saved(r.code, r.name);
}

// Starts from a copy of the record because readPiece() leaves category, parent and department
// alone. If the read fails, the card goes to Missing, so values known to be outdated cannot be
// saved; only a vanished piece is also reported to the opener.
void EquipmentCardWindow::reread()
{
    CardRecord r = m_editor.record();
    if (const Read read = readPiece(r.code, &r); read != Read::Found) {
        if (read == Read::Gone)
            pieceGone(r.code);
        else
            m_editor.setMode(Mode::Missing);
        return;
    }
    m_editor.show(Mode::Editing, r);
    tipDates();
}

// The two panels share the space under the first row, so the other one is hidden first. mapTo()
// turns the lower edge of the category box into card coordinates; a card 900 wide gets a panel of
// 892 with 4 pixels free on each side. The button works only in Editing, so the record has a saved
// code to load by.
void EquipmentCardWindow::openContractors()
{
    itemPanel->hide();
    contractorPanel->setGeometry(4, categoryBox->mapTo(this, QPoint(0, categoryBox->height())).y() + 4, width() - 8, 300);
    Keys::showPanel(contractorPanel, contractorPanel->exitButton);
    contractorPanel->load(m_editor.record().code);
}

void EquipmentCardWindow::openItems()
{
    contractorPanel->hide();
    // The parent box stands in the same row as the category box, so this panel opens at the same
    // height on the card as the contractors.
    itemPanel->setGeometry(4, parentBox->mapTo(this, QPoint(0, parentBox->height())).y() + 4, width() - 8, 240);
    Keys::showPanel(itemPanel, itemPanel->exitButton);
    itemPanel->load(m_editor.record().code);
}
