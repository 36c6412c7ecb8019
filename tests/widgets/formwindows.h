#pragma once
// The windows and dialogs that hold a multi-line box the writer types into,
// each opened on an item whose boxes take edits (FormWindows::Opener, over
// the items its setUp() stores), the boxes of a window as the writer finds
// them, and where a click reaches one.
#include "../journals/entryeditorsupport.h"
#include "../journals/managerfixture.h"
#include "../libraries/addressbookfixture.h"
#include "../records/recordfixture.h"
#include "seamrecorder.h"
#include "viewfocus.h"

#include "allwindows.h"
#include "app/dialogdbexternal.h"
#include "app/dialogdbmanager.h"
#include "exchange/wizards/promptimportwizard.h"
#include "journals/dialogbigday.h"
#include "journals/dialogexportimport.h"
#include "journals/htmleditorform.h"
#include "libraries/windowbookmarks.h"
#include "libraries/windowcontacts.h"
#include "libraries/windowplaces.h"
#include "libraries/windowprompts.h"
#include "records/listrctemplates.h"
#include "records/treefolderstemplates.h"
#include "records/windowmgrarchives.h"
#include "records/windowrctemplate.h"
#include "todos/viewtodos.h"
#include "todos/windowmgrtodos.h"
#include "widgets/dialogabout.h"
#include "widgets/dialoggeneric.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

namespace FormWindows {

// The windows and dialogs that hold a multi-line box the writer types into.
enum class Window {
    Prompts,
    Contacts,
    Places,
    Bookmarks,
    Todos,
    Records,
    TemplateEditor,
    EntryEditor,
    InsertHtml,
    BigDay,
    ExportImport,
    DatabaseManager,
    ExternalDatabase,
    GenericDialog,
    About,
    ImportWizard,
};

struct WindowCase
{
    Window window;
    const char *name;
    QStringList boxes; // object names of boxes it must hold (the page: "page")
    bool editMenu = false;
};

inline const QList<WindowCase> &windowCases()
{
    static const QList<WindowCase> cases{
        {Window::Prompts, "prompt manager", {"promptText"}},
        {Window::Contacts, "contact manager", {"notesEdit"}},
        {Window::Places, "place manager", {"notesEdit"}},
        {Window::Bookmarks, "bookmark manager", {"descriptionEdit"}},
        {Window::Todos, "to-do manager", {"notesEdit"}},
        {Window::Records, "record manager", {"recordNotes"}},
        {Window::TemplateEditor, "template editor", {"descriptionEdit"}},
        {Window::EntryEditor, "entry editor", {"promptEdit", "summaryText", "page"}, true},
        {Window::InsertHtml, "Insert HTML dialog", {"plainTextEdit"}},
        {Window::BigDay, "big day dialog", {}},
        {Window::ExportImport, "export and import dialog", {}},
        {Window::DatabaseManager, "database manager", {"descriptionField"}},
        {Window::ExternalDatabase, "external database dialog", {"descriptionField"}},
        {Window::GenericDialog, "generic dialog", {}},
        {Window::About, "about box", {}},
        {Window::ImportWizard, "prompt import wizard", {"descriptionEdit"}},
    };
    return cases;
}

inline bool takesEdits(const QWidget *box)
{
    if (const auto *text = qobject_cast<const QTextEdit *>(box))
        return text->textInteractionFlags() & Qt::TextEditable;
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->textInteractionFlags() & Qt::TextEditable;
    return false;
}

inline QString boxText(const QWidget *box)
{
    if (const auto *text = qobject_cast<const QTextEdit *>(box))
        return text->toPlainText();
    return static_cast<const QPlainTextEdit *>(box)->toPlainText();
}

// Brings the pages (tabs, stacks) that hold the widget forward.
inline void bringForward(QWidget *widget)
{
    for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget()))
            stack->setCurrentWidget(w);
    }
}

// The multi-line boxes of the window the writer can type into, each on
// its page, shown.
inline QList<QAbstractScrollArea *> editableBoxes(QWidget *window)
{
    QList<QAbstractScrollArea *> boxes;
    for (auto *area : window->findChildren<QAbstractScrollArea *>()) {
        if ((!qobject_cast<QTextEdit *>(area) && !qobject_cast<QPlainTextEdit *>(area)) || !takesEdits(area))
            continue;
        bringForward(area);
        if (area->isVisible() && area->isEnabled())
            boxes << area;
    }
    return boxes;
}

// Scrolls the widget into view where it sits in a list or table (as a cell's
// widget) or in a scroll area.
inline void scrollIntoView(QWidget *widget)
{
    for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget *parent = w->parentWidget();
        auto *view = parent ? qobject_cast<QAbstractItemView *>(parent->parentWidget()) : nullptr;
        if (view && view->viewport() == parent)
            view->scrollTo(view->indexAt(w->geometry().center()));
        auto *area = parent ? qobject_cast<QScrollArea *>(parent->parentWidget()) : nullptr;
        if (area && area->widget() == w)
            area->ensureWidgetVisible(widget);
    }
}

