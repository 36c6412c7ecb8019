#pragma once
#include "base/savemerge.h"

#include <QList>
#include <QString>

#include <functional>

class RcMetaComponent;
class RcTemplate;

// What the template editor's pages edit of a template (its name and
// description) or of one field (its name, description, "Display in
// Timeline", reference kind, unit set and default unit). The editor holds
// these for each item it showed, as shown and as its pages hold them now,
// and puts them into the cached template and fields only when it saves,
// merged with what those hold then (SaveMerge): a part the writer did not
// change keeps what another window stored meanwhile.
struct TemplateValues
{
    QString name;
    QString description;
    bool timeline = false;
    int referenceKind = 0;
    int unitSet = -1;
    int defaultUnit = -1;

    bool operator==(const TemplateValues &other) const;
    bool operator!=(const TemplateValues &other) const { return !(*this == other); }

    // What the template or the field holds now.
    static TemplateValues of(const RcTemplate *tmpl);
    static TemplateValues of(const RcMetaComponent *field);
    // Puts the values into the template's name and description, or into
    // the field (the parts its kind has), each only where it differs, so a
    // stored code text the program cannot read stays as stored.
    void applyTo(RcTemplate *tmpl) const;
    void applyTo(RcMetaComponent *field) const;

    // The parts a save merges one by one, named as the page labels them:
    // of the template, and of a field of the kind.
    static QList<MergedField<TemplateValues>> templateParts();
    static QList<MergedField<TemplateValues>> fieldParts(int kind);
};

// How to put the field back exactly as it is now (every setting, stored
// code texts included), for a save that fails.
std::function<void()> restorerOf(RcMetaComponent *field);
