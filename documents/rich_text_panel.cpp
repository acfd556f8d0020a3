/*
 * Edits formatted text and exchanges it as RTF: setRtfText() reads it into the editor's document
 * and rtfText() writes it back. Toolbar handlers take a copy of the editor's cursor, change the
 * format through the setSelection functions and hand the cursor back. In the other direction,
 * cursor, selection and text changes run showSelection(), which makes the toolbar show the format
 * at the cursor. Formatted pastes go through BodyEditor, which passes them through the body's RTF
 * before inserting them. The colour palette and the paragraph panel are hidden children that float
 * over the editor and are opened by toggleVisible().
 */
#include "documents/rich_text_panel.h"

#include "documents/drop_place.h"
#include "platform/box_notice.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "services/rtf_html.h"
#include "widgets/rtf_document.h"
#include "widgets/selection_format.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// Stored column by column: entry k sits in row k % 6 and column k / 6, so entry 13, "#FFC080", is
// row 1 of column 2. The constructor's loop and paletteColor() use the literals 31 and 30, which
// must change together with the table's length.
const char* const kPalette[31] = {
    "#E0E0E0", "#C0C0C0", "#808080", "#404040", "#C0FFFF", "#8080FF",   // column 0, rows 0-5
    "#FFC0C0", "#FF0000", "#C00000", "#800000", "#80FFFF", "#0000FF",   // column 1
    "#FFE0C0", "#FFC080", "#FF8000", "#C04000", "#00FFFF", "#0000C0",   // column 2
    "#FFFFC0", "#FFFF80", "#FFFF00", "#FFFF00", "#00C0C0", "#FFC0FF",   // column 3
    "#C0FFC0", "#80FF80", "#00FF00", "#00C000", "#C0C0FF", "#FF00FF",   // column 4
    "#000000"};                                                         // "默认"

// Page widths of the rich-text view, twips.
constexpr int kPortraitTwips = 11906;
constexpr int kLandscapeTwips = 16442;

QToolButton* toggle(QWidget* parent, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setCheckable(true);
    return b;
}

QToolButton* spinButton(QWidget* parent, Qt::ArrowType arrow)
{
    auto* b = new QToolButton(parent);
    b->setArrowType(arrow);
    b->setFixedSize(18, 12);
    return b;
}

// The number in "3字符"; nullopt when the box holds no number followed by two characters.
std::optional<int> characters(const QLineEdit* box)
{
    const QString t = box->text();
    if (t.size() < 3)
        return std::nullopt;
    bool ok = false;
    // The last two characters are cut off whatever they are, so "12字符" gives 12. The code that
    // fills these boxes writes a suffix of exactly two characters to match.
    const int n = t.left(t.size() - 2).trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

QString sizeText(double points)
{
    return QString::number(points, 'g', 6);
}

// The sizes the toolbar gives text, in points: whole or half points (what the body stores), from
// the smallest named size of Chinese type (八号) to the largest of the usual size lists.
constexpr double kSmallestSize = 5;
constexpr double kLargestSize = 72;

bool usableSize(double points)
{
    // Doubling turns half points into whole numbers: 10.5 gives 21 and passes, 10.3 gives 20.6 and
    // fails. A font sized in pixels reports -1 points and fails the lower bound.
    return points >= kSmallestSize && points <= kLargestSize && points * 2 == std::round(points * 2);
}

QString sizeRefusal(const QString& size)
{
    return QStringLiteral("字号“%1”不能用：请输入 %2 到 %3 之间的整数或半磅（如 10.5）。")
        .arg(size, sizeText(kSmallestSize), sizeText(kLargestSize));
}

// A size typed into the size box, in points; nullopt for text that is no number or no usable size.
std::optional<double> typedFontSize(const QString& text)
{
    bool ok = false;
    // The C locale makes the point the decimal sign whatever the system's language, which matches
    // what sizeText() writes.
    const double points = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !usableSize(points))
        return std::nullopt;
    return points;
}


// The formats office programs and browsers hand rich text over in.
QByteArray rtfOf(const QMimeData* source)
{
    // The first type present wins. An empty result counts as no RTF for both callers, which then
    // turn to HTML or plain text.
    for (const char* type : {"text/rtf", "application/rtf", "text/richtext"})
        if (source->hasFormat(QLatin1String(type)))
            return source->data(QLatin1String(type));
    return {};
}

