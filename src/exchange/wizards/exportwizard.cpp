/*
 * Builds and runs a step-by-step export of prompts, to-dos, bookmarks or record templates to an
 * XML file. A static table entry per kind holds the page order, the texts, the functions that fill
 * the choices and the function that writes, so one set of page builders serves them all. The
 * constructor builds the pages in table order, and their leave handlers (or, for a template, the
 * pick itself) store the choices in m_state, which later pages read for their summaries. Entering
 * the last page starts the export: it first checks that the chosen items still exist, then hands
 * m_state to the writer and shows the outcome.
 */
#include "exchange/wizards/exportwizard.h"

#include "base/datafoldertarget.h"
#include "base/exporttarget.h"
#include "base/seams.h"
#include "base/tracelog.h"
#include "exchange/promptxmlwriter.h"
#include "exchange/recordxmlwriter.h"
#include "exchange/todoxmlwriter.h"
#include "exchange/wizards/wizardprogress.h"
#include "exchange/wizards/wizardstep.h"
#include "widgets/storingpage.h"
#include "exchange/wizards/wizardtexts.h"
#include "exchange/xbelwriter.h"
#include "journals/windowlinks.h"
#include "model/kvcollectionbookmark.h"
#include "model/kvlibrarybookmark.h"
#include "model/kvlibraryprompt.h"
#include "model/kvtodoproject.h"
#include "model/rctemplate.h"
#include "model/rctemplatefolder.h"
#include "storage/kvdbbuffer.h"
#include "ui_choiceform.h"
#include "ui_exportfileform.h"
#include "ui_introform.h"
#include "ui_pickform.h"
#include "ui_resultform.h"

#include <QDir>

namespace ExportWizardParts {
// What a write function hands back to runExport(). A negative count means that no file was
// written, and the status then supplies the cause; zero is a successful export of nothing.
struct Written
{
    int count;
    ExchangeStatus status;
};

// One item of a list or combo box: its name and its id.
struct NamedId
{
    QString name;
    // Also the key by which choices are found again after a refill, since two items may share a
    // name. -1 is no real id: the to-do list uses it for its entry without a project.
    int id;
};
} // namespace ExportWizardParts

using ExportWizardParts::NamedId;
using ExportWizardParts::Written;

namespace {
using Step = WizardExport::Step;
using State = WizardExport::State;

// Reads the buffer anew on each call, so a caller sees the libraries as they are at that moment
// and not as they were when the wizard opened.
QList<NamedId> promptLibraries()
{
    QList<NamedId> items;
    for (KvLibraryPrompt *library : gpBuf->getAllPromptLibraries())
        items.append({library->getName(), library->getId()});
    return items;
}

QList<NamedId> bookmarkLibraries()
{
    QList<NamedId> items;
    for (KvLibraryBookmark *library : gpBuf->getAllBookmarkLibraries())
        items.append({library->getName(), library->getId()});
    return items;
}

// An id that names no library gives an empty list, and null entries among the collections are
// skipped. With an empty list the part page can only be completed by choosing the whole library.
QList<NamedId> bookmarkCollections(int libraryId)
{
    QList<NamedId> items;
    if (KvLibraryBookmark *library = gpBuf->getBookmarkLibrary(libraryId)) {
        for (KvCollectionBookmark *collection : *library->getCollections())
            if (collection)
                items.append({collection->getName(), collection->getId()});
    }
    return items;
}

// "No Project Affiliation" (the to-dos outside every project) first, then
// every project, nested ones too, by ascending id.
QList<NamedId> todoProjects(int)
{
    // The id -1 is shared with "whole" in m_state.itemId, so code that reads the id must look at
    // the whole flag first to tell the two apart.
    QList<NamedId> items{{QCoreApplication::translate("WizardExport", "No Project Affiliation"), -1}};
    for (KvTodoProject *project : gpBuf->getAllTodoProjects())
        items.append({project->getName(), project->getId()});
    return items;
}

// Finds the present name of an id by running the fill function again. The result is empty when
// there is no fill function, as for to-dos, or when the item is no longer in the list.
QString listName(QList<NamedId> (*fill)(), int id)
{
    if (fill)
        for (const NamedId &item : fill())
            if (item.id == id)
                return item.name;
    return {};
}
} // namespace

// What differs between the export wizards.
struct WizardExport::Member
{
    // The entries in member() are initialised by position, so a field added or moved here must be
    // added or moved in all four of them. The texts are stored untranslated and go through ::tr()
    // where they are shown.
    const char *title;
    const char *helpTitle;
    const char *introTitle;
    const char *intro;
    // The order of the pages. A step's position here becomes its page id, so steps {Intro, Part,
    // File, ...} give Part the id 1.
    std::vector<Step> steps;
    // This and the next two texts may be null only for a kind whose steps leave out List, as with
    // to-dos.
    const char *listTitle;
    const char *listInstruction;
    const char *listCaption;
    // Null for to-dos, which have no list page, and for records, which pick their template in a
    // chooser. buildPart() also reads it: null means that the constructor's argument is meant for
    // the part page.
    QList<NamedId> (*fillList)();
    const char *partLabel;
    const char *wholeText;
    const char *oneText;
    // Gets the id chosen on the list page, so that bookmarks can offer the collections of that
    // library. Null for the kinds without a Part step.
    QList<NamedId> (*fillPart)(int listId);
    const char *fileInstruction;
    const char *defaultFile;
    // Must never be null, because the feedback page tests its first character to see whether it is
    // empty.
    const char *listHeading; // the feedback line naming the list choice; none when empty
    const char *noun;        // what the count counts
    const char *nounOne;     // the same, for a count of 1
    // Reads the choices from the state, writes the file at state.path and reports progress through
    // the callback. It runs synchronously inside runExport().
    Written (*write)(const State &state, const ExchangeProgress &progress);
    // Help texts by step; the frame's own for the others.
    std::vector<std::pair<Step, const char *>> help;
};

