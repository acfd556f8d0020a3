#pragma once
// Message boxes answered as scripted, with one chance for another desk to act while a question
// is up: at the first question, or at the first one that starts with `at`.
#include "support/scripted_dialogs.h"
#include "platform/msgbox.h"
#include <functional>
#include <utility>

class AskedDialogs : public ScriptedDialogs {
public:
    std::function<void()> whileAsked;
    QString at;
    int message(const QString& text, int flags, const QString& title) override
    {
        if (whileAsked && (flags & 7) == vbYesNo && text.startsWith(at))
            std::exchange(whileAsked, nullptr)();
        return ScriptedDialogs::message(text, flags, title);
    }
};
