// Amounts other programs stored with more digits than a double holds are shown with every digit
// the database kept, on every window of the menu: each amount column (the NUMERIC columns the
// database itself lists) holds the amount in every row, each window the demo office's manager may
// open is opened through the menu, each cell of the first row of each list in sight is clicked
// (which opens its record, its page or its sheet), an empty choice box (an office) is set to its
// first choice and each button that only shows something is pressed; every number the window
// shows that is near a whole multiple of the amount (a row, an editor, a total) must be that
// multiple exactly — never rounded, in exponent form, wrapped or with its sign lost — and so must
// every amount in capitals (sign dropped). Then 保存 in sight is pressed with nothing typed: every
// amount column must still hold the amount as stored.
#include "app_fixture.h"
#include "day_states.h"
#include "support/unpainted.h"
#include "support/ui_actions.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>

namespace {

using Wide = __int128;

class StoredAmountsTest : public AppTest {
protected:
    PaintingOff unpainted;
};

// The amount columns of the database, as "table.column".
QList<QPair<QString, QString>> amountColumns()
{
    QList<QPair<QString, QString>> out;
    if (testingOnPostgres()) {
        const RecordSet rs = gConn.query(
            "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = current_schema() "
            "AND data_type = 'numeric' ORDER BY table_name, ordinal_position");
        for (int i = 0; i < rs.count(); ++i)
            out.append({rs.text(i, 0), rs.text(i, 1)});
        return out;
    }
    const RecordSet tables = gConn.query("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    for (int i = 0; i < tables.count(); ++i) {
        const RecordSet cols = gConn.query("SELECT name, type FROM pragma_table_info(?)", {tables.text(i, 0)});
        for (int k = 0; k < cols.count(); ++k)
            if (cols.text(k, 1).startsWith("NUMERIC", Qt::CaseInsensitive))
                out.append({tables.text(i, 0), cols.text(k, 0)});
    }
    return out;
}

// A plain decimal as digits × 10^-scale.
struct Exact {
    Wide digits = 0;
    int scale = 0;
};
std::optional<Exact> exactOf(const QString& text)
{
    static const QRegularExpression plain("^-?\\d+(\\.\\d+)?$");
    if (!plain.match(text).hasMatch() || text.size() > 36)
        return std::nullopt;
    Exact e;
    bool point = false;
    for (const QChar ch : text) {
        if (ch == u'.')
            point = true;
        else if (ch.isDigit()) {
            e.digits = e.digits * 10 + ch.digitValue();
            e.scale += point ? 1 : 0;
        }
    }
    if (text.startsWith(u'-'))
        e.digits = -e.digits;
    return e;
}
// a == k × b exactly.
bool exactMultiple(const Exact& a, const Exact& b, qint64 k)
{
    Wide x = a.digits, y = b.digits * k;
    for (int s = a.scale; s < b.scale; ++s)
        x *= 10;
    for (int s = b.scale; s < a.scale; ++s)
        y *= 10;
    return x == y;
}

// Every text the window shows: list cells, boxes, labels, items; each with where it shows (the
// control's name, a list's column header).
using Texts = QList<QPair<QString, QString>>;
const QString kCut = QStringLiteral(" (cut)");
QString where(const QWidget* w) { return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName(); }
// The width a box has for its text, as the box lays it out: inside its frame and text margins,
// less the two pixels it keeps clear each side.
int textRoom(const QLineEdit* e)
{
    QStyleOptionFrame frame;
    frame.initFrom(e);
    frame.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, e) : 0;
    return e->style()->subElementRect(QStyle::SE_LineEditContents, &frame, e).marginsRemoved(e->textMargins()).width() - 2 * 2;
}
Texts shownTexts(QWidget* form)
{
    Texts out;
    for (FlexGrid* g : form->findChildren<FlexGrid*>()) {
        if (!g->isVisible())
            continue;
        for (int r = 0; r < g->Rows(); ++r)
            for (int c = 0; c < g->Cols(); ++c)
                out.append({where(g) + "/" + g->TextMatrix(0, c), g->TextMatrix(r, c)});
    }
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (e->isVisible()) {
            // A box too narrow for its text hides some digits: what it shows is marked cut.
            const bool cut = e->fontMetrics().horizontalAdvance(e->text()) > textRoom(e);
            out.append({where(e) + (cut ? kCut : QString()), e->text()});
        }
    for (QLabel* l : form->findChildren<QLabel*>())
        if (l->isVisible())
            out.append({where(l), l->text()});
    for (QTextEdit* e : form->findChildren<QTextEdit*>())
        if (e->isVisible())
            out.append({where(e), e->toPlainText()});
    for (QPlainTextEdit* e : form->findChildren<QPlainTextEdit*>())
        if (e->isVisible())
            out.append({where(e), e->toPlainText()});
    for (QComboBox* b : form->findChildren<QComboBox*>())
        if (b->isVisible())
            out.append({where(b), b->currentText()});
    for (QTableWidget* t : form->findChildren<QTableWidget*>())
        if (t->isVisible())
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    if (t->item(r, c))
                        out.append({where(t), t->item(r, c)->text()});
    for (QTreeWidget* t : form->findChildren<QTreeWidget*>())
        if (t->isVisible())
            for (QTreeWidgetItemIterator it(t); *it; ++it)
                for (int c = 0; c < t->columnCount(); ++c)
                    out.append({where(t), (*it)->text(c)});
    for (QListWidget* l : form->findChildren<QListWidget*>())
        if (l->isVisible())
            for (int r = 0; r < l->count(); ++r)
                out.append({where(l), l->item(r)->text()});
    return out;
}

