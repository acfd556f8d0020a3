#pragma once
// A panel laid over the equipment card: the lines one saved piece has in a table of its own, in a
// list, with an editor beside it that shows one of them (or a new one). The panel that derives
// from it makes its boxes, binds them in fields(), and hands its list, form and store calls to
// setUp(); this part does what every such panel does with them: the buttons and the layout, the
// list's click showing the line's stored row, 新增 / 取消, 确定 writing the row shown and 删除
// removing it, the list kept to what is stored. Handlers act on the row shown: the line a click
// or the arrow keys chose, never one the list made current as it was filled or a save moved it.
#include "platform/db.h"
#include "equipment/equipment_store.h"
#include "app/db_errors.h"
#include "platform/msgbox.h"
#include "widgets/record_editor.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

template <class Row>
class PieceLinesPanel : public QGroupBox {
public:
    QPushButton* addButton;      // 新增 / 取消
    QPushButton* deleteButton;   // 删除
    QPushButton* saveButton;     // 确定
    QPushButton* exitButton;     // 退出

    enum class Mode { Idle, Editing, Adding };   // Idle: nothing shown (after a deletion)
    Mode mode() const { return m_editor.mode(); }

    // Fills the list with the piece's lines and shows the one setUp() named (a new one when none).
    void load(const QString& equipmentCode)
    {
        m_equipment = equipmentCode;
        m_list->clear();
        try {
            for (const Row& r : m_store.list(gConn, equipmentCode))
                addLine(r);
        } catch (const DbError& e) {
            reportDbError(e);
        }
        if (m_list->count() == 0) {
            showNew(Mode::Adding);
            m_firstBox->setFocus();
            return;
        }
        m_list->setCurrentRow(m_opensOn == OpensOn::First ? 0 : m_list->count() - 1);
        showChosen();
    }

protected:
    // The store's calls for the panel's table.
    struct Store {
        QList<Row> (*list)(Connection&, const QString& equipmentCode);
        std::optional<Row> (*find)(Connection&, qint64 id);
        qint64 (*insert)(Connection&, const Row&);
        // Both write only while the row is stored as the panel read it (the first argument).
        equipment::SaveOutcome (*update)(Connection&, const Row& asRead, const Row&);
        equipment::SaveOutcome (*remove)(Connection&, const Row& asRead);
    };
    enum class OpensOn { First, Last };   // the line load() shows

    explicit PieceLinesPanel(const QString& title, QWidget* parent) : QGroupBox(title, parent)
    {
        setAutoFillBackground(true);
        addButton = new QPushButton("新增");
        deleteButton = new QPushButton("删除");
        saveButton = new QPushButton("确定");
        exitButton = new QPushButton("退出");
        m_editor.onChange([this] { updateActions(); });
    }

    // Lays the form and its buttons out beside the list and wires them. `firstBox` takes the focus
    // for a new line; `nothingChosen` is what 确定 says when no line is shown; `kind` names a line
    // ("这个保养单位") when another desk saved or deleted it meanwhile.
    void setUp(QFormLayout* form, QListWidget* list, QWidget* firstBox, const Store& store, OpensOn opensOn,
               const QString& nothingChosen, const QString& kind)
    {
        m_kind = kind;
        m_list = list;
        m_firstBox = firstBox;
        m_store = store;
        m_opensOn = opensOn;
        m_nothingChosen = nothingChosen;
        auto* buttons = new QHBoxLayout;
        for (QPushButton* b : {addButton, deleteButton, saveButton, exitButton})
            buttons->addWidget(b);
        auto* left = new QVBoxLayout;
        left->addLayout(form);
        left->addLayout(buttons);
        auto* panel = new QHBoxLayout(this);
        panel->addLayout(left, 3);
        panel->addWidget(list, 2);
        hide();

        connect(list, &QListWidget::itemClicked, this, [this] { showChosen(); });
        // The arrow keys choose the line they highlight as a click does (a fill makes a line
        // current without highlighting it, and the list has no focus then).
        connect(list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
            if (item && item->isSelected() && m_list->hasFocus())
                showChosen();
        });
        connect(addButton, &QPushButton::clicked, this, [this] { addOrCancel(); });
        connect(deleteButton, &QPushButton::clicked, this, [this] { remove(); });
        connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
        connect(exitButton, &QPushButton::clicked, this, &QWidget::hide);
        updateActions();
    }

    // The panel's own part of a row: its line in the list, the line's hover text, the question
    // 删除 asks, checks 确定 makes past the field table, what the panel reads into the row beside
    // the field table and what it shows of a row beside it.
    virtual QString lineText(const Row& r) const = 0;
    virtual QString lineTip(const Row&) const { return {}; }
    virtual QString deleteQuestion(const Row& r) const = 0;
    virtual bool checked() const { return true; }
    virtual void readMore(Row&) const {}
    virtual void showMore(const Row&) {}

    // Sets the buttons from the state; a panel with more to set calls this first.
    virtual void updateActions()
    {
        const Mode mode = m_editor.mode();
        addButton->setText(mode == Mode::Adding ? "取消" : "新增");
        deleteButton->setEnabled(mode == Mode::Editing);
    }

    RecordEditor<Mode, Row> m_editor{Mode::Idle};   // the panel's state
    QString m_equipment;   // the piece whose lines the panel shows

