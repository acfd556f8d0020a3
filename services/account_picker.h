#pragma once
// The account picker: the user chooses one leaf account of the chart of accounts (`财务科目`,
// kept by the finance system). Like every picker it is a hidden child of its window, opens
// under the button that asked for it and closes with Esc (see widgets/picker_panel.h):
//
//     #include "services/account_picker.h"
//
//     accountPicker = new AccountBrowser(this);
//     connect(accountButton, &QPushButton::clicked, this, [this] {
//         accountPicker->open(accountButton, code, name);            // the caller's account
//     });
//     connect(accountPicker, &AccountBrowser::picked, this, [this](const AccountPick& a) {
//         code = a.code;    // 科目代号
//         name = a.name;    // 科目名称 (the whole name, blanks included)
//     });
//
// open() selects the caller's account and expands its parents when "code name" is a node of the
// tree; otherwise nothing is selected and the boxes start empty, so an earlier choice is never
// handed back by mistake. Only a leaf account can be chosen: "选择" is live while one is
// selected, and a double click or Enter on one chooses it (Enter on a parent opens or closes it). "退出" and Esc close the picker without a
// pick. The last argument narrows the tree (AccountFilter); by default it shows every account
// in use. The tree is read at the first opening and kept, selection and expansion included,
// while the picker lives; a different filter reads it again.
#include "services/account_store.h"
#include "widgets/picker_panel.h"
#include <QSet>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class TreeView;

struct AccountPick {
    QString code;   // 科目代号
    QString name;   // 科目名称
};

class AccountBrowser : public PickerPanel {
    Q_OBJECT
public:
    explicit AccountBrowser(QWidget* parent = nullptr);

    QLabel* heading;             // 财务科目浏览
    TreeView* accountTree;       // the accounts under their parents, keys nodeKey(code)
    QLineEdit* codeBox;          // 代码 of the selected leaf account
    QLineEdit* nameBox;          // 名称
    QPushButton* chooseButton;   // 选择
    QPushButton* exitButton;     // 退出

    // Opens under `button` on the caller's account (see above).
    void open(QWidget* button, const QString& code = {}, const QString& name = {}, const AccountFilter& filter = {});
    const AccountFilter& filter() const { return m_filter; }

    static QString nodeKey(const QString& code) { return code + QStringLiteral(" K"); }

signals:
    void picked(const AccountPick& account);

private:
    // Reads the tree afresh for the filter; a failure is told and leaves what was placed.
    void listAccounts();
    QTreeWidgetItem* placeAccount(const QString& code, const QString& name, const QString& parent);
    // Places an account that is not in the list (ended or filtered out) as a parent; its code,
    // or empty when it does not exist or its parents loop.
    QString placeParent(const QString& code);
    QTreeWidgetItem* nodeWithText(const QString& text) const;
    void showSelected();
    void updateActions();
    // Picks the selected leaf account; false when none is selected.
    bool choose();

    AccountFilter m_filter;
    bool m_loaded = false;
    QSet<QString> m_placing;
};
