#pragma once
// The list of repair orders every repair window shows: the filter bar above, the grid of
// 28 columns (a RowGrid of orders) with the stage pictures.
//
// A window builds both pieces and points its own members at their controls: the filter
// options, dates, source and requester boxes and the OK button of the bar, and the grid:
//
//     auto* bar = new OrderFilterBar(this);               // Option1, DTPicker1, Combo1, Text2, Command2
//     Command2 = bar->okButton;
//     MSFlexGrid1 = new FlexGrid(this);
//     m_list = OrderGrid(MSFlexGrid1, OrderCol::Contractor); // columns after it stay hidden
//     ...
//     OrderFilter f;
//     if (!bar->read(f))   // tells the user what is missing
//         return;
//     f.deptCode = ...;
//     m_list.fill(OrderStore::list(gConn, f));
//     const OrderRow* shown = m_list.rowAt(MSFlexGrid1->Row());
//
// Stage changes re-read the order (OrderStore::byId) and put it back with update().
#include "platform/control_array.h"
#include "repair/lookups.h"
#include "repair/order_store.h"
#include "repair/row_grid.h"
#include "repair/task_sheet_print_window.h"
#include <QPixmap>
#include <QWidget>

class FlexGrid;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The columns of an order list, in their grid order.
namespace OrderCol {
enum {
    No = 0, State = 1, Number = 2, Source = 3, Requester = 4, Address = 5, Phone = 6, Time = 7, Content = 8,
    Place = 9, Appointment = 10, Receptionist = 11, Dispatched = 12, Done = 13, Closed = 14, Visited = 15,
    Confirmed = 16, Dispatcher = 17, Repairman = 18, Equipment = 19, Contractor = 20, Warranty = 21, Paid = 22,
    Office = 23, EquipmentId = 24, Owner = 25, HandedUp = 26, Id = 27, Count = 28
};
}

// The 28 columns of reception and dispatch; columns after `lastShown` hidden. `submittedPicture`:
// a handed-up order waiting shows "提交" and when it was handed up under 派工时间.
RowGrid<OrderRow>::Columns orderColumns(int lastShown, bool submittedPicture);

// "yyyy<sep>MM<sep>dd HH:mm" written by hand into `into`'s own room, empty for no time; false
// (nothing written) for a year outside 1-9999, which the caller formats its own way.
bool writeMinuteTime(QString& into, const QDateTime& t, char16_t dateSeparator);
// "yyyy-MM-dd HH:mm" as the follow-up and confirmation lists show it, written into `into`'s own
// room; empty for no time.
void writeDashedListTime(QString& into, const QDateTime& t);
// The workstation's text of a time as a list's column shows it, written into `into`'s own room:
// "yyyy-MM-dd HH:mm:ss", the hour of two digits so that the times of a column line up; the date
// alone at midnight; empty for no time.
void writeSecondListTime(QString& into, const QDateTime& t);
// "yyyy/MM/dd HH:mm", empty for no time.
QString orderListTime(const QDateTime& t);
// The same, written into `into`'s own room (a list writes thousands).
void writeOrderListTime(QString& into, const QDateTime& t);
// The time a box of an order's time holds: `stored` itself, to the second, while the box still
// shows it as the lists do (orderListTime()); otherwise the typed text read (invalid when none).
QDateTime keptTime(const QString& boxText, const QDateTime& stored);

// Stage pictures of column 1 and the legend: 0 not dispatched (hollow circle), 1 dispatched
// (orange), 2 closed (green), 3 handed up to the superior dispatcher (blue).
QPixmap stagePicture(int kind);

// The filter bar: "列表条件：" and the four options with their values and 确定.
class OrderFilterBar : public QWidget {
public:
    explicit OrderFilterBar(QWidget* parent);
    ControlArray<QRadioButton> options;   // 0 当月, 1 date range, 2 source, 3 requester
    ControlArray<QDateEdit> dates;        // 0 from, 1 to
    QLabel* caption = nullptr;
    QComboBox* source = nullptr;
    QLineEdit* requester = nullptr;
    QPushButton* okButton = nullptr;
    // The chosen filter (kind and values, today from the clock); false after telling the
    // user a value is missing ("请选择报修来源", "请输入报修人").
    bool read(OrderFilter& f) const;
    // A bar that wraps stays on one line while it has the room, and otherwise puts the source
    // and requester options and 确定 on a second line under the dates: its least width is that
    // of two lines. A bar that does not (the default) is one line always.
    void setWrapping(bool on);
    bool twoLines() const { return m_twoLines; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void arrange(bool twoLines);
    QList<QWidget*> firstLine() const;
    QList<QWidget*> secondLine() const;
    class QHBoxLayout* m_first = nullptr;
    class QHBoxLayout* m_second = nullptr;
    QLabel* m_to = nullptr;   // 至
    bool m_wrapping = false;
    bool m_twoLines = false;
};

// Keeps the columns of a grid through `lastInView` inside its width where it can: the text columns
// `shared` take, in equal parts, what the other columns leave, each as much as its texts ask for
// and no more than the grid's textColumnLimit(), never less than the width it was laid out with
// (then the grid scrolls sideways). A cut text shows whole on hover. The widths follow the texts
// written, the grid's width and the other columns'; a later fill with shorter texts narrows none.
// Called again, the new columns take the place of the former.
void shareTextColumns(FlexGrid* grid, const QList<int>& shared, int lastInView);

// A FlexGrid showing orders with the 28 columns, the typed row of each line and the stage
// pictures.
class OrderGrid : public RowGrid<OrderRow> {
public:
    OrderGrid() = default;
    // Columns after `lastShown` stay hidden. `submittedPicture`: a handed-up order waiting shows
    // picture 3 (else picture 0). `lastInView` (when not negative): the columns through it stay in
    // the grid's width as far as they can, the text columns (报修人, 地址, 联系电话) sharing
    // what the others leave (shareTextColumns()).
    OrderGrid(FlexGrid* grid, int lastShown, bool submittedPicture = true, int lastInView = -1);

    // Reads an order again and puts it into its line (when listed); nullopt when it is gone
    // (deleted meanwhile), its line taken out.
    std::optional<OrderRow> reload(Connection& c, qint64 id);
    // The same for an order listed; nullopt when it is not.
    std::optional<OrderRow> reloadListed(Connection& c, qint64 id);
    // The picture kind of an order's line, -1 for a voided one.
    int pictureKind(const OrderRow& r) const;
    int lastShown() const { return m_lastShown; }

protected:
    void decorate(int gridRow, const OrderRow& r) override;

private:
    int m_lastShown = OrderCol::Contractor;
    bool m_submittedPicture = true;
};

// What the editor of an order shows, for the printed task sheet.
struct SheetTexts {
    QString number, requestTime, requester, address, phone, content, appointment, receptionist;
    bool ownerRequest = true;   // 业户报修 (the office's lines print), else 内部报修
    int placeOption = -1;       // 0 自用部位, 1 公共部位, else other
    QString otherPlace;
};
TaskSheetRequest taskSheetRequest(const SheetTexts& t, const std::optional<RepairLookups::Office>& office,
                                  const QString& deptName);
