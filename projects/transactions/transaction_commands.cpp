/*
 * Holds the menu's commands in one list inside registry(), which registerCommand() keeps sorted,
 * so commands() hands out a copy ready for display.
 */
#include "projects/transactions/transaction_commands.h"
#include <algorithm>

namespace transactions {

namespace {
// Filled by static registration before main() runs, read only afterwards.
QList<Command>& registry()
{
    static QList<Command> commands;
    return commands;
}
}

bool registerCommand(const QString& caption, int order, PageFactory make)
{
    QList<Command>& all = registry();
    all.removeIf([&](const Command& c) { return c.caption == caption; });
    all.append(Command{caption, order, std::move(make)});
    // The sort is stable: commands with equal numbers stay in registration order, and a replaced
    // caption goes behind its equals.
    std::stable_sort(all.begin(), all.end(), [](const Command& a, const Command& b) { return a.order < b.order; });
    return true;
}

QList<Command> commands() { return registry(); }

bool hasCommand(const QString& caption)
{
    return std::any_of(registry().begin(), registry().end(), [&](const Command& c) { return c.caption == caption; });
}

}
