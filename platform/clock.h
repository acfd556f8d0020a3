#pragma once
#include <QDate>
#include <QDateTime>

// The one source of "now" and "today"; tests pin it.
namespace Clock {
QDateTime now();
QDate today();
void setFixed(const QDateTime& t);   // freeze the clock at t
void reset();                        // back to the system clock
}