namespace {
// Only marked for translation here; the lookup happens when the constructor passes the text to
// ::tr(). The same holds for the marked texts in member().
const char CHOOSE_FILE_HELP[] =
    QT_TRANSLATE_NOOP("WizardExport", "Choose the file and location you wish to use for exporting the file.");
const char CHECK_HELP[] =
    QT_TRANSLATE_NOOP("WizardExport", "Check to make sure that what was exported meet your expectations.");

// The count is taken first and the status afterwards, because the status is that of the write that
// has just run. The other write functions keep the same order.
Written writePrompts(const State &state, const ExchangeProgress &progress)
{
    PromptXmlWriter writer(*gpBuf);
    writer.setProgress(progress);
    const int count = writer.write(state.path, state.listId, -1, QString());
    return {count, writer.status()};
}

Written writeBookmarks(const State &state, const ExchangeProgress &progress)
{
    XbelWriter writer(*gpBuf);
    writer.setProgress(progress);
    // -1 stands for all collections of the library; otherwise only the chosen one is passed on.
    const int count = writer.write(state.path, state.listId, state.whole ? -1 : state.itemId);
    return {count, writer.status()};
}

// Tests the whole flag before the id, because both "all" and "no project" arrive with itemId -1.
// Whole with -1 gives AllTodos, not whole with -1 gives WithoutProject, and not whole with 7 gives
// project 7.
Written writeTodos(const State &state, const ExchangeProgress &progress)
{
    TodoXmlWriter writer(*gpBuf);
    writer.setProgress(progress);
    // The "No Project Affiliation" entry carries -1: the to-dos of no project.
    const int project =
        state.whole ? TodoXmlWriter::AllTodos : (state.itemId < 0 ? TodoXmlWriter::WithoutProject : state.itemId);
    const int count = writer.write(state.path, project, QString());
    return {count, writer.status()};
}

Written writeRecords(const State &state, const ExchangeProgress &progress)
{
    RecordXmlWriter writer(*gpBuf);
    writer.setProgress(progress);
    // listId is the template's id here, and withRecords comes from the options page.
    const int count = writer.write(state.path, state.listId, state.withRecords, QString());
    return {count, writer.status()};
}

// The entries are function-local statics, so the returned reference stays valid for the rest of
// the program and can be held by a wizard. They are set up together on the first call, whichever
// kind is asked for.
const WizardExport::Member &member(WizardExport::Kind kind)
{
    using M = WizardExport::Member;
    static const M prompts{
        QT_TRANSLATE_NOOP("WizardExport", "Export Prompts Wizard"),
        QT_TRANSLATE_NOOP("WizardExport", "Prompt Export Help"),
        QT_TRANSLATE_NOOP("WizardExport", "Introduction to Exporting Prompts"),
        QT_TRANSLATE_NOOP("WizardExport",
                          "<p>With this wizard you can export prompts to an external file.</p> <p>All of the prompts "
                          "from a selected library will be exported in an XML file that can then be imported into "
                          "this journal software at another time. For more detailed information, please consult the "
                          "Help file </p>"),
        {Step::Intro, Step::List, Step::File, Step::Feedback, Step::Conclusion},
        QT_TRANSLATE_NOOP("WizardExport", "Choose Which Library to Use for Export"),
        QT_TRANSLATE_NOOP("WizardExport",
                          "<p>Please select the prompt library from which you wish to export prompts.</p>"),
        QT_TRANSLATE_NOOP("WizardExport", "<p>List of Prompt Libraries: </p>"),
        promptLibraries,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        QT_TRANSLATE_NOOP("WizardExport",
                          "<p>Please choose a folder and filename to use for exporting the prompts.</p>"),
        "Prompts.xml",
        QT_TRANSLATE_NOOP("WizardExport", "Prompt Library"),
        QT_TRANSLATE_NOOP("WizardExport", "prompts"),
        QT_TRANSLATE_NOOP("WizardExport", "prompt"),
        writePrompts,
        {{Step::Intro,
          QT_TRANSLATE_NOOP("WizardExport",
                            "<p>What you see when you open the Prompt Manager is all of the prompts in a given prompt "
                            "library. Each prompt library is composed of one or more prompt collections. </p><p>With "
                            "this Export Wizard you export all of the prompts in the library you choose.</p>")},
         {Step::File, CHOOSE_FILE_HELP},
         {Step::Conclusion, CHECK_HELP}}};
    // Has no List step, so the four list fields are null and listId plays no part. What to export
    // is settled on the part page alone.
    static const M todos{
        QT_TRANSLATE_NOOP("WizardExport", "Export To-Dos"),
        QT_TRANSLATE_NOOP("WizardExport", "To-Do Export Help"),
        QT_TRANSLATE_NOOP("WizardExport", "Introduction to Exporting To-Do Items"),
        QT_TRANSLATE_NOOP("WizardExport",
                          "<p>With this wizard you can export To-Dos to an external file.</p> <p>All of the To-Dos "
                          "will be exported in an XML file that can then be imported into this journal software at "
                          "another time. For more detailed information, please consult the Help file </p>"),
        {Step::Intro, Step::Part, Step::File, Step::Feedback, Step::Conclusion},
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        QT_TRANSLATE_NOOP("WizardExport",
                          "With this wizard you can export To-Dos to an external file. You can export either all of "
                          "the To-Dos or you can export the To-Dos for a given project or items that are not "
                          "associated with any project.<br>"),
        QT_TRANSLATE_NOOP("WizardExport", "Export all of the To-Do items"),
        QT_TRANSLATE_NOOP("WizardExport", "Export To-Do items by project"),
        todoProjects,
        QT_TRANSLATE_NOOP("WizardExport",
                          "<p>Please choose a folder and filename to use for exporting the To-Do items.</p>"),
        "Todos.xml",
        "",
        QT_TRANSLATE_NOOP("WizardExport", "To-Do items"),
        QT_TRANSLATE_NOOP("WizardExport", "To-Do item"),
        writeTodos,
        {{Step::Intro,
          QT_TRANSLATE_NOOP("WizardExport", "You can export all of your to-do items, or those of one project with the "
                                            "projects below it.")},
         {Step::Part, CHOOSE_FILE_HELP},
         {Step::File, CHOOSE_FILE_HELP},
         {Step::Conclusion, CHECK_HELP}}};
    // The only kind with both a List and a Part step. The part page comes later because its
    // collections depend on the library chosen before it.
    static const M bookmarks{
        QT_TRANSLATE_NOOP("WizardExport", "Export Bookmarks Wizard"),
        QT_TRANSLATE_NOOP("WizardExport", "Bookmark Export Help"),
        QT_TRANSLATE_NOOP("WizardExport", "Export Bookmarks"),
        QT_TRANSLATE_NOOP("WizardExport",
                          "<p>With this wizard you can export bookmarks to an external file.</p> <p>You can choose "
                          "which bookmark library to use. Then you can choose whether to export all of the bookmarks "
                          "from the library or the bookmarks from only one collection in the library. </p><p>These "
                          "bookmarks will be exported in an XML file that can then be imported into Vellumo by "
                          "another user of Vellumo or the XML file can be merged into another Vellumo bookmark "
                          "library. </p>For more detailed information, please consult the Help file </p>"),
        {Step::Intro, Step::List, Step::Part, Step::File, Step::Feedback, Step::Conclusion},
        QT_TRANSLATE_NOOP("WizardExport", "Choose Which Library to Use for Export"),
        QT_TRANSLATE_NOOP("WizardExport",
                          "<p>Please select the bookmark library from which you wish to export bookmarks.</p>"),
        QT_TRANSLATE_NOOP("WizardExport", "<p>List of bookmark Libraries: </p>"),
        bookmarkLibraries,
        QT_TRANSLATE_NOOP("WizardExport",
                          "With this wizard you can export bookmarks to an external file. You can export either the "
                          "entire library of bookmarks or you can export a given collection of bookmarks.<br>"),
        QT_TRANSLATE_NOOP("WizardExport", "Export the entire bookmark library"),
        QT_TRANSLATE_NOOP("WizardExport", "Export only one collection in the library"),
        bookmarkCollections,
        QT_TRANSLATE_NOOP("WizardExport",
                          "<p>Now choose a folder and filename to use for exporting the bookmarks.</p>"),
        "Bookmarks.xml",
        QT_TRANSLATE_NOOP("WizardExport", "Bookmark Library"),
        QT_TRANSLATE_NOOP("WizardExport", "bookmarks"),
        QT_TRANSLATE_NOOP("WizardExport", "bookmark"),
        writeBookmarks,
        {{Step::Intro,
          QT_TRANSLATE_NOOP("WizardExport",
                            "<p>What you see when you open the Bookmark Manager is all of the bookmarks in a given "
                            "bookmark library. Each bookmark library is composed of one or more bookmark collections. "
                            "</p><p>With this Export Wizard you can export either all of the bookmarks in the library, "
                            "or you can export bookmarks from just one of the collections in the library. </p>")},
         {Step::Part, CHOOSE_FILE_HELP},
         {Step::File, CHOOSE_FILE_HELP},
         {Step::Conclusion, CHECK_HELP}}};
    // Options stands after File here, so the file page is shown before it is known whether the
    // records go along. fileSummary() therefore names just the template for this kind.
    static const M records{
        QT_TRANSLATE_NOOP("WizardExport", "Export Records and Templates"),
        QT_TRANSLATE_NOOP("WizardExport", "Record and Template Export Help"),
        QT_TRANSLATE_NOOP("WizardExport", "Export Record Templates and Records"),
        QT_TRANSLATE_NOOP("WizardExport",
                          "<p>With this wizard you can export a record template and its associated records to an "
                          "external file.</p> <p>For more detailed information, please consult the helpfile or "
                          "website. </p>"),
        {Step::Intro, Step::List, Step::File, Step::Options, Step::Feedback, Step::Conclusion},
        QT_TRANSLATE_NOOP("WizardExport", "Export from a Template"),
        QT_TRANSLATE_NOOP("WizardExport",
                          "<p>You are exporting from a TEMPLATE. Please select the template that you would like to "
                          "export from by clicking the button below. </p>"),
        QT_TRANSLATE_NOOP("WizardExport", "Template Name:"),
        nullptr, // chosen in the record layer's template chooser
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        QT_TRANSLATE_NOOP("WizardExport",
                          "<p>Please choose a folder and filename to use for exporting the template.</p>"),
        "Records.xml",
        "", // the feedback names the template in its "What to Export" line
        QT_TRANSLATE_NOOP("WizardExport", "records"),
        QT_TRANSLATE_NOOP("WizardExport", "record"),
        writeRecords,
        {{Step::Intro,
          QT_TRANSLATE_NOOP("WizardExport", "This wizard writes one record template, with or without its records, to "
                                            "an XML file that can be imported into another journal.")},
         {Step::File, CHOOSE_FILE_HELP},
         {Step::Conclusion, CHECK_HELP}}};
    // Records leaves the switch by break and is returned below it, which gives the function a
    // return on every path without a default label. A new kind needs its own case here, or it
    // would be treated as records.
    switch (kind) {
    case WizardExport::Kind::Prompts:
        return prompts;
    case WizardExport::Kind::Todos:
        return todos;
    case WizardExport::Kind::Bookmarks:
        return bookmarks;
    case WizardExport::Kind::Records:
        break;
    }
    return records;
}

// Translates the table's texts, using the same context name under which they were marked; with
// another context the lookup would miss them. The class's methods must write ::tr to reach it,
// because the inherited tr hides it.
QString tr(const char *text)
{
    return QCoreApplication::translate("WizardExport", text);
}

// Replaces the rows and keeps each id under Qt::UserRole, where the list page reads it back.
// Creating a row with the list as its parent appends it and gives the list ownership.
void fill(QListWidget *list, const QList<NamedId> &items)
{
    list->clear();
    for (const NamedId &item : items) {
        auto *row = new QListWidgetItem(item.name, list);
        row->setData(Qt::UserRole, item.id);
    }
}

// The id is stored as the entry's data, which currentData() and findData() use. On a combo box
// that was just cleared, Qt makes the first entry current as soon as it is added.
void fill(QComboBox *combo, const QList<NamedId> &items)
{
    combo->clear();
    for (const NamedId &item : items)
        combo->addItem(item.name, item.id);
}
} // namespace

