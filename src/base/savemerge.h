#pragma once
// What a save writes when the same item may be open in several windows.
//
// A window remembers, field by field, the value it showed for its item (or
// last stored). At a save it hands over, per field, that value, what its form
// holds now and what the item holds now, since another window may have
// stored a newer value meanwhile:
// - a field the writer did not change in this window gets what the item
//   holds now, a newer value from another window included;
// - a field the writer changed gets the form's value, except where another
//   window stored a different value for it meanwhile: then the writer is
//   asked, naming the item and the field, whether to replace it. No keeps
//   what the other window stored.
// After the save the window takes what it stored as what it showed, so a
// value changed, stored and changed back is a change again.
#include <QList>
#include <QString>

#include <functional>

class QWidget;

class SaveMerge
{
public:
    // `title` heads the question; `kind` and `name` name the item in it
    // ("contact", "Ann Lee").
    SaveMerge(QWidget *parent, const QString &title, const QString &kind, const QString &name);

    // The value a save stores for `field`: see above. `same` compares two values.
    template<class T, class Same = std::equal_to<T>>
    T pick(const QString &field, const T &shown, const T &form, const T &now, Same same = Same())
    {
        if (same(form, shown))
            return now;
        if (same(now, shown) || same(now, form) || replaces(field))
            return form;
        return now;
    }
    // Whether the writer changed `field` in this window (form differs from shown).
    template<class T, class Same = std::equal_to<T>>
    static bool changed(const T &shown, const T &form, Same same = Same())
    {
        return !same(form, shown);
    }

    // A form label as the question names its field: without the closing
    // colon or dots and the shortcut mark ("&Notes:" gives "Notes").
    static QString fieldName(const QString &label);

    // Whether a question was answered No: a field then keeps what another
    // window stored, and the form should show it.
    bool keptOthers() const { return m_keptOthers; }

    // Whether the writer wants the form's value for `field` over another
    // window's; asks once per field and save.
    bool replaces(const QString &field);

private:
    QWidget *m_parent;
    QString m_title;
    QString m_kind;
    QString m_name;
    QList<QString> m_asked;
    QList<bool> m_answers;
    bool m_keptOthers = false;
};

// One field of a record of values (a struct a window reads from its form and
// copies into its item): its name as the question shows it, how two records
// compare in it and how it is copied from one record into another.
template<class Values>
struct MergedField
{
    QString label;
    std::function<bool(const Values &, const Values &)> same;
    std::function<void(const Values &from, Values *to)> take;
};

// A field that is one member of the record.
template<class Values, class T>
MergedField<Values> mergedMember(const QString &label, T Values::*member)
{
    return {label, [member](const Values &a, const Values &b) { return a.*member == b.*member; },
            [member](const Values &from, Values *to) { to->*member = from.*member; }};
}

// The record a save stores: the item's values now, with every field that the
// form changed since `shown` taken from the form (asking where another window
// changed it too).
template<class Values>
Values mergeValues(SaveMerge &merge, const Values &shown, const Values &form, const Values &now,
                   const QList<MergedField<Values>> &fields)
{
    Values result = now;
    for (const MergedField<Values> &f : fields) {
        if (f.same(form, shown))
            continue;
        if (f.same(now, shown) || f.same(now, form) || merge.replaces(f.label))
            f.take(form, &result);
    }
    return result;
}
