#pragma once
#include "platform/forms.h"
#include "repair/settings/settings_common.h"
#include "repair/settings/settings_store.h"
#include "widgets/line_grid.h"
#include "widgets/material_picker.h"

class AccountBrowser;
struct AccountPick;
class FlexGrid;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// 有偿服务修材料牌价设置: list prices of stock materials used in paid repair service, per
// management office. Object name frm有偿服务材料牌价设置. Its add button reads 添加 / 取消添加.
// No Q_OBJECT: the handlers are connected through lambdas.
class MaterialPriceSettingsWindow : public Form, public repairsettings::OfficeListButtons {
public:
    MaterialPriceSettingsWindow();
    QSize sizeHint() const override { return {1120, 560}; }

    QComboBox* officeBox;             // 项目: the offices of the user's department
    FlexGrid* priceGrid;              // the office's open prices
    QPushButton* materialButton;      // … at the 材料名称 cell: the material picker
    QPushButton* methodButton;        // … at the 计价方式 cell: the method list
    QPushButton* accountButton;       // … at the 毛利对应科目 cell: the account picker
    QListWidget* methodList;          // "固定牌价" / "按采购价*比例"
    QLineEdit* priceBox;              // 牌价（比例） editor over its cell
    QLineEdit* effectiveDateBox;      // 执行日期 editor over its cell
    MaterialPicker* materialPicker;   // 材料选择, under materialButton
    AccountBrowser* accountPicker;    // 财务科目浏览, under accountButton

    void Form_Load() override;
    // The category of a material as the material tree files it; empty when it is not there.
    QString materialCategory(const QString& code) const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // What the window shows: nothing before an office is chosen, the list (its last price
    // current), a saved price opened on its material (Selected) or on a cell it may change
    // (Editing), or the new row.
    enum class Mode { NoOffice, Idle, List, Selected, Editing, Adding };
    struct State {
        Mode mode = Mode::NoOffice;
        qint64 id = 0;   // the price current in List, Selected and Editing
    };
    void setState(Mode mode, qint64 id = 0);
    void updateActions();
    void chooseTheOnlyOffice();
    void showOffice();
    // The price on the clicked row is shown and its cell opened; `open` false (the keys chose
    // the row) shows the price only, the cell opening by Enter or F2.
    void openClickedCell(bool open = true);
    void openMethodList();
    // Takes the current method into the row; false when there is none to take.
    bool takeMethod();
    void takeMaterial(const MaterialPick& m);
    void openAccountPicker();
    void takeAccount(const AccountPick& a);
    void cellEntered(int row, int col);
    void addOrCancel();
    void save();
    void endShownPrice();
    // Another desk saved, ended or deleted the shown price since it was read: told, and the
    // office's prices read again.
    void showStoredPrice();
    repairsettings::LinesAsRead<settingsstore::MaterialPrice> m_asRead;
    void deleteShownPrice();
    // The grid row of the shown price or of the new row; -1 when there is none.
    int shownRow() const;
    // The shown row while the grid marks it; -1 when the grid marks none or another.
    int markedRow() const;
    // With no price chosen, the row the grid marks becomes the one shown.
    void followMark();
    // Shows the grid's last row: the new row when it is one, else the last price in `saved` mode.
    void showLastRow(Mode saved);
    void startNewRow();
    void hideEditors();
    void stripe(int row);
    void removeShownRow();
    // The office's prices: typed lines the grid shows.
    LineGrid<settingsstore::MaterialPrice>* m_lines;
    GridEditKit* m_kit;   // m_lines' cell editors
    State m_state;
    QString m_office;          // the office whose prices are listed
    bool m_activated = false;
};
