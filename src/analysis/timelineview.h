#pragma once
// The web view of the timeline window. Its page is a SafeWebPage whose
// scripts load from the page's folder only (the page's own script and the
// widget laid beside it); the page carries a policy that stops inline
// scripts, so writer text never runs. It reaches nothing outside that folder:
// the view has a profile of its own (kept in memory only) whose requests
// also pass a FolderRequestInterceptor; the page follows no link, opens no
// window, reaches no clipboard and shows no dialog. Script messages go to the
// trace. When the page's renderer process ends, the page is loaded again.
#include <QString>
#include <QVariant>
#include <QWebEngineView>

class FolderRequestInterceptor;
class QWebEngineProfile;
class TimelineWebPage;

class TimelineView : public QWebEngineView
{
    Q_OBJECT
public:
    static constexpr int kBands = 3;

    // A view for pages of `folder` (the folder of "timeline.html").
    explicit TimelineView(const QString &folder, QWidget *parent = nullptr);
    ~TimelineView() override;

    QString folder() const { return m_folder; }

    // Runs a script of the program's own in the page, in a script world apart
    // from the page's scripts (the page's document is shared) and waits for
    // its result; *ok is false without an answer within timeoutMs.
    QVariant evaluate(const QString &script, bool *ok = nullptr, int timeoutMs = 5000);

    // How many bands the widget has drawn into the page's "my-timeline" block.
    int drawnBandCount();
    // Waits (events run meanwhile) until the page has loaded and the widget
    // has drawn `bands` bands; false when that did not happen within timeoutMs.
    bool waitForBands(int bands = kBands, int timeoutMs = 15000);

private:
    QString m_folder;
    QWebEngineProfile *m_profile = nullptr;
    TimelineWebPage *m_page = nullptr;
};
