/*
 * Picks the help text and shows it. The comparison and the update both happen in next(), so each
 * show() call moves the caller's memory on by one step.
 */
#include "analysis/wizardhelp.h"
#include "base/tracelog.h"
#include "base/seams.h"

#include <QCoreApplication>

namespace WizardHelp {

QString next(QString &last, const QString &pageText)
{
    const QString shown =
        pageText == last ? QCoreApplication::translate(
            "WizardHelp", "Sorry, I already gave what help I could. Maybe you should try asking a human?")
                         : pageText;
    // The apology is remembered too, so the next press differs from it.
    last = shown;
    return shown;
}

void show(QWidget *wizard, QString &last, const QString &pageText)
{
    Seams::information(wizard, QCoreApplication::translate("WizardHelp", "Import Wizard Help"), next(last, pageText));
}

} // namespace WizardHelp