// A point of the screen where a click reaches the widget (nothing covers
// it), as far to its lower right as may be: in a box, below and after its
// text, where a click puts the cursor at the end. Null when none.
inline QPoint pointIn(QWidget *widget)
{
    scrollIntoView(widget);
    constexpr int kStep = 6;
    for (int y = widget->height() - kStep; y > 0; y -= kStep) {
        for (int x = widget->width() - kStep; x > 0; x -= kStep) {
            const QPoint at = widget->mapToGlobal(QPoint(x, y));
            if (QApplication::widgetAt(at) == widget)
                return at;
        }
    }
    return QPoint();
}

// Opens the windows, on the items that setUp() stored, and closes them.
class Opener
{
public:
    // Logs in and stores the items the windows show: a journal's entries,
    // bookmarks, contacts, a place, a prompt library, a to-do and a record.
    bool setUp()
    {
        registerAllWindows();
        QSettings().clear();
        if (!ManagerFixture::logInWithEntries() || !AddressBookFixture::addBookmarks()
            || !AddressBookFixture::addContacts()
            || !LibraryFixture::exec("INSERT INTO places (place_id, place_name, place_notes, favorite) VALUES "
                                     "(101, 'Attic', 'Dusty', 1)")
            || !LibraryFixture::exec("INSERT INTO place2collection (place_id, collection_id) VALUES (101, 1)")
            || !LibraryFixture::addPromptLibrary() || !LibraryFixture::openPromptLibraryAtStart(2)
            || !ManagerFixture::run(QStringLiteral(
                "INSERT INTO todos (todo_id, title, notes, image, tiid, project_id, schd_id, pct_complete, "
                "est_time_completion, est_time_units, in_inbox, in_todaybox, in_somedaybox, in_nextbox, in_trashbox, "
                "rel_order, completion_date, notify_days) VALUES (1, 'Call Ann', 'about the trip', '', -1, -1, -1, 0, "
                "0, 'TTU_MINUTES', 'Y', 'N', 'N', 'N', 'N', 'a', '2012-01-01 08:00:00', 0)")))
            return false;
        m_day = RecordFixture::dayTemplate();
        m_monday = m_day ? RecordFixture::newRecord(m_day, QStringLiteral("Monday")) : nullptr;
        return m_monday;
    }

