#pragma once
// The follow-up questionnaire (PG回访内容 with its options PG回访内容选项): read by the visit
// window, kept by the questionnaire settings window.
#include "platform/db.h"
#include "platform/desk_save.h"
#include <QList>
#include <QString>

namespace questionnaire {

struct Option {
    qint64 id = 0;   // 0: not saved yet
    QString text;
    bool operator==(const Option&) const = default;
};

struct Question {
    qint64 id = 0;   // 0: not saved yet
    QString text;    // 内容
    QString guide;   // 说明; empty for Null
    QList<Option> options;   // none: a free-text question
    bool operator==(const Question&) const = default;
};

// Every question in ID order with its options in the order they were added.
QList<Question> load(Connection& c);
// The options of one question.
QList<Option> optionsOf(Connection& c, qint64 questionId);
// One question with its options, as load() reads it; nullopt when it is gone.
std::optional<Question> question(Connection& c, qint64 id);

// Inserts (id 0) or updates the question and inserts or updates its options, all in one
// transaction; an empty guide is stored as Null. `q` gets its IDs filled in. An update writes
// only while the question and its options are stored as the desk read them (`read`).
DeskSave save(Connection& c, const Question& read, Question& q);
// Deletes a question with its options (one transaction), while stored as the desk read it.
DeskSave remove(Connection& c, const Question& read);
// Deletes one option at once, while stored as the desk read it.
DeskSave removeOption(Connection& c, const Option& read);

}
