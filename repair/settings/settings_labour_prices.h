#pragma once
#include "platform/forms.h"
#include "repair/settings/settings_store.h"
#include "widgets/line_grid.h"

class FlexGrid;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class TreeView;

// 工时收费标准设置: the price of one labour hour per management office, each over a period of
// validity. Object name frm维修工时标准设置.
// No Q_OBJECT: the handlers are connected through lambdas.
class LabourPriceSettingsWindow : public Form {
public:
    LabourPriceSettingsWindow();
    QSize sizeHint() const override { return {900, 480}; }

    TreeView* officeTree;        // 管理项目
    FlexGrid* priceGrid;         // 维修工时单价
    QLineEdit* cellTextBox;      // price or remark editor over a cell
    QLineEdit* cellDateBox;      // date editor over a cell
    QCheckBox* showEndedCheck;   // 显示已终止设置
    QPushButton* addButton;      // 新增 / 取消新增
    QPushButton* saveButton;     // 保存
    QPushButton* deleteButton;   // 删除
    QPushButton* endButton;      // 终止
    QPushButton* exitButton;     // 退出

    void Form_Load() override;

protected:
    // What the grid shows and was not stored is asked about before the window closes.
    bool Form_QueryUnload() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void listOffices();
    // Lists the prices of the office clicked; a node that is no office lists nothing.
    void showOffice(QTreeWidgetItem* node);
    // Lists the current office again (the ended prices shown or not).
    void relistOffice();
    // Opens the clicked cell's editor and the price on its row.
    void openClickedCell();
    // Shows the price on the grid's current row (a new row elsewhere is given up); false when
    // the grid has no rows.
    bool chooseCurrentRow();
    void addOrCancel();
    void save();
    // Opens the shown price's end date for editing; the save ends it.
    void endShownPrice();
    // After another desk saved or deleted the price shown: told, and the prices read again.
    void showStoredPrice();
    // The office's prices read as stored into the grid.
    void readPrices();
    void deleteShownPrice();
    // What the window shows: the office's list, a saved price chosen by a click or the keys, or the new row.
    enum class Mode { NoOffice, List, Editing, Adding };
    struct State {
        Mode mode = Mode::NoOffice;
        qint64 id = 0;   // the price chosen, on the highlighted row
    };
    // The shown row while the grid marks it; -1 when the grid marks none or another.
    int markedRow() const;
    // With no price chosen, the row the grid marks becomes the one shown.
    void followMark();
    void markInPlaceOf(int row);
    void setState(Mode mode, qint64 id = 0);
    void updateActions();
    // The grid row of the shown price or of the new row; -1 when there is none.
    int shownRow() const;
    // The shown row holds what was typed and not stored: a new row with anything in it, or a
    // stored price whose cells no longer show it as read.
    bool shownRowTyped();
    // True when the shown row may be left: nothing typed in it, or the user drops what was typed
    // (the new row goes, a stored price shows as read again).
    bool mayLeaveShownRow();
    // The user stays on the shown row: the highlight goes back to it, on the grid.
    void backToShownRow();
    // Tab out of the new row's price does what Enter does: the start date opens.
    void priceLeftByTab(int row);
    void textEnter(int row, int col);
    // The office's prices: typed lines the grid shows.
    LineGrid<settingsstore::LabourPrice>* m_lines;
    GridEditKit* m_kit;   // m_lines' cell editors
    State m_state;
    QString m_office;   // the office whose prices are listed
};
