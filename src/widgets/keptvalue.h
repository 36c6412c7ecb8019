#pragma once
#include "base/savemerge.h"

#include <QAbstractButton>
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

// A stored value shown in a field through what the field holds: a number as
// a line field's text, a code as a selector's current text, a flag as a
// check box's state, a choice the window holds until the save. The field
// may not give the stored value back (a number shown to six digits, a code
// that none of the selector's items names, two flags where the selector
// shows one), so until the writer changes what the field holds, the form
// gets back the stored value exactly as it was.
//
// As with KeptText: the same item may be open in another window that
// stores a newer value, so a save asks merged() what to store (the writer's
// value where they changed the field in this window, else what the item
// holds now), and after the save renew() makes what was stored the value
// the field stands for.
//
// `Value` is what the item stores, `Held` what the field holds; both
// compare with ==. The field is reached through the functions of Field.
template<class Value, class Held>
class KeptValue
{
public:
    struct Field
    {
        std::function<Held()> held;              // what the field holds now
        std::function<void(const Value &)> put;  // shows a stored value in the field
        std::function<Value(const Held &)> read; // what the writer put there, as a value
        // How a value reads in a save's question; a value MergeText reads
        // (a text, a flag, a number that is no id) needs none.
        std::function<QString(const Value &)> text = {};
    };

    // A keeper is usable once it has its field (a window that builds its
    // fields after its members gives it one by assignment).
    KeptValue() = default;
    explicit KeptValue(Field field)
        : m_field(std::move(field))
    {
    }

    // Shows the stored value in the field and remembers it and what the
    // field holds for it.
    void show(const Value &stored)
    {
        m_field.put(stored);
        m_stored = stored;
        m_held = m_field.held();
    }

    // The stored value while the field holds what show() or renew() left
    // there; what the writer put there otherwise.
    Value value() const
    {
        const Held held = m_field.held();
        return held == m_held ? m_stored : m_field.read(held);
    }
    // The stored value the field stands for: what show() or renew() was given.
    const Value &stored() const { return m_stored; }
    // Whether the field gives another value than it stands for: the writer
    // changed it (and did not change it back) since show() or renew().
    bool edited() const { return !(value() == m_stored); }

    // What a save stores for the field (`label`, as the question names it)
    // while the item holds `now`; see SaveMerge.
    Value merged(const Value &now, SaveMerge &merge, const QString &label) const
    {
        return merge.pick(label, m_stored, value(), now, std::equal_to<Value>(),
                          [this](const Value &v) { return textOf(v); });
    }

    // The field now stands for `stored` (what a save stored, or what the
    // item holds now). A field that gives that value back already is left
    // as it is, the writer's cursor and undo with it; otherwise it shows it
    // as show() does.
    void renew(const Value &stored)
    {
        if (!(value() == stored)) {
            show(stored);
            return;
        }
        m_stored = stored;
        m_held = m_field.held();
    }

private:
    QString textOf(const Value &value) const
    {
        if (m_field.text)
            return m_field.text(value);
        if constexpr (std::is_invocable_v<MergeText, const Value &>)
            return MergeText()(value);
        else
            return QString();
    }

    Field m_field;
    Value m_stored{};
    Held m_held{};
};

// A flag shown as a check box's state.
inline KeptValue<bool, bool> keptCheckState(QAbstractButton *box)
{
    return KeptValue<bool, bool>(
        {[box] { return box->isChecked(); }, [box](bool on) { box->setChecked(on); }, [](bool on) { return on; }});
}