// An amount in capital numerals ("壹佰万亿圆零壹毫") read back in ten-thousandths; nothing for a
// run of numerals that states no amount (no unit of money in it).
std::optional<Wide> capitalsValue(const QString& capitals)
{
    static const QString digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    const qsizetype yuan = capitals.indexOf(u'圆');
    if (yuan < 0 && !capitals.contains(QRegularExpression(QStringLiteral("[角分厘毫]"))))
        return std::nullopt;
    // The whole part: 拾佰仟 within a group of four, 万 and 亿 closing groups (万 above 亿 too).
    Wide total = 0, group = 0, section = 0, digit = 0;
    for (const QChar ch : capitals.left(yuan < 0 ? 0 : yuan)) {
        if (const qsizetype d = digits.indexOf(ch); d >= 0) {
            digit = d;
        } else if (ch == u'拾' || ch == u'佰' || ch == u'仟') {
            section += digit * (ch == u'拾' ? 10 : ch == u'佰' ? 100 : 1000);
            digit = 0;
        } else if (ch == u'万') {
            group = (group + section + digit) * 10000;
            section = digit = 0;
        } else if (ch == u'亿') {
            total = (total + group + section + digit) * 100000000;
            group = section = digit = 0;
        }
    }
    Wide value = (total + group + section + digit) * 10000;
    digit = 0;
    for (const QChar ch : capitals.mid(yuan + 1)) {
        if (const qsizetype d = digits.indexOf(ch); d >= 0)
            digit = d;
        else if (const qsizetype u = QStringLiteral("毫厘分角").indexOf(ch); u >= 0) {
            value += digit * (u == 0 ? 1 : u == 1 ? 10 : u == 2 ? 100 : 1000);
            digit = 0;
        }
    }
    return value;
}

// What the window shows of the amount: numbers that are whole multiples of it, and numbers near
// one that are not (a rounded, shortened or wrapped amount); capitals alike, without the sign
// they have no numeral for.
struct Shown {
    int whole = 0;
    QStringList wrong;
};
void lookAtCapitals(const QString& place, const QString& text, const Exact& amount, Shown& shown)
{
    static const QRegularExpression capitals(QStringLiteral("[零壹贰叁肆伍陆柒捌玖拾佰仟万亿圆角分厘毫整]+"));
    Wide unit = amount.digits < 0 ? -amount.digits : amount.digits;   // in ten-thousandths
    for (int s = amount.scale; s < 4; ++s)
        unit *= 10;
    if (unit == 0)
        return;
    for (auto m = capitals.globalMatch(text); m.hasNext();) {
        const QString run = m.next().captured(0);
        const std::optional<Wide> v = capitalsValue(run);
        // Ten digits at least before the point, as for the numbers.
        if (!v || *v < Wide(1000000000) * 10000)
            continue;
        const Wide k = (*v + unit / 2) / unit;
        if (k >= 1 && k <= 100000 && *v == k * unit) {
            ++shown.whole;
            continue;
        }
        const double ratio = double(*v) / double(unit);
        if (k >= 1 && std::abs(ratio - double(k)) < 0.05)
            shown.wrong << place + ": " + run;
    }
}
void look(const Texts& texts, const QString& kept, Shown& shown)
{
    static const QRegularExpression number("-?\\d[\\d,]*(\\.\\d+)?([eE][+-]?\\d+)?");
    const Exact amount = *exactOf(kept);
    const double amountValue = kept.toDouble();
    for (const auto& [place, text] : texts)
        lookAtCapitals(place, text, amount, shown);
    for (const auto& [place, text] : texts)
        for (auto m = number.globalMatch(text); m.hasNext();) {
            const QString token = m.next().captured(0);
            QString digits = token;
            digits.remove(u',');
            const double v = digits.toDouble();
            // Ten digits at least before the point: a wrapped amount is far from every multiple.
            if (!(std::abs(v) >= 1e9))
                continue;
            const double ratio = v / amountValue;
            const qint64 k = std::llround(ratio);
            const std::optional<Exact> e = exactOf(digits);
            if (k >= 1 && k <= 100000 && e && exactMultiple(*e, amount, k) && !place.endsWith(kCut)) {
                ++shown.whole;
                continue;
            }
            if (place.endsWith(kCut) && k >= 1 && std::abs(ratio - double(k)) < 0.05) {
                shown.wrong << place + ": " + token;
                continue;
            }
            // Near a multiple, or a huge number of the other sign than the one stored (one above zero
            // with decimals: a code is no amount): not the amount.
            if ((k >= 1 && std::abs(ratio - double(k)) < 0.05) || ((v < 0) != (amountValue < 0) && std::abs(v) > 1e12 && (v < 0 || token.contains(u'.')))
                || token.contains(u'e', Qt::CaseInsensitive))
                shown.wrong << place + ": " + token;
        }
}

