/*
 * Keeps each record's code only in the item's visible text, joined to the name by one space and
 * cut out again for lookups.
 */
#include "platform/listitems.h"
#include <QComboBox>
#include <QListWidget>

// The code must hold no space: "A 1" with "Bolt" would read back as "A" and "1 Bolt".
QString codeNameText(const QString& code, const QString& name) { return code + " " + name; }

QString codeOf(const QString& text)
{
    const int i = text.indexOf(' ');
    return i < 0 ? text : text.left(i);
}

QString nameOf(const QString& text)
{
    const int i = text.indexOf(' ');
    // "07 Red Box" gives "Red Box".
    return i < 0 ? QString() : text.mid(i + 1);
}

void addCodeName(QComboBox* box, const QString& code, const QString& name) { box->addItem(codeNameText(code, name)); }
void addCodeName(QListWidget* list, const QString& code, const QString& name) { list->addItem(codeNameText(code, name)); }

int findCode(const QComboBox* box, const QString& code)
{
    // Case counts, and of duplicates the first wins.
    for (int i = 0; i < box->count(); ++i)
        if (codeOf(box->itemText(i)) == code)
            return i;
    return -1;
}

int findCode(const QListWidget* list, const QString& code)
{
    for (int i = 0; i < list->count(); ++i)
        if (codeOf(list->item(i)->text()) == code)
            return i;
    return -1;
}

// Empty when nothing is selected.
QString currentCode(const QComboBox* box) { return codeOf(box->currentText()); }
