#pragma once
// The editor skeleton: the one state member of an editor window. It holds what the window is
// doing (its mode) and the typed record it shows, the field-binding table that shows that
// record and reads it back, and calls the window's updateActions() after every change, so that
// one function alone decides every control's enabled/visible state and caption:
//
//     enum class Mode { Idle, Editing, Adding };
//     RecordEditor<Mode, Category> m_editor;            // the window's state, nothing else
//
//     // constructor: the table, then the actions
//     m_editor.fields().bind(codeBox, &Category::code, {...}).bind(nameBox, &Category::name, {...});
//     m_editor.onChange([this] { updateActions(); });
//
//     void updateActions() {                                 // reads the state, sets the controls
//         addButton->setText(m_editor.mode() == Mode::Adding ? "取消添加" : "添加");
//         deleteButton->setEnabled(m_editor.mode() == Mode::Editing);
//     }
//     void listClicked()  { m_editor.show(Mode::Editing, Store::category(gConn, id)); }
//     void addClicked()   { m_editor.showNew(Mode::Adding); }
//     void saveClicked()  {
//         if (!m_editor.accept()) return;                    // required, numbers, column sizes
//         Category c = m_editor.edited();                    // the shown record, as edited
//         ... write c through the store ...; m_editor.show(Mode::Editing, c);
//     }
//
// Handlers act on m_editor.record() (the record shown), never on a list's current line, a
// widget's Tag or a caption: a keyboard move in a list changes nothing until the window shows
// another record.
#include "widgets/field_bindings.h"
#include "widgets/picker_panel.h"
#include <functional>

template <class Mode, class Record>
class RecordEditor {
public:
    explicit RecordEditor(Mode initial = Mode{}) : m_mode(initial) {}

    FieldBindings<Record>& fields() { return m_fields; }
    const FieldBindings<Record>& fields() const { return m_fields; }
    // The window's updateActions(), run after every change of state.
    void onChange(std::function<void()> updateActions) { m_update = std::move(updateActions); }

    Mode mode() const { return m_mode; }
    const Record& record() const { return m_record; }

    // Shows a record: the fields load it and the state holds it. A picker open in the window was
    // opened for the record shown before, from its box or its row: it goes, never to write into
    // this one.
    void show(Mode mode, const Record& r)
    {
        putAwayPickersOf(m_fields.firstWidget());
        m_fields.load(r);
        setState(mode, r);
    }
    // Empty fields for a record not yet stored (`r`: what it starts from, shown).
    void showNew(Mode mode, const Record& r = Record{})
    {
        putAwayPickersOf(m_fields.firstWidget());
        m_fields.clear();
        m_fields.load(r);
        setState(mode, r);
    }
    // The state changes; the fields keep what they show.
    void setState(Mode mode, const Record& r)
    {
        m_mode = mode;
        m_record = r;
        m_held = r;
        m_fields.noteShown(r);
        changed();
    }
    // A picker filled fields of the shown record: a pick is an edit. The record as read stays
    // what record() gives (what a save compares with the stored row); held() and edited() carry
    // the picked values until the next show() or setState().
    void pick(const std::function<void(Record&)>& change)
    {
        change(m_held);
        changed();
    }
    // The shown record with what was picked for it, before what is typed.
    const Record& held() const { return m_held; }
    void setMode(Mode mode)
    {
        m_mode = mode;
        changed();
    }
    // The shown record with what the fields now hold read into it.
    Record edited() const { return m_fields.read(m_held); }
    // The fields' refusal told, the focus on its field; true when the fields may be saved.
    bool accept() const { return m_fields.accept(); }
    // Runs updateActions() again (after something outside the state, e.g. a list emptied).
    void changed() const
    {
        if (m_update)
            m_update();
    }

private:
    Mode m_mode;
    Record m_record{};
    Record m_held{};
    FieldBindings<Record> m_fields;
    std::function<void()> m_update;
};
