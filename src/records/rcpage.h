#pragma once
#include "records/templatevalues.h"
#include "widgets/kepttext.h"

#include <QWidget>

#include <memory>

class WindowRcTemplate;
namespace Ui {
class RcPageGeneral;
}

// A page of the template editor's page stack. A page shows what the editor
// holds for one template or field (TemplateValues) and gives back what its
// controls hold when the editor asks; it changes no object of the cache and
// never writes to the database: the editor does so when it saves.
class RcPage : public QWidget
{
    Q_OBJECT
public:
    explicit RcPage(QWidget *parent);

protected:
    void createContextMenu();
};

// The template's own page: its name and description, and a notice saying
// whether its fields are locked (it has records). Both are shown as given
// (the description as plain text, whatever it looks like) and come back as
// given until the writer changes them.
class RcPageGeneral : public RcPage
{
    Q_OBJECT
public:
    explicit RcPageGeneral(WindowRcTemplate *window);
    ~RcPageGeneral() override;

    void showValues(const TemplateValues &values);
    // The name and description as the boxes hold them.
    TemplateValues values() const;
    // The boxes stand for `stored` from now on; a box that gives that text
    // back already keeps the writer's cursor and undo.
    void renewValues(const TemplateValues &stored);

private:
    void initializeLayout();

    std::unique_ptr<Ui::RcPageGeneral> ui;
    KeptText m_name;
    KeptText m_description;
    TemplateValues m_shown;
    WindowRcTemplate *m_window = nullptr;
};
