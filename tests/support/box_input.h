#pragma once
// The boxes of a window a user can type into, and which of them keep control characters.
#include "platform/input_limits.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

namespace boxinput {

inline const QString kDirty = QStringLiteral("甲") + QChar(0) + QStringLiteral("乙") + QChar(1) + QChar(0x1b) + QStringLiteral("丙");

// The boxes of a window a user can type into: the line boxes (editable combo boxes
// included, not the inner box of a date or number editor) and the multi-line boxes.
inline QList<QWidget*> typingBoxes(QWidget* window)
{
    QList<QWidget*> out;
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        if (!e->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
            out << e;
    for (QPlainTextEdit* e : window->findChildren<QPlainTextEdit*>())
        if (!e->isReadOnly())
            out << e;
    return out;
}

inline QString boxText(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        return e->text();
    return static_cast<QPlainTextEdit*>(box)->toPlainText();
}

// What each box keeps of a pasted text with control characters, named by the box's place.
inline QStringList boxesKeepingControlChars(QWidget* window)
{
    QStringList out;
    QApplication::clipboard()->setText(kDirty);
    const QList<QWidget*> boxes = typingBoxes(window);
    for (int i = 0; i < boxes.size(); ++i) {
        QWidget* box = boxes[i];
        // Many boxes wait behind a panel or a button: the paste goes to each one as it is.
        if (auto* e = qobject_cast<QLineEdit*>(box))
            e->paste();
        else
            static_cast<QPlainTextEdit*>(box)->paste();
        if (hasControlChars(boxText(box)))
            out << QString("box %1: %2 in %3 %4")
                       .arg(i)
                       .arg(box->metaObject()->className(),
                            box->parentWidget() ? box->parentWidget()->metaObject()->className() : QString(),
                            box->parentWidget() ? box->parentWidget()->objectName() : QString());
    }
    return out;
}

}