// The amount as the database kept it, read back as its decimal (the embedded database keeps a
// double: its shortest text).
QString keptAmount(const QString& table, const QString& column)
{
    const QString sql = QString("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(column, table);
    if (testingOnPostgres())
        return gConn.scalar(QString("SELECT CAST(%1 AS VARCHAR(40)) FROM %2 WHERE %1 IS NOT NULL").arg(column, table)).toString();
    const QVariant v = gConn.scalar(sql);
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    return v.toString();
}

// A button whose press changes what is stored, prints, sends or ends something.
bool changesOrEnds(const QString& caption)
{
    static const QStringList words = {"退出", "关闭", "注销", "删除", "作废", "保存", "提交", "终止", "销单", "派单", "派工", "打印",
                                      "输出", "导出", "取消", "撤销", "审批", "同意", "完成", "新增", "增加", "添加", "清除",
                                      "领料", "报废", "复制", "生成", "上传", "下载", "导入", "附件", "文档", "✕", "回访", "确认"};
    const QString text = QString(caption).remove('&').trimmed();
    if (text == QStringLiteral("确定") || text.isEmpty())
        return true;
    // A view of a record only shows it, whatever record it names (确认单查看).
    if (text.endsWith(QStringLiteral("查看")))
        return false;
    return std::any_of(words.begin(), words.end(), [&text](const QString& w) { return text.contains(w); });
}

void answerNo(ScriptedDialogs& dialogs)
{
    dialogs.answers.clear();
    for (int i = 0; i < 8; ++i)
        dialogs.answers.enqueue(vbNo);
    dialogs.inputs.clear();
    dialogs.saveNames.clear();
    dialogs.openNames.clear();
    for (int i = 0; i < 4; ++i) {
        dialogs.inputs.enqueue(QString());
        dialogs.saveNames.enqueue(QString());
        dialogs.openNames.enqueue(QString());
    }
}

// A click on each cell of the first row of each list in sight (a link cell opens its record or a
// page), and a look after each; cells that name a change (提交, 作废) are left alone.
void clickFirstRows(Form* form, const QString& kept, Shown& shown)
{
    QPointer<Form> alive(form);
    QList<QPointer<FlexGrid>> grids;
    for (FlexGrid* g : form->findChildren<FlexGrid*>())
        grids << g;
    for (const QPointer<FlexGrid>& g : grids) {
        if (!alive || !g || !day::inSight(g) || g->Rows() <= g->FixedRows())
            continue;
        for (int col = g->FixedCols(); alive && g && col < g->Cols() && g->Rows() > g->FixedRows(); ++col) {
            if (g->isColumnHidden(col) || g->columnWidth(col) <= 0 || !day::inSight(g))
                continue;
            const QString text = g->TextMatrix(g->FixedRows(), col);
            if (!text.isEmpty() && changesOrEnds(text))
                continue;
            ui::clickCell(g, g->FixedRows(), col);
            QApplication::processEvents();
            if (alive)
                look(shownTexts(form), kept, shown);
        }
    }
}

// A choice box in sight that holds no choice yet (an office) set to its first, then a click on the
// cells of the first rows of what the window lists for it.
void chooseUnchosen(Form* form, const QString& kept, Shown& shown)
{
    QPointer<Form> alive(form);
    QList<QPointer<QComboBox>> boxes;
    for (QComboBox* b : form->findChildren<QComboBox*>())
        if (day::inSight(b) && b->isEnabled() && b->count() > 0 && b->currentText().trimmed().isEmpty())
            boxes << b;
    for (const QPointer<QComboBox>& b : boxes) {
        if (!alive || !b)
            continue;
        for (int i = 0; i < b->count(); ++i)
            if (!b->itemText(i).trimmed().isEmpty()) {
                ui::choose(b, i);
                break;
            }
        QApplication::processEvents();
        if (!alive)
            return;
        look(shownTexts(form), kept, shown);
        clickFirstRows(form, kept, shown);
    }
}

// The window as it opens, its first rows' cells, then each button that shows something rather
// than changes or ends it (a page, a list) with the first rows of what it shows; questions are
// answered 否 and dialogs cancelled.
void walk(Form* form, const QString& kept, Shown& shown, ScriptedDialogs& dialogs)
{
    look(shownTexts(form), kept, shown);
    clickFirstRows(form, kept, shown);
    chooseUnchosen(form, kept, shown);
    QPointer<Form> alive(form);
    for (const QPointer<QAbstractButton>& b : day::buttonsInSight(form)) {
        if (!alive || !b || !day::inSight(b) || !b->isEnabled() || changesOrEnds(b->text()) || day::looksLikeOpener(b))
            continue;
        answerNo(dialogs);
        ui::press(b);
        QApplication::processEvents();
        if (!alive)
            break;
        look(shownTexts(form), kept, shown);
        clickFirstRows(form, kept, shown);
    }
    dialogs.clear();
    dialogs.answers.clear();
}

void storeEveryWhere(const QString& amount)
{
    for (const auto& [table, column] : amountColumns())
        gConn.execute(QString("UPDATE %1 SET %2 = ?").arg(table, column), {amount});
}

// 保存 pressed on what the walk left shown, nothing typed (questions answered 否): every amount
// column still holds the amount as stored, in every row; a column written otherwise is named.
void saveUntouched(Form* form, const QString& amount, const QString& kept, Shown& shown, ScriptedDialogs& dialogs)
{
    QPointer<Form> alive(form);
    for (const QPointer<QAbstractButton>& b : day::buttonsInSight(form)) {
        if (!alive || !b || !day::inSight(b) || !b->isEnabled() || QString(b->text()).remove('&').trimmed() != QStringLiteral("保存"))
            continue;
        answerNo(dialogs);
        ui::press(b);
        QApplication::processEvents();
    }
    dialogs.clear();
    dialogs.answers.clear();
    const QVariant stored = testingOnPostgres() ? QVariant(amount) : QVariant(kept.toDouble());
    for (const auto& [table, column] : amountColumns())
        if (gConn.scalar(QString("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL OR %2 <> ?").arg(table, column), {stored}).toInt() > 0)
            shown.wrong << QStringLiteral("written: ") + table + "." + column;
    storeEveryWhere(amount);
}

// Stores `amount` in every row of every amount column, opens each window of the menu and clicks the
// first row of each list in sight, then saves what it shows untouched; returns, per window, what
// it showed and wrote.
QMap<QString, Shown> showEveryWhere(MainWindow* w, const QString& amount, ScriptedDialogs& dialogs, QString& kept)
{
    storeEveryWhere(amount);
    kept = keptAmount("PG有偿服务材料牌价", "牌价");
    QMap<QString, Shown> out;
    forEachMenuWindow(
        w,
        [&](const QString& caption, Form* form) {
            walk(form, kept, out[caption], dialogs);
            saveUntouched(form, amount, kept, out[caption], dialogs);
        },
        true);
    return out;
}

// Every window, after the amount was stored in each amount column: the whole amount (or sums of it)
// wherever a number near it is shown; the table of what each window showed is printed.
TEST_F(StoredAmountsTest, EveryWindowShowsEveryDigitOfAStoredAmount)
{
    // The manager of the demo office, whose windows list the office's orders, projects and prices.
    logIn("0101", "123456");
    MainWindow* w = MainWindow::instance();
    ASSERT_NE(w, nullptr);
    day::bringToFront(w);
    ASSERT_FALSE(amountColumns().isEmpty());
    // Seventeen digits with two decimals, then with four (beyond cents), then nineteen, then
    // nineteen below zero.
    for (const QString& amount : {QStringLiteral("123456789012345.67"), QStringLiteral("9999999999999.9999"),
                                  QStringLiteral("123456789012345.6789"), QStringLiteral("-123456789012345.6789")}) {
        SCOPED_TRACE(amount.toStdString());
        QString kept;
        const QMap<QString, Shown> shown = showEveryWhere(w, amount, *dialogs, kept);
        QStringList faults;
        for (auto it = shown.begin(); it != shown.end(); ++it) {
            std::cout << "  " << amount.toStdString() << " (kept " << kept.toStdString() << ") " << it.key().toStdString()
                      << ": whole " << it->whole << ", wrong " << it->wrong.size() << " "
                      << it->wrong.mid(0, 4).join(" ").toStdString() << "\n";
            if (!it->wrong.isEmpty())
                faults << it.key() + ": " + it->wrong.mid(0, 4).join(" ");
        }
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
}

}
