#pragma once
// The open project of the transactions window: one confirmed project as the list read it. Every
// page of the panel reads the project from here, never from the list's rows or cells.
#include <QDate>
#include <QString>
#include <QVariant>

namespace transactions {

// An amount in ten-thousandths, the four decimals its column keeps: what every ceiling (the
// budget, a contract amount, a line's balance) is compared in, so that a part of a cent another
// program stored is neither rounded up into the ceiling nor away from what was paid.
using Units = __int128;
// A stored amount in Units, read from every digit stored (a double by its shortest text), a fifth
// decimal rounding half away from zero; Null and the empty text are nothing.
Units storedUnits(const QVariant& stored);
inline Units centsUnits(qint64 cents) { return Units(cents) * 100; }
// Whole cents of Units towards zero: what may still be paid or planned of a ceiling, never above it.
inline qint64 wholeCents(Units u) { return qint64(u / 100); }
// Whole cents of Units rounded up: the least whole-cent amount not below a floor (what was paid).
inline qint64 wholeCentsUp(Units u) { return qint64(u / 100 + (u % 100 > 0 ? 1 : 0)); }

// 签合同 as stored: Null while undecided, 1 with a construction contract, 0 without.
enum class ContractWay { Undecided, WithContract, WithoutContract };

struct ProjectRecord {
    qint64 id = 0;                        // 零星工程立项记录.ID
    QString number;                       // 立项编号: other tables name the project by it
    QString name;                         // 工程名称
    QString office;                       // 对应管理处 (设置管理处.GYD_DH)
    QString officeName;                   // Gyd_name of that office; empty when it has none
    QString dept;                         // 对应部门 (department code)
    QString deptName;                     // 职能部门名称 of that department; empty when it has none
    QDate started;                        // 开工日期; null until the start is recorded
    QString budgetText;                   // 预算: sum over the confirmation sheets, every digit stored;
                                          // empty without one
    QString builder;                      // 施工单位
    QString category;                     // 工程类别 (category name)
    QString intro;                        // 工程介绍
    QString address;                      // 工程地址
    QString period;                       // 工程期限
    QString funderAsk;                    // 业委会要求
    QDate applied;                        // 申报日期
    QString applicant;                    // 申报人
    QString urgent;                       // 急修项目 as stored; empty for an ordinary project
    QDate confirmed;                      // 确认日期
    QString progress;                     // 进度
    QString contractNumber;               // 施工合同编号; empty when none
    ContractWay contract = ContractWay::Undecided;
    QString account;                      // 对应科目: "code name" of the payment account
    QString handlingDept;                 // 处理部门: "code name"
    QString bank;                         // 开户银行 of the construction company
    QString bankAccount;                  // 银行账号 of the construction company

    bool isUrgent() const { return !urgent.trimmed().isEmpty(); }
    bool hasBudget() const { return !budgetText.isEmpty(); }
    // The budget to every stored decimal: the ceiling of the plan, a contract and the payments
    // without contract (0 without a confirmation sheet).
    Units budgetUnits() const { return storedUnits(budgetText); }
    // The budget in whole cents, rounded down: what a proposal takes of it.
    qint64 budgetWholeCents() const { return wholeCents(budgetUnits()); }
    // The account code: the text of 对应科目 before its first blank.
    QString accountCode() const
    {
        const QString t = account.trimmed();
        const int blank = t.indexOf(u' ');
        return blank < 0 ? t : t.left(blank);
    }
};

}
