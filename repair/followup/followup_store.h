#pragma once
// The follow-up visit of closed repair orders: the department's closed, unvisited orders, the
// names offered as visitor, and the visit with its answers saved as one guarded step.
#include "app/text_values.h"
#include "platform/db.h"
#include "platform/desk_save.h"
#include "platform/input_limits.h"
#include "platform/row_handoff.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace followup {

// One closed order waiting for its visit, as the visit list shows it.
struct Order {
    qint64 id = 0;
    QString number;            // 编号
    bool followUp = false;     // 备注 not Null: the order continues an unfinished one
    QString requester, address, phone, content, place;
    QDateTime requested, appointment, arrived, finished;
    bool done = false;         // 维修完成
    QString reason;            // 未完成原因
    QString repairman;         // 维修人
    bool signedOff = false;    // 是否签字
    QString appraisal, advice; // 评价, 建议
    QVariant labour, material; // 人工费, 材料费 (Null when not written)
    bool selfPaid = false;     // 费用自理
    QString invoice, followNumber;
    ImpossibleTimes impossibleTimes;   // stored times that are no real date, by column
    bool operator==(const Order&) const = default;
};

}

// Its members all move as plain bytes, so a growing list moves orders without copying texts.
Q_DECLARE_TYPEINFO(followup::Order, Q_RELOCATABLE_TYPE);

namespace followup {

// Dispatched, closed, unvisited orders of the department by number. Internal requests are
// listed too, and so is an order whose source is empty: it must be visitable.
QList<Order> unvisited(Connection& c, const QString& deptCode);
// The same, handed over as they are read (RowGrid::refillAlongside()).
void unvisited(Connection& c, const QString& deptCode, RowHandoff<Order>& into);
// The statement unvisited() runs, with its values.
QString unvisitedSql(const QString& deptCode, QVariantList& values);

// Names of the department's post holders by post code (a person holding two posts is named twice).
QStringList visitors(Connection& c, const QString& deptCode);

struct Answer {
    QString question;   // 回访内容
    QString option;     // 选项: the ticked option or the typed answer
    QString opinion;    // 意见, empty when none was entered
};

struct Visit {
    qint64 orderId = 0;
    QString number;
    QDateTime when;
    QString visitor;
    QString method;
    QList<Answer> answers;
};

// The visit's typed texts as save() holds them to their columns (named as the window names them).
QList<FieldText> visitTexts(const Visit& v);

// Marks the order visited and stores its answers in one transaction, while it is still the
// closed, unvisited order of the department the desk read (`read`, as unvisited() gave it).
// Gone: visited meanwhile or no longer waiting; ChangedElsewhere: still waiting, but changed.
DeskSave save(Connection& c, const QString& deptCode, const Order& read, const Visit& v);

}
