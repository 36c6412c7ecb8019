#pragma once
#include <QHash>
#include <QList>
#include <QString>

// Ties the values of a record read from an exchange file to the fields of one
// kind of a template, their labels being the only tie: the n-th value of the
// record with a label belongs to the n-th field of the kind with exactly that
// label (case included, in list order), so fields that share a label each
// keep their own value. The reader checks a file and the store files it
// through this one rule. Holds the fields by pointer: they must outlive it.
template<class M>
class RcLabelTie
{
public:
    explicit RcLabelTie(const QList<M *> &fields)
    {
        for (M *field : fields) {
            if (field)
                m_fields[field->getLabel()].append(field);
        }
    }

    // Starts the next record: its values take the fields from the first again.
    void nextRecord() { m_taken.clear(); }

    // The field the record's next value with this label belongs to; null when
    // no further field of the kind carries the label (the value is still
    // counted, so a later one with the label finds none either).
    M *take(const QString &label)
    {
        const qsizetype rank = m_taken[label]++;
        const auto fields = m_fields.constFind(label);
        return fields != m_fields.cend() && rank < fields->size() ? fields->at(rank) : nullptr;
    }

    // How many fields of the kind carry the label.
    qsizetype fieldsLabelled(const QString &label) const { return m_fields.value(label).size(); }

private:
    QHash<QString, QList<M *>> m_fields;
    QHash<QString, qsizetype> m_taken;
};
