#pragma once
// Registers the windows of the timeline and analysis layer with the
// window-link registry (journals/windowlinks.h). Each request makes a new
// window for the asker and shows it without blocking; `argument` is not used.
//   Link::Timeline        a new WindowTimeline (a top-level window)
//   Link::PatternAnalyst  a new WizardPatternAnalyst with the asker as parent
//   Link::ThemeAnalyst    a new WizardThemeAnalyst with the asker as parent
void registerAnalysisWindows();