// The base class is initialised before the members, so its titles come from member(kind) directly
// and not from m_member. The argument is the id of an item to offer at first: a library, a
// template or, for to-dos, a project.
WizardExport::WizardExport(Kind kind, QWidget *parent, const QVariant &argument)
    : WizardFrame(parent, ::tr(member(kind).title), ::tr(member(kind).helpTitle))
    , m_kind(kind)
    , m_member(member(kind))
{
    // Each builder ends in add(), which numbers the pages in the order of the calls. Following the
    // table's order here is what makes the page ids match the table.
    for (Step step : m_member.steps) {
        switch (step) {
        case Step::Intro:
            buildIntro();
            break;
        case Step::List:
            buildList(argument);
            break;
        case Step::Part:
            buildPart(argument);
            break;
        case Step::File:
            buildFile();
            break;
        case Step::Options:
            buildOptions();
            break;
        case Step::Feedback:
            buildFeedback();
            break;
        case Step::Conclusion:
            buildConclusion();
            break;
        }
    }
    // All five choices are registered whatever the kind; a run fills only those that belong to its
    // own kind. The wizard keeps pointers to its own members, so they live as long as it does.
    for (const HeldChoice *choice : std::initializer_list<const HeldChoice *>{
             &m_promptLibrary, &m_bookmarkLibrary, &m_template, &m_bookmarkCollection, &m_project})
        holdChoice(choice);
    setStartId(0);
    // Must come after the pages are built, because pageId() searches m_steps, which add() fills.
    for (const auto &[step, text] : m_member.help)
        setHelpText(pageId(step), ::tr(text));
}

