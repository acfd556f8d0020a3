#include "app/label_size.h"
#include "platform/grid_edit.h"
#include "platform/refuse.h"
#include "platform/printer.h"
#include <QLineEdit>
#include <algorithm>
#include <cmath>

std::optional<double> labelSideMm(QLineEdit* box, Printer& printer, double belowMm)
{
    auto refuse = [box](const QString& message) {
        Refuse(box, message);
        return std::nullopt;
    };
    double size = 0;
    if (!gridedit::parseNumber(box->text(), &size) || size <= 0)
        return refuse(QStringLiteral("请输入正确的二维码标签打印尺寸"));
    // A side past the printable area prints a corner of the symbol, or leaves off what is printed
    // under it: nothing reads such a label.
    const double room = std::floor(std::min(printer.ScaleWidth(), printer.ScaleHeight() - belowMm) * 10) / 10;
    if (size > room)
        return refuse(QStringLiteral("二维码标签打印尺寸不能超过%1毫米（纸张的可打印范围），请输入正确的二维码标签打印尺寸")
                          .arg(QString::number(room, 'g', 6)));
    return size;
}
