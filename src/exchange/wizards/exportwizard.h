#pragma once
#include "exchange/wizards/wizardchoice.h"
#include "exchange/wizards/wizardframe.h"

#include <QVariant>

#include <memory>
#include <vector>

class QLabel;
class WizardStep;
namespace Ui {
class ChoiceForm;
class ExportFileForm;
class IntroForm;
class PickForm;
class ResultForm;
} // namespace Ui

// The one frame of the four wizards that write one kind of data to a file
// the writer chooses: prompt libraries, to-dos, bookmark libraries and
// record templates with or without their records. What differs between them
// (texts, which pages they show, how their lists are filled, which writer
// runs) is one row of a table (exportwizard.cpp); the pages are the frame's:
//
//   intro > [list: a library, or a template from the record layer's
//   template chooser] > [part: the whole set or one
//   item] > export file > [options: with records] > feedback (the commit
//   page) > conclusion
//
// The export file page asks before replacing a file; the conclusion page
// writes once, with a progress dialog whose Cancel leaves no file, and
// reports the count written or what failed. A library, collection, project
// or template that another window deleted after it was chosen is not
// exported: Continue on the feedback page is refused naming it, and so is
// the export.
class WizardExport : public WizardFrame
{
    Q_OBJECT
public:
    enum class Kind { Prompts, Todos, Bookmarks, Records };
    enum class Step { Intro, List, Part, File, Options, Feedback, Conclusion };

    // `argument`: the id (int) of the library, project or template chosen at first.
    WizardExport(Kind kind, QWidget *parent, const QVariant &argument = {});
    ~WizardExport() override;

    Kind kind() const { return m_kind; }
    // The page id of a step of this wizard; -1 when it has none.
    int pageId(Step step) const;
    // The full path of the export file chosen.
    QString exportPath() const { return m_state.path; }
    // The id of the library or template chosen; -1 while none is.
    int chosenListId() const { return m_state.listId; }
    // What the export wrote (prompts, to-dos, bookmarks, records); -1 before
    // the export or when it failed.
    int writtenCount() const { return m_writtenCount; }

    struct State
    {
        int listId = -1;   // the library or template chosen
        bool whole = true; // the whole set rather than one item
        int itemId = -1;   // the collection or project chosen
        QString itemName;
        QString path;
        bool withRecords = false;
        bool exported = false;
    };
    struct Member;

private:
    void buildIntro();
    void buildList(const QVariant &argument);
    void buildTemplatePick(const QVariant &argument);
    void buildPart(const QVariant &argument);
    void buildFile();
    void buildOptions();
    void buildFeedback();
    void buildConclusion();
    void add(Step step, WizardStep *page);
    void runExport(WizardStep *page);
    QString chosenSet() const;
    // The export file page's sentence naming what is exported.
    QString fileSummary() const;
    // The name of the library or template chosen; empty when there is none.
    QString listItemName() const;
    // Takes the list's or the part's item shown under `id` as `name` as the
    // choice of this kind; false when it went since the list was filled.
    bool pickList(int id, const QString &name);
    void pickItem(int id, const QString &name);

    Kind m_kind;
    const Member &m_member;
    State m_state;
    // What the list and part pages chose, by kind, as the cache's objects.
    WizardChoice<KvLibraryPrompt> m_promptLibrary{QT_TRANSLATE_NOOP("WizardChoice", "prompt library"),
                                                  &KvDbBuffer::getPromptLibrary};
    WizardChoice<KvLibraryBookmark> m_bookmarkLibrary{QT_TRANSLATE_NOOP("WizardChoice", "bookmark library"),
                                                      &KvDbBuffer::getBookmarkLibrary};
    WizardChoice<RcTemplate> m_template{QT_TRANSLATE_NOOP("WizardChoice", "record template"),
                                        &KvDbBuffer::getRecordTemplate};
    WizardChoice<KvCollectionBookmark> m_bookmarkCollection{QT_TRANSLATE_NOOP("WizardChoice", "bookmark collection"),
                                                            &KvDbBuffer::getBookmarkCollection};
    WizardChoice<KvTodoProject> m_project{QT_TRANSLATE_NOOP("WizardChoice", "to-do project"),
                                          &KvDbBuffer::getTodoProject};
    int m_writtenCount = -1;
    std::vector<Step> m_steps;
    std::vector<std::unique_ptr<Ui::IntroForm>> m_introForms;
    std::vector<std::unique_ptr<Ui::ChoiceForm>> m_choiceForms;
    std::unique_ptr<Ui::ExportFileForm> m_fileForm;
    std::unique_ptr<Ui::PickForm> m_pickForm;
    std::vector<std::unique_ptr<Ui::ResultForm>> m_resultForms;
    QLabel *m_conclusionLabel = nullptr;
};