// Sizes a browser gives in pixels or as steps from the normal size, in points as the body
// stores them: whole or half points within the toolbar's sizes.
void sizesInPoints(QTextDocument* doc)
{
    // The size steps below count from this size; 12 stands in when the default font is sized in
    // pixels and so has no point size.
    const double normal = doc->defaultFont().pointSizeF() > 0 ? doc->defaultFont().pointSizeF() : 12;
    struct Change {
        int from, to;
        QTextCharFormat format;
    };
    // Changes are collected first and made afterwards, because setting a format can split or join
    // the fragments being walked. Positions stay valid, as a format change moves no text.
    QList<Change> changes;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QTextCharFormat format = f.charFormat();
            double points = format.fontPointSize();
            // At 96 pixels and 72 points to the inch a pixel is 0.75 points, so 16 pixels become
            // 12 points.
            if (points <= 0 && format.hasProperty(QTextFormat::FontPixelSize))
                points = format.intProperty(QTextFormat::FontPixelSize) * 0.75;
            // Each step is a factor of 1.2: one step up from 12 gives 14.4, which is rounded to
            // 14.5 below.
            if (points <= 0 && format.hasProperty(QTextFormat::FontSizeAdjustment))
                points = normal * std::pow(1.2, format.intProperty(QTextFormat::FontSizeAdjustment));
            if (points <= 0)
                continue;
            // The full format is set later, not merged, so clearing these here really removes them
            // and the point size is the one size left.
            format.clearProperty(QTextFormat::FontPixelSize);
            format.clearProperty(QTextFormat::FontSizeAdjustment);
            format.setFontPointSize(std::clamp(std::round(points * 2) / 2, kSmallestSize, kLargestSize));
            changes.append({f.position(), f.position() + f.length(), format});
        }
    for (const Change& c : changes) {
        QTextCursor cursor(doc);
        cursor.setPosition(c.from);
        cursor.setPosition(c.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(c.format);
    }
}

// The editor of the body: a formatted paste (RTF, or HTML from a browser) keeps what the body's
// RTF stores (bold, italic, underline, colour, size, font, alignment, indents, tables) and the
// rest as its text; pictures and other objects have no place in the body and are told as left out.
class BodyEditor : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override
    {
        // The editor is set to refuse rich text, so the base class would accept only plain text;
        // formatted content has to be let in here.
        return !rtfOf(source).isEmpty() || source->hasHtml() || QTextEdit::canInsertFromMimeData(source);
    }

    // RTF is preferred to HTML when both are offered. Plain text alone goes to the base class; the
    // rest is built in a document of its own, stripped of objects, reduced to what the RTF can
    // hold and only then inserted.
    void insertFromMimeData(const QMimeData* source) override
    {
        const QByteArray rtfBytes = rtfOf(source);
        if (rtfBytes.isEmpty() && !source->hasHtml()) {
            QTextEdit::insertFromMimeData(source);
            return;
        }
        QTextDocument pasted;
        if (!rtfBytes.isEmpty()) {
            rtf::read(&pasted, gbk::RtfTextOfBytes(rtfBytes));
        } else {
            // Set before sizesInPoints() runs, which takes the normal size from this document's
            // default font.
            pasted.setDefaultFont(document()->defaultFont());
            pasted.setHtml(source->html());
            sizesInPoints(&pasted);
        }
        int objects = 0;
        // An inline object, such as a picture, stands in the text as this one character. After the
        // removal the cursor marks where the search goes on, and the count decides on the notice
        // at the end.
        for (QTextCursor found = pasted.find(QString(QChar::ObjectReplacementCharacter)); !found.isNull();
             found = pasted.find(QString(QChar::ObjectReplacementCharacter), found)) {
            found.removeSelectedText();
            ++objects;
        }
        // Through the body's own RTF: what it cannot store does not come in.
        QTextDocument storable;
        rtf::read(&storable, rtf::write(&pasted));
        if (storable.isEmpty() && source->hasText() && !source->text().isEmpty()) {
            textCursor().insertText(source->text());
        } else {
            QTextCursor at = textCursor();
            at.beginEditBlock();
            at.removeSelectedText();
            // Into an empty paragraph the first pasted paragraph brings its alignment and
            // indents; elsewhere it joins the paragraph it is pasted into.
            const bool intoEmptyParagraph = at.block().length() <= 1 && !at.currentTable();
            // Taken after the selection is removed; insertFragment() moves the cursor past the
            // pasted content, so the start has to be remembered.
            const int start = at.position();
            at.insertFragment(QTextDocumentFragment(&storable));
            if (intoEmptyParagraph) {
                QTextCursor first(document());
                first.setPosition(start);
                if (!first.currentTable())
                    first.setBlockFormat(storable.begin().blockFormat());
            }
            at.endEditBlock();
            setTextCursor(at);
        }
        ensureCursorVisible();
        if (objects > 0)
            showBoxNotice(this, QStringLiteral("粘贴的内容中有图片或其它对象，正文不能保存它们，只粘贴了其中的文字和格式。"));
        else if (storable.isEmpty() && (!source->hasText() || source->text().isEmpty()))
            showBoxNotice(this, QStringLiteral("粘贴的内容中没有正文能保存的文字。"));
    }
};
}

