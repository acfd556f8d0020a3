/*
 * Plays the user's part in dialogs: answers come from queues the test fills beforehand, taken in
 * the order of the calls. Questions and input prompts are also kept in `messages`, which texts()
 * reads back. When its queue is empty, a question, input box or file dialog adds a non-fatal
 * failure and gets a refusal, so the calling code runs on.
 */
#include "support/scripted_dialogs.h"
#include <gtest/gtest.h>

int ScriptedDialogs::message(const QString& text, int flags, const QString& title)
{
    MessageRecord m{text, title, flags, vbOK};
    // The low three bits hold the button set; a plain OK box gets vbOK and uses up none of the
    // `answers`.
    const int buttons = flags & 0x7;
    if (buttons != vbOKOnly) {
        if (answers.isEmpty()) {
            ADD_FAILURE() << "unexpected question: " << text.toStdString();
            m.answer = buttons == vbOKCancel || buttons == vbRetryCancel ? vbCancel : vbNo;
        } else {
            m.answer = answers.dequeue();
        }
    }
    messages << m;
    return m.answer;
}

bool ScriptedDialogs::input(const QString& prompt, const QString& title, QString& value)
{
    // Flags of -1 set a prompt apart from a message box: texts() skips it, last() does not.
    messages << MessageRecord{prompt, title, -1, 0};
    if (inputs.isEmpty()) {
        ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
        return false;
    }
    const QString v = inputs.dequeue();
    // A null string cancels and leaves `value` untouched; an empty but non-null one counts as an
    // answer.
    if (v.isNull())
        return false;
    value = v;
    return true;
}

QString ScriptedDialogs::saveFileName(const QString& title, const QString&, const QString&)
{
    if (saveNames.isEmpty()) {
        ADD_FAILURE() << "unexpected save dialog: " << title.toStdString();
        return {};
    }
    return saveNames.dequeue();
}

QString ScriptedDialogs::openFileName(const QString& title, const QString&, const QString&)
{
    if (openNames.isEmpty()) {
        ADD_FAILURE() << "unexpected open dialog: " << title.toStdString();
        return {};
    }
    return openNames.dequeue();
}

QStringList ScriptedDialogs::openFileNames(const QString& title, const QString& filter, const QString& initial)
{
    // A queued list goes first, even an empty one (cancel); otherwise a single name is taken from
    // `openNames`.
    if (!openNameLists.isEmpty())
        return openNameLists.dequeue();
    const QString one = openFileName(title, filter, initial);
    return one.isEmpty() ? QStringList() : QStringList{one};
}

bool ScriptedDialogs::printerSetup(QPrinter& printer)
{
    // Here an empty queue means accepted, without a failure.
    const bool accepted = printerAnswers.isEmpty() ? true : printerAnswers.dequeue();
    if (accepted && printerChoice)
        printerChoice(printer);
    return accepted;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList t;
    for (const auto& m : messages)
        if (m.flags >= 0)
            t << m.text;
    return t;
}

void ScriptedDialogs::notice(QWidget* box, const QString& text)
{
    notices << text;
    DialogHandler::notice(box, text);
}
