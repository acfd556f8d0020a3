#pragma once
// The HTML body: the live page drawn A4 wide (upright or sideways), centred in the panel or
// moved sideways by a scroll bar when the panel is narrower, and the template's insertable
// rows with "插入一行".
#include "documents/bodies/body_text.h"
#include "platform/html_body.h"
#include <QFrame>
#include <memory>

class QComboBox;
class QPushButton;
class QRadioButton;
class QScrollBar;

// Where the page goes in a space `space` twips wide (all values twips).
struct PagePlacement {
    int left = 0;
    int height = 0;
    bool scroll = false;
    int scrollMax = 0;
};
PagePlacement placePage(int space, int innerHeight, int pageWidth, int scrollHeight);

class HtmlBodyPanel : public QFrame {
    Q_OBJECT
public:
    explicit HtmlBodyPanel(HtmlBackend backend, QWidget* parent = nullptr);

    HtmlBody* body() const { return m_body.get(); }
    // Shows a staged page and lists its insertable rows.
    bool showPage(const QString& file);
    int pageWidthTwips() const;

    QWidget* pageArea;                 // the space the page is drawn in
    QScrollBar* pageScroll;            // moves a page wider than the space sideways
    QRadioButton* portraitOption;      // 模板显示按 "A4纵向"
    QRadioButton* landscapeOption;     // "A4横向"
    QComboBox* rowBox;                 // the page's insertable rows by name
    QPushButton* insertRowButton;      // "插入一行"

signals:
    void pageShown();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void listRows();
    void insertChosenRow();
    void placePageView();
    void updateActions();

    std::unique_ptr<HtmlBody> m_body;
    QList<bodytext::InsertableRow> m_rows;
};