// Defined here, where the headers of the forms are included: deleting a form through a unique_ptr
// needs its complete type.
WizardExport::~WizardExport() = default;

// The index in m_steps is the page id, so the search gives the id itself. A step that this kind
// doesn't have gives -1.
int WizardExport::pageId(Step step) const
{
    for (size_t i = 0; i < m_steps.size(); ++i)
        if (m_steps[i] == step)
            return int(i);
    return -1;
}

// Expects to be called once for each entry of the table's steps, in that order. The size of
// m_steps before the push is the new id, which keeps m_steps, the page ids and the table in line.
void WizardExport::add(Step step, WizardStep *page)
{
    const int id = int(m_steps.size());
    m_steps.push_back(step);
    // A page that set its own successor before this call keeps it. Otherwise the next id follows
    // until the table ends: with five steps, page 3 leads to 4 and page 4 to -1, which means no
    // further page. The total comes from the table because m_steps is still growing.
    if (!page->next)
        page->next = [this, id] { return id + 1 < int(m_member.steps.size()) ? id + 1 : -1; };
    setPage(id, page);
}

void WizardExport::buildIntro()
{
    auto &ui = m_introForms.emplace_back(std::make_unique<Ui::IntroForm>());
    auto *form = new QWidget;
    ui->setupUi(form);
    ui->introLabel->setText(::tr(m_member.intro));
    // The form also carries widgets for a choice on the first page; this wizard shows only its
    // text.
    for (QWidget *w : {static_cast<QWidget *>(ui->choiceLabel), static_cast<QWidget *>(ui->choiceCombo),
                       static_cast<QWidget *>(ui->firstRadio), static_cast<QWidget *>(ui->secondRadio)})
        w->hide();
    auto *page = new WizardStep(::tr(m_member.introTitle), form);
    page->setObjectName(QStringLiteral("introPage"));
    add(Step::Intro, page);
}

