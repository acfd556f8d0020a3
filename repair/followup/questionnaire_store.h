#pragma once
// The follow-up questionnaire (PG回访内容 with its options PG回访内容选项): read by the visit
// window, kept by the questionnaire settings window.
#include "platform/db.h"
#include <QList>
#include <QString>

namespace questionnaire {

struct Option {
    qint64 id = 0;   // 0: not saved yet
    QString text;
};

struct Question {
    qint64 id = 0;   // 0: not saved yet
    QString text;    // 内容
    QString guide;   // 说明; empty for Null
    QList<Option> options;   // none: a free-text question
};

// Every question in ID order with its options in the order they were added.
QList<Question> load(Connection& c);
// The options of one question.
QList<Option> optionsOf(Connection& c, qint64 questionId);

// Inserts (id 0) or updates the question and inserts or updates its options, all in one
// transaction; an empty guide is stored as Null. Returns the question with its IDs filled in.
// An update of a question that is gone changes nothing and throws.
Question save(Connection& c, const Question& q);
// Deletes a question with its options (one transaction).
void remove(Connection& c, qint64 questionId);
// Deletes one option at once.
void removeOption(Connection& c, qint64 optionId);

}
