#pragma once
#include "widgets/kepttext.h"

#include <QWidget>

#include <memory>

class RcTemplate;
class WindowRcTemplate;
namespace Ui {
class RcPageGeneral;
}

// A page of the template editor's page stack. A page shows one template or
// field object of the cache and copies its controls back into the object
// only when the editor asks (saveValues); it never writes to the database.
// A save that assigned something is remembered until the editor takes it
// (takeChanged), so that the editor knows the template was modified.
class RcPage : public QWidget
{
    Q_OBJECT
public:
    explicit RcPage(QWidget *parent);

    // Whether a save since the last call assigned a value.
    bool takeChanged()
    {
        const bool changed = m_changed;
        m_changed = false;
        return changed;
    }

protected:
    void createContextMenu();
    void noteChange() { m_changed = true; }

private:
    bool m_changed = false;
};

// The template's own page: its name and description, and a notice saying
// whether its fields are locked (it has records). Both are shown as stored
// (the description as plain text, whatever it looks like) and come back as
// stored until the writer changes them.
class RcPageGeneral : public RcPage
{
    Q_OBJECT
public:
    explicit RcPageGeneral(WindowRcTemplate *window);
    ~RcPageGeneral() override;

    // A null template keeps what the page shows.
    void loadValues(RcTemplate *tmpl);
    // Copies the boxes into the template, each only where it differs.
    void saveValues();

private:
    void initializeLayout();

    std::unique_ptr<Ui::RcPageGeneral> ui;
    KeptText m_name;
    KeptText m_description;
    RcTemplate *m_template = nullptr;
    WindowRcTemplate *m_window = nullptr;
};
