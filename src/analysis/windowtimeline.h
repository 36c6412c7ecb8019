#pragma once
// "Journal Timeline": the timeline page (timelinepage.h) in a web view above
// two filter tabs. "Advanced" chooses a range of days, categories (any or
// all) and the record templates whose records join the timeline; "Tag
// Filter" chooses tags from a tag cloud (one or several, any or all). The
// tool bar rebuilds the page (Refresh), zooms out and in over twelve levels
// (each step rebuilds the page) and opens the pattern analysis wizard.
// Choosing tags, categories, templates or days only prepares the next build.
// A build whose "From" day comes after its "To" day shows no entry, and a bar
// of the window says why until a build with a range in order.
//
// A category or template deleted in another window leaves its list when the
// window is next activated, or at the next build at the latest, and that
// build says what left: the page is never built for what went without a
// word (it would show nothing for it).
//
// Opened by every window's "Journal Ti&meline..." (through the window-link
// registry); each request makes a new window. Closing stores the geometry
// (group "TimelineWindow") and deletes the window, with its web view.
// The page is written into a folder of the window's own inside the
// program's private scratch folder (0700), removed with the window; a page
// that cannot be written is reported.
#include "app/windowmain.h"
#include "analysis/utilfilters.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class BrowserTags;
class ListCategories;
class ListTags;
class QLabel;
class TimelineTemplateList;
class TimelineView;

namespace Ui {
class WindowTimeline;
}

class WindowTimeline : public WindowMain
{
    Q_OBJECT
public:
    explicit WindowTimeline(QWidget *parent = nullptr);
    ~WindowTimeline() override;

    int zoomIndex() const { return m_zoomIndex; }
    QString pagePath() const { return m_pagePath; }
    QUrl pageUrl() const { return m_pageUrl; }
    const UtilFilters &filter() const { return m_filter; }
    TimelineView *view() const { return m_view; }
    TimelineTemplateList *templateList() const { return m_templateList; }
    ListTags *chosenTags() const { return m_chosenTags; }
    ListCategories *categoryList() const { return m_categoryList; }

    // Builds and writes the page from the current filter, zoom and template
    // list; does not load it into the view.
    void createTimelineFile();

public Q_SLOTS:
    // Takes the chosen tags, categories, modes and days into the filter,
    // rebuilds the page and loads it into the view.
    void refreshTimeline();
    void zoominTimeline();
    void zoomoutTimeline();
    // Runs the template chooser; the chosen template is appended to the list.
    void addTemplate();
    void showPatternAnalyst();
    // Called by the tag cloud with the clicked tag's id.
    void addChosenTag(int id);
    void closeTimelineWindow();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void initializeLayout();
    void initializeTagTab();
    void initializeAdvancedTab();
    void updateZoomLabel();
    // Takes what was deleted elsewhere out of the category and template
    // lists; tellDeletions() names it at the next build.
    void followDeletions();
    void tellDeletions();
    // Shows or takes away the bar that says the range of days is reversed.
    void tellReversedRange();

    std::unique_ptr<Ui::WindowTimeline> ui;
    int m_zoomIndex;
    QString m_pageFolder; // private to this window; removed with it
    QString m_pagePath;
    QUrl m_pageUrl;
    UtilFilters m_filter;
    bool m_datesChanged = false;
    // What left the lists since the last build, as the writer is told it.
    QStringList m_leftLists;
    TimelineView *m_view = nullptr;
    BrowserTags *m_tagCloud = nullptr;
    ListTags *m_chosenTags = nullptr;
    ListCategories *m_categoryList = nullptr;
    TimelineTemplateList *m_templateList = nullptr; // null until the layout is made
    QLabel *m_zoomLabel = nullptr;
    QAction *m_closeAct = nullptr;
    QAction *m_recordManagerAct = nullptr;
};
