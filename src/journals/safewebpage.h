#pragma once
// A web page whose content is data, never code. Every web view that shows
// entry or page HTML uses one (the page editor's WebEditView; the timeline).
//
// What it holds (each point tried against hostile pages):
// - No script of the page runs. JavaScript is off in the page's main world,
//   so inline and external scripts, event handlers (onerror=...) and
//   javascript: URLs do nothing. The switch does not reach other script
//   worlds: the program's own scripts run in QWebEngineScript::ApplicationWorld
//   (runJavaScript(source, ApplicationWorld, ...), QWebEngineScripts and a
//   QWebChannel set for that world) and keep working on the page's document.
// - No frame shows anything: every navigation of a frame inside the page
//   (iframe, frame, object, embed) is refused. The page itself moves only
//   when the program loads it (or to an anchor in it): a meta refresh, a
//   followed link or a sent form goes nowhere.
// - Every request is filtered: pictures, style sheets and fonts load only
//   from local regular files of bounded size outside the data folder
//   (LocalFile::isLoadable), whatever name the page gives them; nothing
//   else loads: no other scheme (http, ws, ...), no XHR or fetch, no
//   WebSocket, media, object, prefetch, ping or worker.
// - Plug-ins, the PDF viewer, DNS prefetch, hyperlink auditing, windows
//   opened by the page, script access to the clipboard and navigation by a
//   drop are off; a file chooser opened by the page gets no file.
// The page uses the default profile, which keeps nothing on disk, or the
// profile it is given (a view that adds a request interceptor of its own to
// that profile: a request then passes both).
//
// Use: make the page (or a subclass) and set it on the view. A subclass that
// overrides acceptNavigationRequest() must refuse whatever
// SafeWebPage::acceptNavigationRequest() refuses.
//
// A page of the program's own that runs installed scripts (the timeline):
// call allowScriptsFrom(folder) with the scripts' folder. JavaScript then
// runs in the main world and scripts load from files in that folder only;
// everything else above still holds. Inline scripts would run as well, so
// such a page must carry the policy
//     <meta http-equiv="Content-Security-Policy"
//           content="script-src file:; object-src 'none'">
// (it stops inline scripts, event handlers and javascript: URLs), and
// writer text may reach it only escaped (QString::toHtmlEscaped, or values
// handed to a script through PageScript::literal), never as markup.
#include <QString>
#include <QWebEnginePage>

class SafeWebRequestFilter;

class SafeWebPage : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit SafeWebPage(QObject *parent = nullptr);
    SafeWebPage(QWebEngineProfile *profile, QObject *parent);
    ~SafeWebPage() override;

    // Lets scripts load from files in folder (and only there) and run in
    // the page's main world. See above for what the page must then carry.
    void allowScriptsFrom(const QString &folder);

    // Local files that the page asks for below the folder from (other than
    // the page itself) load from the same place below the folder to. A page
    // handed over through a file in a private folder so finds its relative
    // pictures where they were found before: next to the working folder.
    void redirectFolder(const QString &from, const QString &to);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override;

private:
    void lockDown();

    SafeWebRequestFilter *m_filter = nullptr;
};