void WizardExport::buildList(const QVariant &argument)
{
    // A template is picked in a chooser instead of a list, but that page is also added as
    // Step::List, so ids and order follow the same rules.
    if (m_kind == Kind::Records) {
        buildTemplatePick(argument);
        return;
    }
    auto &ui = m_choiceForms.emplace_back(std::make_unique<Ui::ChoiceForm>());
    auto *form = new QWidget;
    ui->setupUi(form);
    ui->choiceLabel->setText(::tr(m_member.listInstruction));
    ui->itemLabel->setText(::tr(m_member.listCaption));
    for (QWidget *w : {static_cast<QWidget *>(ui->wholeRadio), static_cast<QWidget *>(ui->oneRadio),
                       static_cast<QWidget *>(ui->itemCombo)})
        w->hide();
    fill(ui->itemList, m_member.fillList());
    // Preselects the row whose id is the argument. Without a match no row is made current here,
    // and the user has to choose one.
    if (argument.isValid()) {
        for (int row = 0; row < ui->itemList->count(); ++row)
            if (ui->itemList->item(row)->data(Qt::UserRole) == argument)
                ui->itemList->setCurrentRow(row);
    }
    auto *page = new WizardStep(::tr(m_member.listTitle), form);
    page->setObjectName(QStringLiteral("listPage"));
    // The lambdas keep the widget's pointer and not the reference ui, which points into
    // m_choiceForms: for bookmarks, buildPart() adds a second form to that container later.
    QListWidget *list = ui->itemList;
    // Qt can have a current row that is not selected, for instance after a deselection, so both
    // are required. The leave handler uses currentItem() without a check and relies on this
    // condition.
    page->complete = [list] { return list->currentItem() && list->currentItem()->isSelected(); };
    // Stores the id, then asks the buffer-backed choice whether the library can still be picked.
    // Returning false keeps the user on this page.
    page->leave = [this, list] {
        QListWidgetItem *row = list->currentItem();
        m_state.listId = row->data(Qt::UserRole).toInt();
        if (pickList(m_state.listId, row->text()))
            return true;
        // The list was filled when the wizard was made: what went leaves it.
        refuseGoneChoice();
        // Deleting a QListWidgetItem also takes it out of its list, so the vanished library can't
        // be chosen again. The id is reset with it, so that no stale one stays in m_state.
        delete row;
        m_state.listId = -1;
        return false;
    };
    connect(list, &QListWidget::itemSelectionChanged, page, &WizardStep::refresh);
    add(Step::List, page);
}

// The record template: chosen in the template chooser, which tells apart
// templates of one name in different folders; the field shows its name.
void WizardExport::buildTemplatePick(const QVariant &argument)
{
    // There is no leave handler on this page: a successful pick writes m_state at once, so the
    // state is already set when the user moves on.
    m_pickForm = std::make_unique<Ui::PickForm>();
    auto *form = new QWidget;
    m_pickForm->setupUi(form);
    Ui::PickForm *ui = m_pickForm.get();
    ui->instructionLabel->setText(::tr(m_member.listInstruction));
    ui->pickedLabel->setText(::tr(m_member.listCaption));
    ui->pickButton->setText(tr("Select Template ..."));
    ui->pickButton->setMaximumWidth(160);
    auto *page = new WizardStep(::tr(m_member.listTitle), form);
    page->setObjectName(QStringLiteral("listPage"));
    // Serves both the constructor's argument and the button. A negative id or one without a
    // template returns early, so an earlier pick stays in force and the field keeps showing it.
    const auto choose = [this, ui, page](int id) {
        RcTemplate *tmpl = id >= 0 ? gpBuf->getRecordTemplate(id) : nullptr;
        if (!tmpl)
            return;
        m_state.listId = tmpl->getId();
        m_template.choose(tmpl);
        ui->pickedEdit->setText(tmpl->getName());
        page->refresh();
    };
    if (argument.isValid())
        choose(argument.toInt());
    page->complete = [this] { return m_state.listId >= 0; };
    // The lambda holds a copy of choose, since the local one is gone when this method returns. The
    // page is the context object, so the connection ends with it.
    connect(ui->pickButton, &QToolButton::clicked, page,
            [page, choose] { choose(WindowLinks::choose(WindowLinks::Chooser::Template, page)); });
    add(Step::List, page);
}

// Routes the pick to the choice that belongs to the kind. False means that the item is gone and
// the caller must refuse it; to-dos have no list, so nothing can be refused for them.
bool WizardExport::pickList(int id, const QString &name)
{
    switch (m_kind) {
    case Kind::Prompts:
        return m_promptLibrary.pick(id, name);
    case Kind::Bookmarks:
        return m_bookmarkLibrary.pick(id, name);
    case Kind::Records:
        return m_template.pick(id, name);
    case Kind::Todos:
        break;
    }
    return true;
}

