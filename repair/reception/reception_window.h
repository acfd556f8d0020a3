#pragma once
// The reception desk (报修接待及派工): the month's repair requests above, the editor of one
// request below (ReceptionRequestPanel), floating pickers for the address, the equipment, the
// repairman and the two times.
#include "platform/control_array.h"
#include "platform/forms.h"
#include "repair/order_list.h"
#include "repair/reception/reception_request_panel.h"
#include "widgets/record_editor.h"
#include <QPointer>

class AddressPicker;
class DateTimePicker;
class EquipmentPicker;
class FlexGrid;
class QLabel;
class QStatusBar;
class RepairmanPicker;
class SuiteFacilityPicker;
struct AddressPick;

// Stored form name (print formats' 窗体名称, rights): "frm报修接待", its object name.
class ReceptionWindow : public Form {
    Q_OBJECT
public:
    explicit ReceptionWindow(QWidget* parent = nullptr);

    OrderFilterBar* filterBar = nullptr;          // 列表条件 and 确定
    QList<QLabel*> legendPictures;                // 0 未派单, 1 已派单, 2 已销单, 3 已提交上级派工
    QList<QLabel*> legendTexts;                   // their captions
    FlexGrid* workList = nullptr;                 // the requests, 28 columns (20-27 hidden)
    ReceptionRequestPanel* requestPanel = nullptr;   // the editor of one request
    QStatusBar* statusBar = nullptr;
    ControlArray<QLabel> statusPanels;            // 1..7: 部门, name, 岗位, post, message, date, time

    AddressPicker* addressPicker = nullptr;       // 报修地址
    EquipmentPicker* equipmentPicker = nullptr;   // the department's equipment
    SuiteFacilityPicker* suitePicker = nullptr;   // the owner's in-suite facilities
    RepairmanPicker* repairmanPicker = nullptr;   // 维修人员
    DateTimePicker* timePicker = nullptr;         // 报修时间 and 预约时间

    QString pushUrl;               // the repair platform's address; empty: nothing is pushed
    int receptionistIndex = 0;     // the user's entry in 接待/派工人, chosen for a new request
    int pushTimeoutMs = 30000;     // push time-out in milliseconds

    void Form_Load() override;
    // The platform's address is read again each time the window becomes active.
    void Form_Activate();
    bool Form_QueryUnload() override;
    bool readPushUrl();

    // 确定: the list read again; a database failure is told, never passed on.
    void fillList();
    // False (after its message) when the filter lacks a value.
    bool readList();
    // The list's filter of the chosen options; false (after its message) when a value is missing.
    bool listFilter(OrderFilter& f);

    // What the editor shows: nothing yet, a new request being typed, or the order it was
    // opened for (every handler acts on that order, whatever row the list has moved to).
    enum class Mode { Empty, Adding, Showing };
    Mode mode() const { return m_editor.mode(); }
    // The request shown with the keys picked for it (owner, room, equipment).
    const ReceptionRequest& shown() const { return m_editor.record(); }

    // The picture kind shown in a row (0 new, 1 dispatched, 2 closed, 3 submitted), -1 voided.
    int rowState(int row) const;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void buildFilterRow(class QVBoxLayout* outer);
    void connectEditor();
    void updateActions();
    void saveNew();
    void saveChanges();
    void pushNewRequest(const OrderRow& order);
    void showClickedRequest();
    void showOrder(const OrderRow& r);
    void startOrCancelNew();
    void dispatchShown();
    void voidShown();
    void printShown();
    void printBlank();
    void addressPicked(const AddressPick& a);
    void openEquipmentPicker();
    void sourceChosen();
    void placeChosen(bool otherPart);
    void boxFocused(bool requesterBox);
    void timePicked(int target, const QString& value);
    // Changes a key of the shown request (a pick, or typing over the text it went with).
    void setKeys(const std::function<void(ReceptionRequest&)>& change);
    // The order the list reads again, as the state's request (the keys picked stay).
    void takeReloaded(const OrderRow& r);
    // After someone else changed the shown order: told (as voided or deleted when it was), and
    // the list read again as after a message of another desk's change (relistAfter()).
    void reloadShown(const QString& message);
    // An order deleted at another desk: told, and the list read again.
    void dropGone(const QString& number);
    // After a message of another desk's change: the list read again as stored, the order shown
    // marked and shown as stored where still listed, else the first line's, else none.
    void relistAfter(const QString& message);
    // The order of the marked line, read again by its id and shown (gone meanwhile: told).
    void showMarkedRequest();
    // No order shown, none marked.
    void showNothing();
    // The fields as typed, refused with their message (the focus on the box) when one is missing,
    // too long or a time that is no date.
    bool acceptEditor();
    // The request as the editor now holds it: the bound fields, the options and the two times.
    ReceptionRequest editedRequest() const;
    // The requester's key, place, warranty and paid service of a request; of an edit, with the
    // key as the desk read it.
    OrderStore::RequesterTerms requesterTerms(const ReceptionRequest& r, std::optional<QString> readKey = {}) const;
    // The columns a new request and an edit both take from the editor, Null where empty.
    RepairOrder::Fields editorFields(const ReceptionRequest& r) const;
    // The editor's texts, keys and ticks; compared with those at the last load or save to learn
    // whether leaving would lose something typed.
    QStringList editorState() const;
    // True when nothing unsaved would be lost, or the user agrees to drop it.
    bool mayLeaveEditor();

    RecordEditor<Mode, ReceptionRequest> m_editor{Mode::Empty};
    // The shown order as it was read: a save or dispatch writes only while it is still stored so.
    OrderRow m_read;
    OrderGrid m_list;
    QStringList m_savedState;
    // The address button shows while a requester box (报修人, 地址, 联系电话) had the focus last,
    // or a place was chosen since; and only for 自用部位.
    bool m_addressBoxesInUse = true;
    bool m_loading = false;
    // The box or "…" on which F4 or Alt+Down opened the date panel; null after a click opened it.
    QPointer<QWidget> m_pickerKeyAt;
};
