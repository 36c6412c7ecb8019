/*
 * Stores one instantiation of a shared template per link, so a later request builds that link's
 * window class.
 */
#include "analysis/analysiswindows.h"
#include "analysis/windowtimeline.h"
#include "analysis/wizardpatternanalyst.h"
#include "analysis/wizardthemeanalyst.h"
#include "journals/windowlinks.h"

namespace {
template<class Window>
QWidget *showNew(QWidget *asker, const QVariant &)
{
    // The constructor decides what the asker becomes, since WindowTimeline stays top-level while
    // the analysts take it as parent.
    auto *window = new Window(asker);
    window->show();
    return window;
}
} // namespace

void registerAnalysisWindows()
{
    using WindowLinks::Link;
    WindowLinks::setOpener(Link::Timeline, showNew<WindowTimeline>);
    WindowLinks::setOpener(Link::PatternAnalyst, showNew<WizardPatternAnalyst>);
    WindowLinks::setOpener(Link::ThemeAnalyst, showNew<WizardThemeAnalyst>);
}