// Clears the earlier choice before it picks a new one. Without that, a user who went back from one
// collection to the whole library would still hold the collection, and its deletion would count
// against an export that no longer concerns it.
void WizardExport::pickItem(int id, const QString &name)
{
    WizardChoice<KvCollectionBookmark> *collection = m_kind == Kind::Bookmarks ? &m_bookmarkCollection : nullptr;
    WizardChoice<KvTodoProject> *project = m_kind == Kind::Todos ? &m_project : nullptr;
    // "No Project Affiliation" (-1) names no project.
    if (collection)
        collection->clear();
    if (project)
        project->clear();
    // The whole set and the to-dos without a project refer to no single item, so there is nothing
    // to hold for them.
    if (m_state.whole || id < 0)
        return;
    if (collection)
        collection->pick(id, name);
    if (project)
        project->pick(id, name);
}

// Looks the name up now instead of storing it, so a rename shows up in the summaries. Records need
// their own path because their table entry has no fill function. The name is empty when the item
// no longer exists.
QString WizardExport::listItemName() const
{
    if (m_kind == Kind::Records) {
        RcTemplate *tmpl = gpBuf->getRecordTemplate(m_state.listId);
        return tmpl ? tmpl->getName() : QString();
    }
    return listName(m_member.fillList, m_state.listId);
}

void WizardExport::buildPart(const QVariant &argument)
{
    auto &ui = m_choiceForms.emplace_back(std::make_unique<Ui::ChoiceForm>());
    auto *form = new QWidget;
    ui->setupUi(form);
    ui->choiceLabel->setText(::tr(m_member.partLabel));
    ui->wholeRadio->setText(::tr(m_member.wholeText));
    ui->oneRadio->setText(::tr(m_member.oneText));
    ui->itemLabel->hide();
    ui->itemList->hide();
    ui->itemCombo->setEnabled(false);
    auto *page = new WizardStep(tr("Choose What to Export"), form);
    page->setObjectName(QStringLiteral("partPage"));
    // The handlers below outlive this method and use the form through this raw pointer;
    // m_choiceForms keeps ownership.
    Ui::ChoiceForm *choice = ui.get();
    // The project asked for is offered at first (to-dos: no list before).
    const QVariant wanted = m_member.fillList ? QVariant() : argument;
    // Refills the combo box on entry, because the user may have gone back and chosen another
    // library. The previous entry is looked up by id: if 7 was current and is still offered, it is
    // selected again. If it belongs to another library, findData() gives -1 and the first entry
    // stays current.
    page->enter = [this, choice, wanted] {
        const int current = choice->itemCombo->currentData().isValid() ? choice->itemCombo->currentData().toInt() : -1;
        fill(choice->itemCombo, m_member.fillPart(m_state.listId));
        const int keep = choice->itemCombo->findData(current >= 0 ? QVariant(current) : wanted);
        if (keep >= 0)
            choice->itemCombo->setCurrentIndex(keep);
    };
    // Set by hand because the connection from the radio button to the combo box is made further
    // down, so this setChecked() can't enable it yet.
    if (wanted.isValid()) {
        choice->oneRadio->setChecked(true);
        choice->itemCombo->setEnabled(true);
    }
    // With a single item chosen, the page needs a current entry, so a library without collections
    // can only be exported as a whole.
    page->complete = [choice] { return choice->wholeRadio->isChecked() || choice->itemCombo->currentIndex() >= 0; };
    // The name is kept beside the id because the later summaries show it without another lookup.
    // Both are reset for the whole set, so nothing from an earlier visit remains.
    page->leave = [this, choice] {
        m_state.whole = choice->wholeRadio->isChecked();
        m_state.itemId = m_state.whole ? -1 : choice->itemCombo->currentData().toInt();
        m_state.itemName = m_state.whole ? QString() : choice->itemCombo->currentText();
        pickItem(m_state.itemId, m_state.itemName);
        return true;
    };
    connect(choice->oneRadio, &QRadioButton::toggled, choice->itemCombo, &QWidget::setEnabled);
    connect(choice->oneRadio, &QRadioButton::toggled, page, &WizardStep::refresh);
    connect(choice->itemCombo, &QComboBox::currentIndexChanged, page, &WizardStep::refresh);
    add(Step::Part, page);
}

// Gives the "What to Export" part of the summaries as rich text, so item names go through
// WizardTexts::html() before they are joined with the markup. For records the wording depends on
// withRecords and is therefore meaningful only after the options page.
QString WizardExport::chosenSet() const
{
    switch (m_kind) {
    case Kind::Prompts:
        return tr("<em>Entire Library</em>");
    case Kind::Todos:
        return m_state.whole ? tr("<em>All To-Do items</em>")
                             : tr("To-Do items from the <em>%1</em> Project").arg(WizardTexts::html(m_state.itemName));
    case Kind::Bookmarks:
        return m_state.whole ? tr("<em>Entire Library</em>")
                             : QStringLiteral("<em>") + WizardTexts::html(m_state.itemName) + tr("</em> Collection");
    case Kind::Records:
        break;
    }
    return QStringLiteral("<em>")
           + (m_state.withRecords ? tr("All Descriptions and Records from the Template: ")
                                  : tr("All Descriptions (but No Records) from the Template: "))
           + WizardTexts::html(listItemName()) + QStringLiteral("</em>");
}

