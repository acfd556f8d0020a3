#pragma once
#include "platform/msgbox.h"
#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

// Records every message and answers questions and dialogs from queues; a question or
// dialog with nothing queued fails the test.
class ScriptedDialogs : public DialogHandler {
public:
    QList<MessageRecord> messages;
    QQueue<int> answers;          // vbYes / vbNo / vbOK / vbCancel for questions
    QQueue<QString> inputs;       // InputBox answers (a null QString = cancel)
    QQueue<QString> saveNames;    // save dialogs ("" = cancel)
    QQueue<QString> openNames;    // open dialogs ("" = cancel)
    QQueue<QStringList> openNameLists;   // several files at once (empty = cancel)
    QQueue<bool> printerAnswers;  // printer set-up (default: accepted)
    std::function<void(QPrinter&)> printerChoice;  // what the user sets in an accepted set-up

    int message(const QString& text, int flags, const QString& title) override;
    bool input(const QString& prompt, const QString& title, QString& value) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& initial) override;
    QString openFileName(const QString& title, const QString& filter, const QString& initial) override;
    QStringList openFileNames(const QString& title, const QString& filter, const QString& initial) override;
    bool printerSetup(QPrinter& printer) override;
    // Notices told beside a box while typing, in order (they are shown as well).
    QStringList notices;
    void notice(QWidget* box, const QString& text) override;

    QStringList texts() const;
    bool saw(const QString& text) const { return texts().contains(text); }
    QString last() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear()
    {
        messages.clear();
        notices.clear();
    }
};
