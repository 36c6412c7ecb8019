#pragma once
#include "records/rcpage.h"

#include <memory>

namespace Ui {
class RcFieldPage;
}

// The part every field page shares: a header naming the kind, the field's
// Name (its label, also the text of its item in the field tree) and its
// Description, and the parts of the one form a kind shows (the "Display in
// Timeline" box, the reference kind, the units). Finishing the Name
// (Return, or leaving the box) has the editor take the page at once, so the
// field's tree item takes the new name. A page shows what the editor holds
// for the field (TemplateValues); Name and Description are shown as given
// (the description as plain text, whatever it looks like) and come back as
// given until the writer changes them, and the parts the page does not show
// come back as given.
class RcFieldPage : public RcPage
{
    Q_OBJECT
public:
    ~RcFieldPage() override;

    void showValues(const TemplateValues &values);
    // What the page holds now.
    TemplateValues values() const;
    // The page stands for `stored` from now on: the boxes that give back
    // that text already keep the writer's cursor and undo, the others and
    // the kind's own parts show what was stored.
    void renewValues(const TemplateValues &stored);

    // Selects the whole Name and gives it the keyboard focus.
    void highlightTitleText();

public Q_SLOTS:
    void changeName();

protected:
    struct Shape
    {
        const char *title;
        QList<const char *> sentences;
        bool timeline;
        bool referenceKind;
        bool units;
    };
    RcFieldPage(WindowRcTemplate *window, const Shape &shape);

    // The kind's own parts: shown from, and read back into, the values.
    virtual void showOwnParts(const TemplateValues &values);
    virtual void readOwnParts(TemplateValues *values) const;

    std::unique_ptr<Ui::RcFieldPage> ui;
    WindowRcTemplate *m_window = nullptr;

private:
    bool m_showsTimeline = false;
    TemplateValues m_shown;
    KeptText m_name;
    KeptText m_description;
};

// A text field: name, description, "Display in Timeline".
class RcPageString : public RcFieldPage
{
    Q_OBJECT
public:
    explicit RcPageString(WindowRcTemplate *window);
};

// A date and time field: name and description; its date kind is kept as it is.
class RcPageDate : public RcFieldPage
{
    Q_OBJECT
public:
    explicit RcPageDate(WindowRcTemplate *window);
};

// A reference field: name, description and what it refers to ("Journal
// Entry", "Template Record", "Bookmark"). On a locked template (one with
// records) the reference kind cannot change: the records' values refer to
// items of that kind.
class RcPageReference : public RcFieldPage
{
    Q_OBJECT
public:
    explicit RcPageReference(WindowRcTemplate *window);
    void initializeContent();

public Q_SLOTS:
    void changedReferenceType(const QString &newChoice);

protected:
    void showOwnParts(const TemplateValues &values) override;
    void readOwnParts(TemplateValues *values) const override;

private:
    int m_shownChoice = -1; // the kind's item as shown
};

// A number field: name, description, "Display in Timeline", and the unit
// set and default unit its values are measured in, chosen in the units
// dialog (not on a locked template). The page shows their names.
class RcPageNumber : public RcFieldPage
{
    Q_OBJECT
public:
    explicit RcPageNumber(WindowRcTemplate *window);
    int unitSetId() const { return m_unitSetId; }
    int defaultUnitId() const { return m_defaultUnitId; }

public Q_SLOTS:
    // Lets the writer pick a unit set and a default unit. A set chosen without
    // a unit leaves the field without a default unit: a unit of another set
    // would not measure its values.
    void selectUnits();

protected:
    void showOwnParts(const TemplateValues &values) override;
    void readOwnParts(TemplateValues *values) const override;

private:
    void showUnits();

    int m_defaultUnitId = -1;
    int m_unitSetId = -1;
};