QColor RichTextPanel::paletteColor(int index)
{
    // An index outside the table is pulled to its nearest end: -1 gives entry 0 and 40 gives entry
    // 30, black.
    return QColor(QString::fromLatin1(kPalette[qBound(0, index, 30)]));
}

// The size box loses the focus as the panel's children are hidden on the way out: by then it
// must no longer call into the panel.
RichTextPanel::~RichTextPanel() { fontSizeBox->disconnect(this); }

RichTextPanel::RichTextPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("richTextPanel"));
    chooseFont = [this](QFont& f) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, f, this, QStringLiteral("字体"));
        if (ok)
            f = chosen;
        return ok;
    };

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("字体"), this));
    fontNameBox = new QLineEdit(QStringLiteral("宋体"), this);
    fontNameBox->setFixedWidth(110);
    fontButton = new QToolButton(this);
    fontButton->setText(QStringLiteral("…"));
    fontSizeBox = new QLineEdit(QStringLiteral("12"), this);
    fontSizeBox->setFixedWidth(40);
    // The toolbar's boxes format the text; they are not stored.
    dropControlChars(fontNameBox);
    dropControlChars(fontSizeBox);
    boldButton = toggle(this, QStringLiteral("B"));
    italicButton = toggle(this, QStringLiteral("I"));
    underlineButton = toggle(this, QStringLiteral("U"));
    superscriptButton = toggle(this, QStringLiteral("上标"));
    subscriptButton = toggle(this, QStringLiteral("下标"));
    colorSwatch = new QToolButton(this);
    colorSwatch->setFixedSize(24, 20);
    leftAlignOption = new QRadioButton(QStringLiteral("左"), this);
    centreAlignOption = new QRadioButton(QStringLiteral("中"), this);
    rightAlignOption = new QRadioButton(QStringLiteral("右"), this);
    auto* alignGroup = new QButtonGroup(this);
    for (QRadioButton* b : {leftAlignOption, centreAlignOption, rightAlignOption})
        alignGroup->addButton(b);
    paragraphButton = new QPushButton(QStringLiteral("格式调整"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{fontNameBox, fontButton, fontSizeBox, boldButton, italicButton,
                                                      underlineButton, superscriptButton, subscriptButton})
        bar->addWidget(w);
    bar->addWidget(new QLabel(QStringLiteral("颜色"), this));
    bar->addWidget(colorSwatch);
    bar->addWidget(new QLabel(QStringLiteral("对齐"), this));
    for (QWidget* w : std::initializer_list<QWidget*>{leftAlignOption, centreAlignOption, rightAlignOption, paragraphButton})
        bar->addWidget(w);
    bar->addStretch();

    editor = new BodyEditor(this);
    editor->setObjectName(QStringLiteral("bodyEditor"));
    // The base class then inserts plain text only; formatted pastes come in through BodyEditor's
    // override.
    editor->setAcceptRichText(false);
    QFont base(rtf::defaultFontName());
    base.setPointSizeF(12);
    editor->document()->setDefaultFont(base);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bar);
    layout->addWidget(editor, 1);

    // The palette: five columns of six swatches and the wide "默认" below them.
    palette = new QFrame(this);
    // The palette is a child of the panel but in no layout, so its position is free for
    // dropUnder() to set over the editor.
    palette->setFrameShape(QFrame::Box);
    palette->setAutoFillBackground(true);
    auto* grid = new QGridLayout(palette);
    grid->setSpacing(2);
    for (int k = 0; k < 31; ++k) {
        auto* s = new QToolButton(palette);
        s->setStyleSheet(QStringLiteral("background:%1").arg(QString::fromLatin1(kPalette[k])));
        if (k == 30) {
            s->setText(QStringLiteral("默认"));
            s->setStyleSheet(QStringLiteral("background:#000000; color:white"));
            grid->addWidget(s, 6, 0, 1, 5);
        } else {
            s->setFixedSize(19, 17);
            grid->addWidget(s, k % 6, k / 6);
        }
        swatches.append(s);
        connect(s, &QToolButton::clicked, this, [this, k] { chooseSwatch(k); });
    }
    // No layout sizes this frame, and the placement needs its width and height. The explicit hide
    // keeps it from appearing together with the panel.
    palette->adjustSize();
    palette->hide();

    paragraphPanel = new QFrame(this);
    paragraphPanel->setFrameShape(QFrame::Box);
    paragraphPanel->setAutoFillBackground(true);
    auto* p = new QGridLayout(paragraphPanel);
    leftIndentBox = new QLineEdit(QStringLiteral("0字符"), paragraphPanel);
    rightIndentBox = new QLineEdit(QStringLiteral("0字符"), paragraphPanel);
    dropControlChars(leftIndentBox);
    dropControlChars(rightIndentBox);
    leftIndentUpButton = spinButton(paragraphPanel, Qt::UpArrow);
    leftIndentDownButton = spinButton(paragraphPanel, Qt::DownArrow);
    rightIndentUpButton = spinButton(paragraphPanel, Qt::UpArrow);
    rightIndentDownButton = spinButton(paragraphPanel, Qt::DownArrow);
    firstLineBox = new QCheckBox(QStringLiteral("首行缩进（2字符）"), paragraphPanel);
    // The middle state shows a first-line indent of one character, which is neither none nor the
    // two the caption names.
    firstLineBox->setTristate(true);
    freeWidthOption = new QRadioButton(QStringLiteral("不控制"), paragraphPanel);
    portraitOption = new QRadioButton(QStringLiteral("A4纵向"), paragraphPanel);
    landscapeOption = new QRadioButton(QStringLiteral("A4横向"), paragraphPanel);
    freeWidthOption->setChecked(true);
    paragraphOkButton = new QPushButton(QStringLiteral("确定"), paragraphPanel);
    paragraphCancelButton = new QPushButton(QStringLiteral("取消"), paragraphPanel);
    auto* leftSpin = new QVBoxLayout;
    leftSpin->setSpacing(0);
    leftSpin->addWidget(leftIndentUpButton);
    leftSpin->addWidget(leftIndentDownButton);
    auto* rightSpin = new QVBoxLayout;
    rightSpin->setSpacing(0);
    rightSpin->addWidget(rightIndentUpButton);
    rightSpin->addWidget(rightIndentDownButton);
    p->addWidget(new QLabel(QStringLiteral("边距 左"), paragraphPanel), 0, 0);
    p->addWidget(leftIndentBox, 0, 1);
    p->addLayout(leftSpin, 0, 2);
    p->addWidget(new QLabel(QStringLiteral("右"), paragraphPanel), 0, 3);
    p->addWidget(rightIndentBox, 0, 4);
    p->addLayout(rightSpin, 0, 5);
    p->addWidget(firstLineBox, 1, 0, 1, 6);
    auto* widths = new QHBoxLayout;
    widths->addWidget(new QLabel(QStringLiteral("页面宽度"), paragraphPanel));
    widths->addWidget(freeWidthOption);
    widths->addWidget(portraitOption);
    widths->addWidget(landscapeOption);
    p->addLayout(widths, 2, 0, 1, 6);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(paragraphOkButton);
    buttons->addWidget(paragraphCancelButton);
    p->addLayout(buttons, 3, 0, 1, 6);
    paragraphPanel->adjustSize();
    paragraphPanel->hide();

    // Gives m_swatchColor a value before showSelection() runs, which leaves the colour alone when
    // the selection reports none.
    setSwatchColor(Qt::black);
    connect(editor, &QTextEdit::cursorPositionChanged, this, &RichTextPanel::showSelection);
    connect(editor, &QTextEdit::selectionChanged, this, &RichTextPanel::showSelection);
    connect(editor, &QTextEdit::textChanged, this, &RichTextPanel::showSelection);
    // clicked is not emitted by the setChecked() calls in showSelection(); with toggled, showing a
    // format would also apply it to the text.
    for (QToolButton* b : {boldButton, italicButton, underlineButton, superscriptButton, subscriptButton})
        connect(b, &QToolButton::clicked, this, [this, b] { applyToggle(b); });
    // The codes are 0 left, 1 right and 2 centre, the same ones showSelection() reads back.
    connect(leftAlignOption, &QRadioButton::clicked, this, [this] { applyAlignment(0); });
    connect(rightAlignOption, &QRadioButton::clicked, this, [this] { applyAlignment(1); });
    connect(centreAlignOption, &QRadioButton::clicked, this, [this] { applyAlignment(2); });
    connect(fontButton, &QToolButton::clicked, this, &RichTextPanel::chooseFontFromDialog);
    // Enter applies the typed size; leaving the box otherwise shows the size that applies again.
    connect(fontSizeBox, &QLineEdit::returnPressed, this, &RichTextPanel::applyTypedSize);
    // On Enter returnPressed is emitted before editingFinished, so the typed size is read before
    // showSelection() overwrites the box.
    connect(fontSizeBox, &QLineEdit::editingFinished, this, &RichTextPanel::showSelection);
    // Passing the swatch keeps a press on it from hiding the palette; otherwise the click that
    // follows would find it hidden and open it again.
    closesAsDropDown(palette, colorSwatch);
    connect(colorSwatch, &QToolButton::clicked, this, [this] { toggleVisible(palette); });
    connect(paragraphButton, &QPushButton::clicked, this, &RichTextPanel::openParagraphPanel);
    connect(leftIndentUpButton, &QToolButton::clicked, this, [this] { spin(leftIndentBox, 1); });
    connect(leftIndentDownButton, &QToolButton::clicked, this, [this] { spin(leftIndentBox, -1); });
    connect(rightIndentUpButton, &QToolButton::clicked, this, [this] { spin(rightIndentBox, 1); });
    connect(rightIndentDownButton, &QToolButton::clicked, this, [this] { spin(rightIndentBox, -1); });
    connect(paragraphOkButton, &QPushButton::clicked, this, &RichTextPanel::applyParagraph);
    connect(paragraphCancelButton, &QPushButton::clicked, paragraphPanel, &QWidget::hide);
    // The page width acts at the click, without waiting for 确定, and 取消 does not take it back.
    for (QRadioButton* o : {freeWidthOption, portraitOption, landscapeOption})
        connect(o, &QRadioButton::clicked, this, &RichTextPanel::layoutEditor);
    showSelection();
}

