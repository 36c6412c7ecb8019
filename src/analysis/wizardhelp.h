#pragma once
// The Help button of the analysis wizards: an information box titled
// "Import Wizard Help" with the text of the current page, or, when that text
// is the one this wizard class showed last, an apology instead. `last` is
// the wizard class's memory of the text shown last (kept for the whole run
// and shared by every wizard of the class); pressing Help again and again on
// one page alternates between the page's text and the apology.
#include <QString>

class QWidget;

namespace WizardHelp {

// The text to show now; it becomes `last`.
QString next(QString &last, const QString &pageText);

// Shows next(last, pageText) in the box, modal over the wizard.
void show(QWidget *wizard, QString &last, const QString &pageText);

} // namespace WizardHelp
