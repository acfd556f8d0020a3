#pragma once
// The rich-text body: the editor and its toolbar, which always shows the formatting of the
// selection (an empty box or a released button where the selected text is mixed) and applies
// formatting to it, with a colour palette and a paragraph panel for indents in characters.
#include <QFrame>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTextEdit;
class QToolButton;
class QPushButton;

class RichTextPanel : public QFrame {
    Q_OBJECT
public:
    explicit RichTextPanel(QWidget* parent = nullptr);
    ~RichTextPanel() override;

    QString rtfText() const;
    void setRtfText(const QString& rtf);
    QString plainText() const;

    // The font chooser; returns false when the user cancels. Replaceable for scripted use.
    std::function<bool(QFont&)> chooseFont;

    // The swatches' colours, index 0..30 (30 is "默认", black).
    static QColor paletteColor(int index);

    QTextEdit* editor;                 // the body text
    QLineEdit* fontNameBox;            // 字体: name of the selection's font
    QToolButton* fontButton;           // opens the font chooser
    QLineEdit* fontSizeBox;            // size in points; Enter applies a typed size
    QToolButton* boldButton;           // "B"
    QToolButton* italicButton;         // "I"
    QToolButton* underlineButton;      // "U"
    QToolButton* superscriptButton;    // "上标"
    QToolButton* subscriptButton;      // "下标"
    QToolButton* colorSwatch;          // 颜色: the current text colour; opens the palette
    QFrame* palette;                   // 31 swatches, the last "默认"
    QList<QToolButton*> swatches;
    QRadioButton* leftAlignOption;     // 对齐: left
    QRadioButton* centreAlignOption;   // centre
    QRadioButton* rightAlignOption;    // right
    QPushButton* paragraphButton;      // "格式调整"
    QFrame* paragraphPanel;
    QLineEdit* leftIndentBox;          // "边距 左", "0字符"
    QToolButton* leftIndentUpButton;
    QToolButton* leftIndentDownButton;
    QLineEdit* rightIndentBox;         // "右"
    QToolButton* rightIndentUpButton;
    QToolButton* rightIndentDownButton;
    QCheckBox* firstLineBox;           // "首行缩进（2字符）", three states
    QRadioButton* freeWidthOption;     // "页面宽度": "不控制"
    QRadioButton* portraitOption;      // "A4纵向"
    QRadioButton* landscapeOption;     // "A4横向"
    QPushButton* paragraphOkButton;    // "确定"
    QPushButton* paragraphCancelButton;   // "取消"

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void showSelection();
    void applyToggle(QToolButton* toggle);
    void applyAlignment(int alignment);
    void chooseFontFromDialog();
    void applyTypedSize();
    void toggleVisible(QWidget* panel);
    void chooseSwatch(int index);
    void openParagraphPanel();
    void spin(QLineEdit* box, int step);
    void applyParagraph();
    void layoutEditor();
    bool guarded() const;
    QFont selectionFont(bool withStyle) const;
    void setSwatchColor(const QColor& c);
    QColor m_swatchColor = Qt::black;
};