QString RichTextPanel::rtfText() const
{
    return rtf::write(editor->document());
}

void RichTextPanel::setRtfText(const QString& rtfText)
{
    if (rtfText.isEmpty())
        editor->clear();
    else
        rtf::read(editor->document(), rtfText);
    showSelection();
}

QString RichTextPanel::plainText() const
{
    return editor->toPlainText();
}

bool RichTextPanel::guarded() const
{
    // Read-only mode stops the user's typing but not changes made through a cursor in code, so
    // applyToggle(), applyAlignment(), chooseFontFromDialog() and applyTypedSize() ask here first.
    return editor->isReadOnly();
}

void RichTextPanel::setSwatchColor(const QColor& c)
{
    // chooseSwatch() colours the text from this field, so it, the background and the property are
    // kept equal here.
    m_swatchColor = c;
    colorSwatch->setStyleSheet(QStringLiteral("background:%1").arg(c.name()));
    colorSwatch->setProperty("color", c);
}

// What a value missing from the selection's format does differs by control: colour, alignment and
// the two offset buttons keep what they showed, font name and size go blank, and bold, italic and
// underline go up. Setting the controls here does not touch the text.
void RichTextPanel::showSelection()
{
    const SelectionFormat s = selectionFormat(editor->textCursor());
    if (s.color)
        setSwatchColor(*s.color);
    if (s.alignment) {
        QRadioButton* o = *s.alignment == 1 ? rightAlignOption : *s.alignment == 2 ? centreAlignOption : leftAlignOption;
        const QSignalBlocker block(o);
        o->setChecked(true);
    }
    fontNameBox->setText(s.fontName.value_or(QString()));
    fontSizeBox->setText(s.fontSize ? sizeText(*s.fontSize) : QString());
    boldButton->setChecked(s.bold.value_or(false));
    italicButton->setChecked(s.italic.value_or(false));
    underlineButton->setChecked(s.underline.value_or(false));
    if (s.offset) {
        superscriptButton->setChecked(*s.offset > 0);
        subscriptButton->setChecked(*s.offset < 0);
    }
}

