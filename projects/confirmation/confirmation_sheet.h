#pragma once
// The confirmation sheet of one project: the funder, how the construction team is chosen, the
// main materials, the rates and labour prices, other agreements, the budget (with its amount in
// capital numerals) and the funding shares. A waiting project's sheet is drawn up, saved and
// handed to the print; a confirmed one is only viewed. The sheet keeps a copy of the project it
// was opened for: saving and printing act on that project, whatever the lists show meanwhile.
#include "projects/application_store.h"
#include "projects/confirmation/confirmation_store.h"
#include "widgets/record_editor.h"
#include <QFrame>
#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace confirmation {

class SharesPanel;

// The sheet shown, with the project it belongs to.
struct OpenSheet : Sheet {
    application::Project listed;
};

class ConfirmationSheet : public QFrame {
    Q_OBJECT
public:
    explicit ConfirmationSheet(QWidget* parent);

    QLabel* numberLabel = nullptr;     // 编号:【保存时自动生成】 / 编号：QR-...
    QLabel* projectLabel = nullptr;    // the project's number
    QLabel* nameLabel = nullptr;       // its name
    QLabel* addressLabel = nullptr;    // its address
    QLineEdit* funderBox = nullptr;    // 出资方（业委会）
    QLineEdit* teamBox = nullptr;      // 2、施工队伍确定方式
    QLineEdit* materialsBox = nullptr; // 3、主材选用
    QLineEdit* labourBox = nullptr;    // 4、定额内费率及人工单价约定
    QPlainTextEdit* termsBox = nullptr;   // 5、其他约定
    QLineEdit* budgetBox = nullptr;    // 预算报价 RMB
    QLabel* budgetWords = nullptr;     // the budget in capital numerals
    std::array<QPushButton*, 3> pickButtons{};   // drop the lists of team, materials, labour
    std::array<QListWidget*, 3> pickLists{};
    SharesPanel* shares = nullptr;
    QPushButton* saveButton = nullptr;         // 保存
    QPushButton* printButton = nullptr;        // 打印输出
    QPushButton* exitButton = nullptr;         // 退出
    QPushButton* applicationButton = nullptr;  // 查看立项申请内容

    // A waiting project's sheet for drawing up (`editable`), or a confirmed one's for viewing.
    // False when it could not be read (reported).
    bool open(const application::Project& p, bool editable, const QString& defaultTerms);
    const OpenSheet& shown() const { return m_editor.record(); }
    // The sheet's fields as the document takes them.
    struct Printed {
        OpenSheet sheet;
        QList<Share> lines;
        QString budgetInWords;
    };
    Printed printed() const;

signals:
    void printRequested();
    void applicationRequested(const application::Project& p);
    void closed();
    // The project was printed or cancelled meanwhile (told): the sheet closed, and what lists
    // the project is to be read again.
    void overtaken();

private:
    enum class Mode { Idle, New, Saved, Loaded, Viewing };
    void updateActions();
    // Checks and stores the sheet; `tell`: say "保存完成". True when stored.
    bool save(bool tell);
    void print();
    // Deletes a stored share of the sheet at once; false when it stays (told).
    bool deleteStoredShare(const Share& l);
    void togglePickList(int i);
    // Tells that the project no longer waits for its sheet, and closes the sheet.
    void closeOvertaken();
    void budgetChanged();

    RecordEditor<Mode, OpenSheet> m_editor{Mode::Idle};
};

}
