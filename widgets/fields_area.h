#pragma once
// A form's boxes, scrolled where its window is too short for them, so that the buttons laid
// below the area stay in sight. It asks for room for every box (the toolkit's area asks for a
// part only) and, at the least, for their width and a few rows; the keys bring the box they reach
// into view (Keys::install()).
#include <QScrollArea>

namespace widgets {

class FieldsArea : public QScrollArea {
public:
    // `rows` rows of `rowHeight` pixels are the least it keeps in sight.
    FieldsArea(QWidget* parent, int rows = 3);
    void setRowHeight(int height);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QSize withFrame(const QSize& s) const;
    int m_rows;
    int m_rowHeight = 0;
};

}
