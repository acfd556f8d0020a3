#pragma once
// Finance account picker: the user chooses one leaf account of the chart of accounts
// (`财务科目`, kept by the finance system).
//
// How to call it
// --------------
//   #include "services/account_picker.h"
//
//   // Material prices: opens on the account written in the grid cell ("code name"), and
//   // when the user chooses an account writes "code name" into that same cell.
//   frm财务科目浏览::pick("有偿服务材料毛利", {}, {}, MSFlexGrid1, MSFlexGrid1->Row(), 9);
//
//   // Funding-channel mapping, project transactions: opens on the caller's account.
//   if (auto chosen = frm财务科目浏览::pick("资金渠道设置", code, name)) {
//       code = chosen->first;    // 科目代号
//       name = chosen->second;   // 科目名称 (the whole name, blanks included)
//   }
//
// pick() is modal. With `under` (the button that asked) the window opens under that button, on
// its left edge, kept on the screen; without it, over the calling window. Esc is "退出".
// It returns the chosen account, or std::nullopt when the user left with
// "退出" or closed the window; then nothing was written anywhere and the picker's
// Text1(0)/Text1(1) hold the caller's values again. Only leaf accounts can be chosen:
// "选择" on an account with sub-accounts does nothing. When the caller's account is not
// in the tree, nothing is pre-selected and the boxes start empty, so an earlier choice
// is never handed back by mistake.
//
// Purposes ("Command1.Tag"): "有偿服务材料毛利" (grid cell), "资金渠道设置", "工程事务处理",
// "零星工程立项" (code and name). The last argument narrows the tree (AccountFilter); by
// default it shows every account in use. The tree is built once and kept, selection and
// expansion included, while the window lives; a different filter rebuilds it.
//
// The older protocol still works for code that drives the window itself: set Command1->Tag,
// Text1(0) and Text1(1), call Form_Activate() and showModal(), then read accepted(),
// Text1(0) and Text1(1).
#include "services/account_store.h"
#include "platform/control_array.h"
#include "platform/forms.h"
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <optional>
#include <utility>

class FlexGrid;
class QLabel;
class QLineEdit;
class QTreeWidgetItem;
class TreeView;

// A button that carries a text for its window's protocol, as the windows' buttons did.
class TaggedButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    QString Tag;
};


// No Q_OBJECT: moc cannot read a class name outside ASCII, and the window declares no
// signals of its own.
class frm财务科目浏览 : public Form {
public:
    frm财务科目浏览();

    TreeView* TreeView1;
    ControlArray<QLabel> Label1;
    ControlArray<QLineEdit> Text1;   // 0 code, 1 name
    TaggedButton* Command1;          // 选择; Tag = the caller's purpose
    TaggedButton* Command2;          // 退出

    static std::optional<std::pair<QString, QString>> pick(const QString& purpose, const QString& currentCode = {},
                                                           const QString& currentName = {}, FlexGrid* grid = nullptr,
                                                           int row = -1, int col = -1,
                                                           const AccountFilter& filter = {}, QWidget* under = nullptr);

    void Form_Load() override;
    bool Form_QueryUnload() override;
    void 科目列表();
    QString AddShangJi(const QString& code);
    void Form_Activate();
    void TreeView1_NodeClick(QTreeWidgetItem* node);
    void Command1_Click();
    void Command2_Click();

    // True when the last showing ended with "选择" on a leaf account.
    bool accepted() const { return m_accepted; }
    // Where "有偿服务材料毛利" writes its choice.
    void setTargetCell(FlexGrid* grid, int row, int col);
    void setFilter(const AccountFilter& filter);
    const AccountFilter& filter() const { return m_filter; }

    static QString nodeKey(const QString& code) { return code + QStringLiteral(" K"); }

private:
    QTreeWidgetItem* placeAccount(const QString& code, const QString& name, const QString& parent);
    QTreeWidgetItem* nodeWithText(const QString& text) const;
    void selectNode(QTreeWidgetItem* node, bool expandAncestors);
    void clearChoice();

    AccountFilter m_filter;
    bool m_loaded = false;
    bool m_accepted = false;
    bool m_activating = false;
    QPointer<FlexGrid> m_grid;
    int m_row = -1;
    int m_col = -1;
    QString m_callerCode;
    QString m_callerName;
    QSet<QString> m_placing;
};