    // The window shown on an item whose boxes take edits.
    QWidget *open(Window window)
    {
        using LibraryFixture::child;
        using LibraryFixture::clickItem;
        using LibraryFixture::itemWithId;
        switch (window) {
        case Window::Prompts: {
            auto *prompts = shown(new WindowPrompts(nullptr));
            auto *list = child<QListWidget>(prompts, "promptList");
            for (int row = 0; row < list->count(); ++row) {
                if (list->item(row)->data(Qt::UserRole).toInt() == 202)
                    clickRow(list, list->model()->index(row, 0));
            }
            return prompts->currentPromptId() == 202 ? prompts : nullptr;
        }
        case Window::Contacts:
        case Window::Places: {
            LibraryManagerFrame *frame = window == Window::Contacts
                                             ? static_cast<LibraryManagerFrame *>(new WindowContacts(nullptr))
                                             : new WindowPlaces(nullptr);
            if (!shown(frame))
                return nullptr;
            auto *items = child<QTreeWidget>(frame, "itemList");
            clickItem(items, itemWithId(items, 101, 3));
            return frame;
        }
        case Window::Bookmarks: {
            auto *bookmarks = shown(new WindowBookmarks(nullptr, BD_NONE));
            auto *items = child<QTreeWidget>(bookmarks, "itemList");
            if (!itemWithId(items, 201, 3)) {
                auto *folders = child<QTreeWidget>(bookmarks, "folderTree");
                clickItem(folders, itemWithId(folders, 1));
            }
            clickItem(items, itemWithId(items, 201, 3));
            return bookmarks;
        }
        case Window::Todos: {
            auto *todos = shown(new WindowMgrTodos, QSize(1000, 750));
            todos->findChild<QToolButton *>(QStringLiteral("allTodosButton"))->click();
            clickRow(todos->todoList(), todos->proxy()->findIndexByTodoId(1));
            return todos;
        }
        case Window::Records: {
            auto *manager = shown(new WindowMgrArchives(nullptr, Qt::WindowFlags()), QSize(1100, 800));
            manager->folderTree()->setCurrentItem(manager->folderTree()->topLevelItem(0));
            manager->templateList()->setCurrentRow(0);
            return manager->loadInstanceDetails(m_monday->getId()) ? manager : nullptr;
        }
        case Window::TemplateEditor: {
            m_templateOwner = std::make_unique<QWidget>();
            auto *list = new ListRcTemplates(m_templateOwner.get());
            gpBuf->loadRecordTemplates(list, RecordFixture::kMyTemplates, false, false);
            return shown(new WindowRcTemplate(list, gpBuf->getRecordTemplateFolder(RecordFixture::kMyTemplates),
                                              m_day->getId()));
        }
        case Window::EntryEditor: {
            WindowJEdit *editor = EntryEditor::open(3);
            // The prompt area opens collapsed; the summary box takes text once
            // "use the text below" is chosen.
            QTest::mouseClick(EntryEditor::child<QToolButton>(editor, "buttonToggleTop"), Qt::LeftButton);
            QTest::mouseClick(EntryEditor::child<QToolButton>(editor, "buttonUseTextBelow"), Qt::LeftButton);
            editor->pageEditor(0)->loadPendingPage();
            return editor;
        }
        case Window::InsertHtml: {
            auto *dialog = new QDialog;
            auto *form = new HtmlEditorUi::Ui_Dialog;
            form->setupUi(dialog);
            QObject::connect(dialog, &QObject::destroyed, [form] { delete form; });
            form->plainTextEdit->setPlainText(QStringLiteral("<b>kept</b>"));
            return shown(dialog, QSize(500, 400));
        }
        case Window::BigDay:
            return shown(new DialogBigday(nullptr), QSize(800, 600));
        case Window::ExportImport:
            return shown(new DialogExportImport(nullptr), QSize(500, 500));
        case Window::DatabaseManager: {
            // A database of the writer's own (not a system one), chosen,
            // shows its description to edit.
            if (!m_secondDatabase)
                m_secondDatabase = ManagerFixture::secondDatabase();
            if (!m_secondDatabase)
                return nullptr;
            auto *manager = shown(new DialogDbManager(nullptr, -1), QSize(800, 600));
            auto *list = manager->findChild<QListWidget *>(QStringLiteral("databaseList"));
            for (int row = 0; list && row < list->count(); ++row) {
                if (list->item(row)->text().startsWith(QLatin1String("Second")))
                    clickRow(list, list->model()->index(row, 0));
            }
            return manager;
        }
        case Window::ExternalDatabase:
            return shown(new DialogDbExternal(nullptr), QSize(600, 500));
        case Window::GenericDialog: {
            auto *dialog = new DialogGeneric(nullptr);
            dialog->setLabel1(QStringLiteral("Name:"));
            dialog->setLabel3(QStringLiteral("Description:"));
            dialog->setText3(QStringLiteral("A folder of trips"));
            return shown(dialog, QSize(500, 400));
        }
        case Window::About:
            return shown(new DialogAbout, QSize(500, 400));
        case Window::ImportWizard: {
            auto *wizard = shown(new WizardImportPrompts(nullptr), QSize(800, 650));
            auto next = [wizard] {
                QAbstractButton *commit = wizard->button(QWizard::CommitButton);
                (commit->isVisible() ? commit : wizard->button(QWizard::NextButton))->click();
            };
            next();
            wizard->currentPage()
                ->findChild<QLineEdit *>(QStringLiteral("fileEdit"))
                ->setText(QStringLiteral(MERIDANE_SOURCE_DIR "/tests/exchange/data/prompts.xml"));
            next();
            next();
            return wizard->currentPage()->objectName() == QLatin1String("IP_SetLibrary") ? wizard : nullptr;
        }
        }
        return nullptr;
    }

    // Closes every window it opened; an entry editor discards what it holds.
    void closeAll(SeamRecorder &seams)
    {
        EntryEditor::closeAll(seams);
        WindowJEdit::dropKeptWindow();
        for (const QPointer<QWidget> &w : std::as_const(m_windows)) {
            if (w)
                w->hide();
        }
        for (const QPointer<QWidget> &w : std::as_const(m_windows))
            delete w.data();
        m_windows.clear();
        m_templateOwner.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    template<class W>
    W *keep(W *window)
    {
        m_windows << window;
        return window;
    }

    template<class W>
    W *shown(W *window, const QSize &size = QSize(900, 700))
    {
        keep(window)->resize(size);
        window->move(20, 20);
        window->show();
        return QTest::qWaitForWindowExposed(window) ? window : nullptr;
    }

    QList<QPointer<QWidget>> m_windows;
    std::unique_ptr<QWidget> m_templateOwner;
    RcTemplate *m_day = nullptr;
    RcTemplateInstance *m_monday = nullptr;
    KvDbInfo *m_secondDatabase = nullptr; // made the first time the database manager opens
};

} // namespace FormWindows
