#pragma once
#include "records/rcpage.h"

#include <memory>

class RcMetaComponent;
class RcMetaDate;
class RcMetaNumber;
class RcMetaReference;
class RcMetaString;
namespace Ui {
class RcFieldPage;
}

// The part every field page shares: a header naming the kind, the field's
// Name (its label, also the text of its item in the field tree) and its
// Description, and the parts of the one form a kind shows (the "Display in
// Timeline" box, the reference kind, the units). Finishing the Name
// (Return, or leaving the box) has the editor save the page at once, so the
// field's tree item takes the new name. Name and Description are shown as
// stored (the description as plain text, whatever it looks like) and come
// back as stored until the writer changes them.
class RcFieldPage : public RcPage
{
    Q_OBJECT
public:
    ~RcFieldPage() override;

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

    void loadCommon(const RcMetaComponent *field);
    // Label and description, each only where it differs.
    void saveCommon(RcMetaComponent *field);
    void saveTimeline(RcMetaComponent *field);

    std::unique_ptr<Ui::RcFieldPage> ui;
    WindowRcTemplate *m_window = nullptr;

private:
    KeptText m_name;
    KeptText m_description;
};

// A text field: name, description, "Display in Timeline".
class RcPageString : public RcFieldPage
{
    Q_OBJECT
public:
    explicit RcPageString(WindowRcTemplate *window);
    void loadPageValues(RcMetaString *field);
    RcMetaString *saveValues();

private:
    RcMetaString *m_field = nullptr;
};

// A date and time field: name and description; its date kind is kept as it is.
class RcPageDate : public RcFieldPage
{
    Q_OBJECT
public:
    explicit RcPageDate(WindowRcTemplate *window);
    void loadPageValues(RcMetaDate *field);
    RcMetaDate *saveValues();

private:
    RcMetaDate *m_field = nullptr;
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
    void loadPageValues(RcMetaReference *field);
    RcMetaReference *saveValues();
    void initializeContent();

public Q_SLOTS:
    void changedReferenceType(const QString &newChoice);

private:
    RcMetaReference *m_field = nullptr;
};

// A number field: name, description, "Display in Timeline", and the unit
// set and default unit its values are measured in, chosen in the units
// dialog (not on a locked template). The page shows their names; the field
// takes the ids when the page is saved.
class RcPageNumber : public RcFieldPage
{
    Q_OBJECT
public:
    explicit RcPageNumber(WindowRcTemplate *window);
    void loadPageValues(RcMetaNumber *field);
    RcMetaNumber *saveValues();
    int unitSetId() const { return m_unitSetId; }
    int defaultUnitId() const { return m_defaultUnitId; }

public Q_SLOTS:
    // Lets the writer pick a unit set and a default unit. A set chosen without
    // a unit leaves the field without a default unit: a unit of another set
    // would not measure its values.
    void selectUnits();

private:
    void showUnits();

    int m_defaultUnitId = -1;
    int m_unitSetId = -1;
    RcMetaNumber *m_field = nullptr;
};