private:
    static qint64 lineId(const QListWidgetItem* item) { return item ? item->data(Qt::UserRole).toLongLong() : 0; }

    QListWidgetItem* addLine(const Row& r)
    {
        auto* item = new QListWidgetItem(lineText(r), m_list);
        item->setData(Qt::UserRole, r.id);
        item->setToolTip(lineTip(r));
        return item;
    }

    void showChosen()
    {
        QListWidgetItem* item = m_list->currentItem();
        const qint64 id = item && item->isSelected() ? lineId(item) : 0;
        if (id == 0)
            return;
        std::optional<Row> r;
        try {
            r = m_store.find(gConn, id);
        } catch (const DbError& e) {
            reportDbError(e);
            return;
        }
        if (r)
            showStored(*r);
    }

    // Shows a stored row; its line says what the row now says.
    void showStored(const Row& r)
    {
        m_editor.show(Mode::Editing, r);
        showMore(r);
        for (int i = 0; i < m_list->count(); ++i)
            if (QListWidgetItem* item = m_list->item(i); lineId(item) == r.id) {
                item->setText(lineText(r));
                item->setToolTip(lineTip(r));
            }
    }

    void showNew(Mode mode)
    {
        Row r{};
        r.equipment = m_equipment;
        m_editor.showNew(mode, r);
        showMore(r);
    }

    void addOrCancel()
    {
        if (m_editor.mode() != Mode::Adding) {
            showNew(Mode::Adding);
            m_firstBox->setFocus();
            return;
        }
        // 取消: back to the line chosen in the list, if any.
        showChosen();
    }

    void save()
    {
        if (!m_editor.accept() || !checked())
            return;
        // Right after a deletion nothing is shown: there is no row to change.
        if (m_editor.mode() == Mode::Idle) {
            MsgBox(m_nothingChosen);
            return;
        }
        Row r = m_editor.edited();
        r.equipment = m_equipment;
        readMore(r);
        try {
            if (m_editor.mode() == Mode::Adding) {
                r.id = m_store.insert(gConn, r);
                m_list->setCurrentItem(addLine(r));
            } else if (!written(m_store.update(gConn, m_editor.record(), r))) {
                return;
            }
            // The row as stored is what the panel shows next.
            if (const std::optional<Row> stored = m_store.find(gConn, r.id))
                showStored(*stored);
        } catch (const DbError& e) {
            reportDbError(e);
        }
    }

    // Tells a write refused because another desk saved or deleted the row since it was read, and
    // shows the row as it is now stored (or drops its line).
    bool written(equipment::SaveOutcome outcome)
    {
        const Row shown = m_editor.record();
        if (outcome == equipment::SaveOutcome::Saved)
            return true;
        if (outcome == equipment::SaveOutcome::ChangedElsewhere) {
            MsgBox(m_kind + "刚被其他用户保存过，已重新读入，请核对后再修改。", vbInformation);
            if (const std::optional<Row> stored = m_store.find(gConn, shown.id)) {
                showStored(*stored);
                return false;
            }
        } else {
            MsgBox(m_kind + "已被其他用户删除。", vbInformation);
        }
        dropLine(shown.id);
        return false;
    }

    void dropLine(qint64 id)
    {
        for (int i = 0; i < m_list->count(); ++i)
            if (lineId(m_list->item(i)) == id)
                delete m_list->takeItem(i);
        m_list->setCurrentItem(nullptr);
        showNew(Mode::Idle);
    }

    void remove()
    {
        const Row shown = m_editor.record();
        if (m_editor.mode() != Mode::Editing || MsgBox(deleteQuestion(shown), vbYesNo) != vbYes)
            return;
        try {
            if (!written(m_store.remove(gConn, shown)))
                return;
        } catch (const DbError& e) {
            reportDbError(e);
            return;
        }
        dropLine(shown.id);
    }

    QListWidget* m_list = nullptr;
    QWidget* m_firstBox = nullptr;
    Store m_store{};
    OpensOn m_opensOn = OpensOn::First;
    QString m_nothingChosen;
    QString m_kind;
};