// Describes the choices made before the file page. The library's name is left out if the lookup
// finds none, which keeps the sentence readable.
QString WizardExport::fileSummary() const
{
    switch (m_kind) {
    case Kind::Prompts: {
        QString set = tr("entire library ");
        const QString name = listItemName();
        if (!name.isEmpty())
            set += tr(" of <em>") + WizardTexts::html(name) + QStringLiteral(" ") + QStringLiteral("</em> ");
        return tr("<p>You will be exporting the ") + set + QStringLiteral(". </p>");
    }
    case Kind::Todos:
        if (m_state.whole)
            return tr("<p>You will be exporting all To-Do items. </p>");
        return tr("<p>You will be exporting To-Do items from the ") + QStringLiteral("<em>")
               + WizardTexts::html(m_state.itemName) + tr("</em> Project") + QStringLiteral(". </p>");
    case Kind::Bookmarks:
        return tr("<p>You will be exporting the ") + chosenSet() + QStringLiteral(". </p>");
    // chosenSet() is not used for records: at this point the options page is still to come, and
    // the text would state a choice about the records that the user hasn't made yet.
    case Kind::Records:
        break;
    }
    return tr("<p>You will be exporting the ") + tr("template <em>%1</em>").arg(WizardTexts::html(listItemName()))
           + QStringLiteral(". </p>");
}

void WizardExport::buildFile()
{
    m_fileForm = std::make_unique<Ui::ExportFileForm>();
    auto *form = new QWidget;
    m_fileForm->setupUi(form);
    m_fileForm->instructionLabel->setText(::tr(m_member.fileInstruction));
    m_fileForm->fileNameEdit->setText(QLatin1String(m_member.defaultFile));
    auto *page = new WizardStep(tr("Choose Where to Export"), form);
    page->setObjectName(QStringLiteral("exportFilePage"));
    Ui::ExportFileForm *ui = m_fileForm.get();
    // Composed on entry and not while building, since the earlier pages can be changed by going
    // back.
    page->enter = [this, ui] { ui->summaryLabel->setText(fileSummary()); };
    page->complete = [ui] {
        return !ui->folderEdit->text().trimmed().isEmpty() && !ui->fileNameEdit->text().trimmed().isEmpty();
    };
    // Checks the folder first, then builds the full path from it, then checks that path.
    // m_state.path is set only after all checks have passed, so a refused entry never reaches the
    // export.
    page->leave = [this, ui] {
        const QString folder = ui->folderEdit->text().trimmed();
        if (!ExportTarget::folderAccepted(this, windowTitle(), folder))
            return false;
        // A bookmark file is XBEL: a name ending in ".xbel" is one already.
        const QStringList otherSuffixes =
            m_kind == Kind::Bookmarks ? QStringList{QStringLiteral(".xbel")} : QStringList();
        const QString path = WizardTexts::exportPath(folder, ui->fileNameEdit->text().trimmed(), otherSuffixes);
        // An empty answer means that the path is accepted; otherwise the text is the reason and is
        // passed on to the warning.
        if (const QString refused = DataFolderTarget::refusal(path); !refused.isEmpty()) {
            Seams::warning(this, windowTitle(), tr("The export cannot be written there."), QMessageBox::Ok,
                           QMessageBox::NoButton, refused);
            return false;
        }
        if (!ExportTarget::fileAccepted(this, windowTitle(), path))
            return false;
        m_state.path = path;
        return true;
    };
    connect(ui->folderEdit, &QLineEdit::textChanged, page, &WizardStep::refresh);
    connect(ui->fileNameEdit, &QLineEdit::textChanged, page, &WizardStep::refresh);
    connect(ui->selectButton, &QPushButton::clicked, this, [ui, page] {
        const QString folder =
            Seams::getExistingDirectory(page, tr("Select Folder of Export File"), ui->folderEdit->text().trimmed());
        // A cancelled folder dialog returns an empty string, and the folder typed before must then
        // stay. Setting the text emits textChanged, which refreshes the page.
        if (!folder.isEmpty())
            ui->folderEdit->setText(QDir(folder).absolutePath());
    });
    add(Step::File, page);
}

// Reuses the choice form with other meanings: here wholeRadio stands for the smaller export,
// descriptions only, and oneRadio for descriptions with records.
void WizardExport::buildOptions()
{
    auto &ui = m_choiceForms.emplace_back(std::make_unique<Ui::ChoiceForm>());
    auto *form = new QWidget;
    ui->setupUi(form);
    ui->choiceLabel->setText(
        tr("<p>You can export just the descriptions or you can export the descriptions with the record data.</p> "));
    ui->wholeRadio->setText(tr("Export Descriptions Only"));
    ui->oneRadio->setText(tr("Export Descriptions AND Records"));
    for (QWidget *w : {static_cast<QWidget *>(ui->itemLabel), static_cast<QWidget *>(ui->itemCombo),
                       static_cast<QWidget *>(ui->itemList)})
        w->hide();
    auto *page = new WizardStep(tr("Export Descriptions With or Without the Records"), form);
    page->setObjectName(QStringLiteral("optionsPage"));
    QRadioButton *withRecords = ui->oneRadio;
    // Only the second button is read, so withRecords is false unless that button is checked.
    page->leave = [this, withRecords] {
        m_state.withRecords = withRecords->isChecked();
        return true;
    };
    add(Step::Options, page);
}

