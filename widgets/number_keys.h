#pragma once
// The number key rule (NumericKeyFilter: digits and one point, "只能输入数字和小数点",
// "小数点已经存在"; the whole number selected on a double click and as the keys arrive) on a box
// that is a number field only while `active()` says so: one cell editor serves a price cell and a
// remark cell.
#include <QObject>
#include <functional>

class QLineEdit;

class NumericKeyGuard : public QObject {
public:
    NumericKeyGuard(QLineEdit* box, std::function<bool()> active);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* m_box;
    std::function<bool()> m_active;
};
