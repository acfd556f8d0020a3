#pragma once
#include "platform/forms.h"
#include "widgets/record_editor.h"
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QPair>
#include <QVariant>
#include <functional>

class DatePicker;
class EquipmentContractorPanel;
class MonitoredItemPanel;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace equipment {
// A piece of equipment as the card shows it: the stored columns as the boxes show them.
struct CardRecord {
    QString categoryText, categoryCode;   // the category chosen in the ledger
    QString parentText, parentCode;       // the parent piece; empty for a top-level piece
    QString department;                   // owner of a new piece
    QString code, name, model, spec, brand, price, place, warrantyEnd, serviceLife, serviceCycle,
        cycleUnit, state, inService, indicators, internalCode, serialNumber, drawingRef, made, bought,
        scrapped, quantity, installFee, usage, builder, installer, userUnit, supplier, remark;
    QHash<QString, QString> dateTips;     // by column: the stored text of a date that is no real date
    QHash<QString, QDateTime> storedDates;   // by column: the date as stored, its time kept by a save
    QList<QPair<QString, QVariant>> asRead;  // the columns the card writes, as read: a save checks them
};
}

// The equipment card (设备信息): creates a piece of equipment or edits its descriptive data, and
// hosts the maintenance contractors and monitored items of a saved piece, each in a panel of its
// own laid over the card. Opened by the ledger only, modally.
class EquipmentCardWindow : public Form {
public:
    EquipmentCardWindow();
    QSize sizeHint() const override { return {900, 720}; }

    // What the ledger hands over.
    struct Request {
        QString categoryText, categoryCode;
        QString parentText, parentCode;       // empty for a top-level piece
        QString department;                   // owner of a new piece
        QString code;                         // the piece to show; empty: a new piece
    };
    // Called after a successful save with the code and name stored.
    using Saved = std::function<void(const QString& code, const QString& name)>;
    // Called when the piece shown turns out to be gone from the register (deleted elsewhere).
    using Gone = std::function<void(const QString& code)>;
    void openFor(const Request& request, Saved saved, Gone gone = {});
    // Sizes and places the card over the window that opens it (`opener`, or its frame in the
    // work area), inside the work area, the window system's frame included.
    void placeOver(const QWidget* opener);
    // Where a window of `wanted` size (never below `least`) lies over `over`, as large as it
    // wants within it, kept whole inside `area` with the frame `frame` the window system draws
    // round it: the window's own rectangle, frame excluded.
    static QRect placeInside(const QRect& over, const QRect& area, QSize wanted, QSize least, const QMargins& frame);

    QLineEdit* categoryBox;           // 设备、设施类别 (display only)
    QLineEdit* parentBox;             // 所属设备、设施 (display only)
    QLineEdit* codeBox;               // 编    号
    QLineEdit* nameBox;               // 名    称
    QLineEdit* modelBox;              // 型    号
    QLineEdit* specBox;               // 规    格
    QLineEdit* brandBox;              // 品    牌
    QLineEdit* priceBox;              // 价    格
    QLineEdit* placeBox;              // 安放地点
    QLineEdit* warrantyEndBox;        // 保修截止日期
    QLineEdit* serviceLifeBox;        // 使用年限
    QLineEdit* serviceCycleBox;       // 保养周期
    QComboBox* cycleUnitCombo;        // 保养周期 单位
    QComboBox* stateCombo;            // 状态
    QLineEdit* inServiceBox;          // 启用日期
    QPlainTextEdit* indicatorsBox;    // 指标技术 (主要技术指标)
    QLineEdit* internalCodeBox;       // 内部编号
    QLineEdit* serialNumberBox;       // 出厂编号
    QLineEdit* drawingRefBox;         // 图纸座标
    QLineEdit* madeBox;               // 制造日期
    QLineEdit* boughtBox;             // 购买日期
    QLineEdit* scrappedBox;           // 报废日期
    QLineEdit* quantityBox;           // 数    量
    QLineEdit* installFeeBox;         // 安装费
    QLineEdit* usageBox;              // 使用情况
    QLineEdit* builderBox;            // 建设单位
    QLineEdit* installerBox;          // 安装单位
    QLineEdit* userUnitBox;           // 使用单位
    QLineEdit* supplierBox;           // 设备供应商
    QPlainTextEdit* remarkBox;        // 备    注
    // "…" beside each date box: opens the calendar for it.
    QPushButton *warrantyEndPickButton, *inServicePickButton, *madePickButton, *boughtPickButton,
        *scrappedPickButton;
    QPushButton* contractorsButton;   // 保养单位
    QPushButton* itemsButton;         // 监控项目设置
    QPushButton* saveButton;          // 确定
    QPushButton* exitButton;          // 退出
    DatePicker* datePicker;           // the calendar every date box of the card shares
    EquipmentContractorPanel* contractorPanel;   // 保养单位信息
    MonitoredItemPanel* itemPanel;               // 设备、设施监控项目信息

    enum class Mode { Adding, Editing, Missing };   // Missing: the piece is not in the register
    Mode mode() const { return m_editor.mode(); }

protected:
    // 退出, the close box and Esc leave the card alike: asked first while it holds typed changes.
    bool Form_QueryUnload() override;
    // Esc that no box or panel of the card took is the card's 退出.
    void keyPressEvent(QKeyEvent* e) override;

private:
    // A box written to a column of 设备: what it shows of the record, and its value rule.
    enum class Kind { Text, Number, Money, Date };
    struct Box {
        QWidget* widget;
        QString equipment::CardRecord::*member;
        const char* column;
        Kind kind = Kind::Text;
        const char* refusal = nullptr;   // said of a value that is not of its kind
        const char* label = nullptr;     // its caption, where messages cannot name it by its column
    };
    void buildCard();
    void bindFields();
    void updateActions();
    void save();
    void openContractors();
    void openItems();
    // The piece as stored; told when it is not there or could not be read.
    enum class Read { Found, Gone, Failed };
    Read readPiece(const QString& code, equipment::CardRecord* into);
    // Shows the piece as now stored after another desk's save, or tells that it is gone.
    void reread();
    // The piece is no longer stored: nothing more to save, and the ledger stops listing it.
    void pieceGone(const QString& code);
    // A box holds something other than what the card showed in it.
    bool typedChanges() const;
    void tipDates();

    RecordEditor<Mode, equipment::CardRecord> m_editor{Mode::Adding};   // the card's state
    QList<Box> m_boxes;        // the boxes written to columns of 设备, in the order checked
    Saved m_saved;
    Gone m_gone;
    bool m_leaving = false;   // saved: the card closes without a question
    QRect m_over, m_area;     // the opener and the work area placeOver() kept the card in
};