void WizardExport::buildFeedback()
{
    auto &ui = m_resultForms.emplace_back(std::make_unique<Ui::ResultForm>());
    auto *form = new QWidget;
    ui->setupUi(form);
    ui->resultText->hide();
    auto *page = new WizardStep(tr("Check Your Selections"), form);
    page->setObjectName(QStringLiteral("feedbackPage"));
    // Continue here writes the file.
    StoringPage::commitOn(this, page);
    Ui::ResultForm *feedback = ui.get();
    // Rebuilt on entry, so choices changed by going back are shown as they are now, right before
    // the step that writes.
    page->enter = [this, feedback] {
        feedback->resultLabel->setText(tr("<p>These are the choices that you have made for export.</p>"));
        QString summary;
        // To-dos and records have an empty heading. To-dos choose from no list, and for records
        // chosenSet() already contains the template's name, which would otherwise appear twice.
        if (*m_member.listHeading)
            summary += QStringLiteral("<br /><b>") + ::tr(m_member.listHeading) + QStringLiteral("</b>: <em>")
                       + WizardTexts::html(listItemName()) + QStringLiteral("</em><br /><br />");
        else if (m_kind == Kind::Records)
            summary += QStringLiteral("<br />");
        summary += tr("<b>What to Export</b>: ") + chosenSet() + QStringLiteral("<br /><br />")
                   + tr("<b>Export File</b>: ") + WizardTexts::htmlPath(m_state.path) + QStringLiteral("<br />");
        feedback->detailLabel->setText(
            summary
            + tr("<p>If these are correct, then click the <em>Continue</em> button to export to a file. If you would "
                 "like to change something, then click the <em>Go Back</em> button and make the appropriate "
                 "changes. "));
    };
    add(Step::Feedback, page);
}

void WizardExport::buildConclusion()
{
    auto &ui = m_resultForms.emplace_back(std::make_unique<Ui::ResultForm>());
    auto *form = new QWidget;
    ui->setupUi(form);
    ui->resultText->hide();
    ui->detailLabel->hide();
    auto *page = new WizardStep(tr("Results of Export"), form);
    page->setObjectName(QStringLiteral("conclusionPage"));
    // Entering this page starts the export, and the exported flag guards against running it again
    // on a later visit. runExport() hands the same flag to offerRetry() when nothing was written.
    page->enterOnce(&m_state.exported, [this, page] { runExport(page); });
    // Set before add(), which leaves an existing successor alone. This is the last page, so
    // nothing follows it.
    page->next = [] { return -1; };
    m_conclusionLabel = ui->resultLabel;
    add(Step::Conclusion, page);
}

// Has three outcomes: a chosen item is gone, the write failed or was cancelled, or the file was
// written. The first two set a negative count and offer a retry; the last leaves the exported flag
// as it is.
void WizardExport::runExport(WizardStep *page)
{
    qCDebug(lcExchange) << "In WizardExport::runExport..." << m_state.path;
    // What the pages chose, as the cache has it now: an item that another
    // window deleted since is not exported.
    if (const QString gone = goneChoice(); !gone.isEmpty()) {
        // No writer has run at this point, so the count is set by hand to the value that marks a
        // failure. The return comes before the target file is touched.
        m_writtenCount = -1;
        page->offerRetry(&m_state.exported);
        m_conclusionLabel->setText(WizardTexts::failure(tr("Export failed"), gone)
                                   + tr("<p>No file was written; an existing file was left as it was.</p>")
                                   + WizardTexts::tryAgain());
        return;
    }
    // The count starts as a failure, so only the writer's own result can turn the run into a
    // success.
    Written written{-1, {}};
    bool cancelled = false;
    {
        WizardProgress progress(this, tr("Exporting..."));
        written = m_member.write(m_state, progress.callback());
        // Must be read inside the block, because the progress object is destroyed at its end. The
        // block also makes sure that the progress display is over before the result is shown.
        cancelled = progress.wasCancelled();
    }
    m_writtenCount = written.count;
    // The count alone decides between success and failure; cancelled only selects the wording. A
    // cancel that arrives too late to stop the writer therefore still counts as a successful
    // export.
    if (written.count < 0) {
        // Nothing was written: the writer may go back and try again.
        page->offerRetry(&m_state.exported);
        m_conclusionLabel->setText((cancelled ? tr("<p><b>Export cancelled</b>.</p>")
                                              : WizardTexts::failure(tr("Export failed"), written.status.text()))
                                   + tr("<p>No file was written; an existing file was left as it was.</p>")
                                   + WizardTexts::tryAgain());
        return;
    }
    // A count of 1 takes the singular noun, and others, zero included, take the plural: "1
    // prompt", "0 prompts". The path is appended after the arg() calls, so a "%1" inside a file
    // name is not taken for a placeholder.
    m_conclusionLabel->setText(tr("You have successfully exported <b>%1</b> %2 to the file: <br><br>")
                                   .arg(written.count)
                                   .arg(::tr(written.count == 1 ? m_member.nounOne : m_member.noun))
                               + WizardTexts::htmlPath(m_state.path) + QStringLiteral("<br><br>"));
}
