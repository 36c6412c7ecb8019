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
//   asked, naming the item, the field and the two values, whether to replace
//   it. No keeps what the other window stored.
// After the save the window takes what it stored as what it showed, so a
// value changed, stored and changed back is a change again.
//
// Fields that make one value together (a number and its unit) are merged as
// one field: a change to either part is a change to the value, and the
// answer keeps or replaces the whole value, never a part of each.
//
// Every window names the item in the question as it shows it: the name (a
// contact's full name) the window showed for it or last stored.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// How a value reads in the question: a text as written ("(empty)" for
// none), a flag as "checked" or "not checked", a date as the windows show
// it, a number as typed. An id or a list of items has no text of its own:
// whoever merges one hands the names (see SaveMerge::pick, MergedField).
struct MergeText
{
    static QString of(const QString &text);
    static QString of(const QStringList &texts);
    static QString of(bool on);
    static QString of(int number);
    static QString of(double number);
    static QString of(const QDate &date);
    static QString of(const QDateTime &dateTime);

    template<class T>
    auto operator()(const T &value) const -> decltype(of(value))
    {
        return of(value);
    }
};

class SaveMerge
{
public:
    // `title` heads the question; `kind` and `name` name the item in it
    // ("contact", "Ann Lee").
    SaveMerge(QWidget *parent, const QString &title, const QString &kind, const QString &name);

    // The value a save stores for `field`: see above. `same` compares two
    // values, `text` gives how one reads in the question.
    template<class T, class Same = std::equal_to<T>, class Text = MergeText>
    T pick(const QString &field, const T &shown, const T &form, const T &now, Same same = Same(), Text text = Text())
    {
        if (same(form, shown))
            return now;
        if (same(now, shown) || same(now, form) || replaces(field, text(now), text(form)))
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

    // Whether the writer wants the form's value for `field` (reading
    // `held`) over what another window stored (reading `stored`); asks once
    // per field and save.
    bool replaces(const QString &field, const QString &stored, const QString &held);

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
// compare in it, how it is copied from one record into another and how its
// value reads in the question. A field may span several members that make
// one value (a number and its unit).
template<class Values>
struct MergedField
{
    QString label;
    std::function<bool(const Values &, const Values &)> same;
    std::function<void(const Values &from, Values *to)> take;
    std::function<QString(const Values &)> text;
};

// A field that is one member of the record.
template<class Values, class T>
MergedField<Values> mergedMember(const QString &label, T Values::*member)
{
    return {label, [member](const Values &a, const Values &b) { return a.*member == b.*member; },
            [member](const Values &from, Values *to) { to->*member = from.*member; },
            [member](const Values &v) { return MergeText()(v.*member); }};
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
        if (f.same(now, shown) || f.same(now, form)
            || merge.replaces(f.label, f.text ? f.text(now) : QString(), f.text ? f.text(form) : QString()))
            f.take(form, &result);
    }
    return result;
}
