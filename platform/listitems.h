#pragma once
#include <QString>

class QComboBox;
class QListWidget;

// Records shown in lists as "code name": the code is the text before the first blank.
QString codeNameText(const QString& code, const QString& name);
QString codeOf(const QString& text);
QString nameOf(const QString& text);
void addCodeName(QComboBox* box, const QString& code, const QString& name);
void addCodeName(QListWidget* list, const QString& code, const QString& name);
// Index of the item with this code, -1 when none.
int findCode(const QComboBox* box, const QString& code);
int findCode(const QListWidget* list, const QString& code);
QString currentCode(const QComboBox* box);