void RichTextPanel::applyToggle(QToolButton* t)
{
    if (guarded())
        return;
    // textCursor() returns a copy: it edits the same document, but its own state, such as the
    // format for text typed next, reaches the editor only through setTextCursor().
    QTextCursor c = editor->textCursor();
    if (t == boldButton)
        setSelectionBold(c, t->isChecked());
    else if (t == italicButton)
        setSelectionItalic(c, t->isChecked());
    else if (t == underlineButton)
        setSelectionUnderline(c, t->isChecked());
    else {
        // raised and lowered exclude each other; the offset is the clicked one's
        QToolButton* other = t == superscriptButton ? subscriptButton : superscriptButton;
        if (t->isChecked())
            other->setChecked(false);
        // The button has already changed state when clicked arrives. Pressing 上标 gives 60,
        // pressing 下标 gives -60, and releasing either gives 0, the normal line; showSelection()
        // reads just the sign.
        setSelectionOffset(c, t->isChecked() ? (t == superscriptButton ? 60 : -60) : 0);
    }
    editor->setTextCursor(c);
    editor->setFocus();
}

void RichTextPanel::applyAlignment(int alignment)
{
    if (guarded())
        return;
    QTextCursor c = editor->textCursor();
    setSelectionAlignment(c, alignment);
    editor->setTextCursor(c);
    editor->setFocus();
}

