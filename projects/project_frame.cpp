/*
 * Builds the common widgets of the project windows: navigation bars with counts, coloured command
 * buttons and boxes with a button attached. navigationBar makes one navEntry per caption and
 * writes the created widgets into the caller's arrays. The widgets belong to the parent passed in,
 * while a returned layout has no parent until the caller adds it somewhere.
 */
#include "projects/project_frame.h"
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace projects {

QString barStyle() { return QStringLiteral("background: rgb(0,192,192);"); }

QString navStyle()
{
    return QStringLiteral("QPushButton { background: rgb(0,128,128); color: white; border: none; padding: 3px 10px; }"
                          "QPushButton:checked { background: rgb(0,96,96); }");
}

QHBoxLayout* navEntry(const QString& caption, QPushButton** button, QLabel** count, QWidget* bar)
{
    *button = new QPushButton(caption, bar);
    (*button)->setCheckable(true);
    (*button)->setStyleSheet(navStyle());
    *count = new QLabel(QStringLiteral("0"), bar);
    (*count)->setStyleSheet(QStringLiteral("background: rgb(0,128,128); color: white; padding: 2px 6px;"));
    auto* row = new QHBoxLayout;
    row->addWidget(*button, 1);
    row->addWidget(*count);
    return row;
}

// captions, entries and counts must each have room for at least count elements; the captions are
// read as UTF-8.
QFrame* navigationBar(QWidget* parent, const char* const* captions, int count, QPushButton** entries, QLabel** counts)
{
    auto* nav = new QFrame(parent);
    nav->setStyleSheet(barStyle());
    nav->setFixedWidth(160);
    auto* column = new QVBoxLayout(nav);
    column->addSpacing(20);
    for (int s = 0; s < count; ++s) {
        column->addLayout(navEntry(QString::fromUtf8(captions[s]), &entries[s], &counts[s], nav));
        column->addSpacing(8);
    }
    // Takes up the height left over, so the entries stay together at the top.
    column->addStretch(1);
    return nav;
}

QPushButton* sheetButton(const QString& text, const QString& colour, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    // colour is pasted in as style sheet text. Without the disabled rule a disabled button would
    // keep that colour.
    b->setStyleSheet("QPushButton { background: " + colour + "; color: white; border: none; padding: 3px 18px; }"
                     "QPushButton:disabled { background: rgb(212,208,200); color: rgb(128,128,128); }");
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QPushButton* dropButton(QWidget* parent)
{
    auto* b = new QPushButton(QStringLiteral("▾"), parent);
    b->setFixedWidth(24);
    return b;
}

QHBoxLayout* withButton(QWidget* box, QWidget* button)
{
    auto* h = new QHBoxLayout;
    h->setSpacing(0);
    h->addWidget(box, 1);
    h->addWidget(button);
    return h;
}

}