void RichTextPanel::chooseFontFromDialog()
{
    if (guarded())
        return;
    // Bold, italic and underline start from the selection, but family and size from the boxes, so
    // a family typed there is offered in the dialog.
    const SelectionFormat s = selectionFormat(editor->textCursor());
    QFont f(fontNameBox->text());
    bool numeric = false;
    const double size = fontSizeBox->text().toDouble(&numeric);
    if (numeric && size > 0)
        f.setPointSizeF(size);
    f.setBold(s.bold.value_or(false));
    f.setItalic(s.italic.value_or(false));
    f.setUnderline(s.underline.value_or(false));
    if (!chooseFont(f))
        return;   // a cancelled choice changes nothing
    // Checked before any change, so a refused size leaves both the boxes and the text as they
    // were.
    if (!usableSize(f.pointSizeF())) {
        MsgBox(sizeRefusal(sizeText(f.pointSizeF())), vbInformation);
        return;
    }
    fontNameBox->setText(f.family());
    fontSizeBox->setText(sizeText(f.pointSizeF()));
    QTextCursor c = editor->textCursor();
    setSelectionFontName(c, f.family());
    setSelectionFontSize(c, f.pointSizeF());
    setSelectionBold(c, f.bold());
    setSelectionItalic(c, f.italic());
    setSelectionUnderline(c, f.underline());
    editor->setTextCursor(c);
    boldButton->setChecked(f.bold());
    italicButton->setChecked(f.italic());
    underlineButton->setChecked(f.underline());
}

void RichTextPanel::applyTypedSize()
{
    // Kept in a variable because showSelection() overwrites the box, and the message below still
    // has to quote what was typed.
    const QString typed = fontSizeBox->text().trimmed();
    const std::optional<double> points = typedFontSize(typed);
    if (!points || guarded()) {
        // Refused: the box shows the size of the selection again, ready to be typed over.
        showSelection();
        fontSizeBox->selectAll();
        if (!points && !typed.isEmpty() && !guarded())
            MsgBox(sizeRefusal(typed), vbInformation);
        return;
    }
    QTextCursor c = editor->textCursor();
    setSelectionFontSize(c, *points);
    editor->setTextCursor(c);
    editor->setFocus();
    showSelection();
}

void RichTextPanel::toggleVisible(QWidget* panel)
{
    if (panel->isVisible()) {
        panel->hide();
        return;
    }
    dropUnder(panel, panel == palette ? static_cast<QWidget*>(colorSwatch) : paragraphButton);
}

void RichTextPanel::chooseSwatch(int index)
{
    setSwatchColor(paletteColor(index));
    palette->hide();
    QTextCursor c = editor->textCursor();
    setSelectionColor(c, m_swatchColor);
    editor->setTextCursor(c);
}

// This font only serves to measure a character's width for the paragraph panel. Where the
// selection reports no font name or size, the default family and 10.5 points take their place.
QFont RichTextPanel::selectionFont(bool withStyle) const
{
    const SelectionFormat s = selectionFormat(editor->textCursor());
    QFont f(s.fontName.value_or(rtf::defaultFontName()));
    f.setPointSizeF(s.fontSize.value_or(10.5));
    if (withStyle) {
        f.setBold(s.bold.value_or(false));
        f.setItalic(s.italic.value_or(false));
        f.setUnderline(s.underline.value_or(false));
        f.setStrikeOut(s.strike.value_or(false));
    }
    return f;
}

void RichTextPanel::openParagraphPanel()
{
    const double w = characterWidthTwips(selectionFont(false));
    const SelectionFormat s = selectionFormat(editor->textCursor());
    auto count = [w](std::optional<int> twips) {
        if (!twips || w <= 0)
            return 0;
        // Rounds up to whole characters: at a width of 210 twips, 420 gives 2 and 430 gives 3. The
        // 1e-9 keeps a quotient a hair above 2 from becoming 3. The sign is dropped because
        // applyParagraph() stores a first-line indent as a negative hanging value.
        return int(std::ceil(std::abs(*twips) / w - 1e-9));
    };
    leftIndentBox->setText(QString::number(count(s.indent)) + QStringLiteral("字符"));
    rightIndentBox->setText(QString::number(count(s.rightIndent)) + QStringLiteral("字符"));
    const int first = count(s.hanging);
    firstLineBox->setCheckState(first == 0 ? Qt::Unchecked : first == 1 ? Qt::PartiallyChecked : Qt::Checked);
    // Hidden first, so toggleVisible() opens the panel; a click while it is open thus reloads the
    // values instead of closing it.
    paragraphPanel->hide();
    toggleVisible(paragraphPanel);
}

void RichTextPanel::spin(QLineEdit* box, int step)
{
    const std::optional<int> n = characters(box);
    if (!n)
        return;   // not a count of characters: left as typed
    // Changes only the box: "3字符" goes up to "4字符", and "0字符" stays at zero on the way down. The
    // text follows when applyParagraph() runs.
    box->setText(QString::number(std::max(0, *n + step)) + QStringLiteral("字符"));
}

void RichTextPanel::applyParagraph()
{
    // The reverse of openParagraphPanel(): counts are multiplied by a character's width, rounded
    // here to whole twips. With a width of 210, "2字符" becomes an indent of 420.
    const int w = qRound(characterWidthTwips(selectionFont(true)));
    const SelectionFormat s = selectionFormat(editor->textCursor());
    // A box that holds no count leaves its indent as it is.
    const std::optional<int> left = characters(leftIndentBox);
    const std::optional<int> right = characters(rightIndentBox);
    const int indent = left ? *left * w : s.indent.value_or(0);
    const int rightIndent = right ? *right * w : s.rightIndent.value_or(0);
    // Negative hanging moves the first line inwards: two characters at 210 twips give -420, which
    // openParagraphPanel() counts as 2 at that width and shows as checked.
    const int hanging = firstLineBox->checkState() == Qt::Checked ? -2 * w : 0;
    QTextCursor c = editor->textCursor();
    setSelectionIndents(c, indent, rightIndent, hanging);
    editor->setTextCursor(c);
    paragraphPanel->hide();
}

void RichTextPanel::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    layoutEditor();
}

void RichTextPanel::layoutEditor()
{
    // A4 widths hold the text to the page's width; "不控制" lets it fill the panel.
    const int twips = portraitOption->isChecked() ? kPortraitTwips : landscapeOption->isChecked() ? kLandscapeTwips : 0;
    if (twips == 0) {
        editor->setLineWrapMode(QTextEdit::WidgetWidth);
        return;
    }
    editor->setLineWrapMode(QTextEdit::FixedPixelWidth);
    // At 96 pixels and 1440 twips to the inch a pixel is 15 twips. The division drops the rest:
    // 11906 gives 793 pixels and 16442 gives 1096.
    editor->setLineWrapColumnOrWidth(twips / 15);
}
