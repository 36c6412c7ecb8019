// What a paste of odd markup costs the writer before anything reaches the
// page: making its markup and deciding whether it fits, through the function
// the entry editor's paste uses (PastedHtml::forPage), for clipboard HTML as
// a web page may give it:
// - one tag of 1 MB of distinct attribute names (pasted);
// - an attribute value of 30 MB of ampersands, each written again as
//   "&amp;" (refused: the page would pass its limit).
// Prints paste_odd_markup_ms, the slower of the two (each the median of five
// runs).
#include "benchsupport.h"
#include "journals/pastedhtml.h"
#include "journals/webeditview.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <cstdio>

using namespace Bench;

namespace {

// The median time of five pastes of the HTML into an empty page; false when
// one of them does not end as expected.
bool measure(const QByteArray &html, bool refused, double *ms)
{
    QMimeData data;
    data.setData(QStringLiteral("text/html"), html);
    QList<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        const PastedHtml::PageInsert insert = PastedHtml::forPage(&data, false, WebEditView::maxPageBytes());
        times.append(timer.nsecsElapsed() / 1e6);
        if (insert.tooLarge != refused || insert.markup.isEmpty() == !refused) {
            std::fprintf(stderr, "a paste of %lld bytes was %s\n", static_cast<long long>(html.size()),
                         insert.tooLarge ? "refused" : "pasted");
            return false;
        }
    }
    *ms = median(times);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QByteArray names = "<p title=\"t\"";
    for (int i = 0; names.size() < 1024 * 1024; ++i)
        names += " n" + QByteArray::number(i);
    names += ">pasted</p>";
    QByteArray ampersands = "<p title=\"" + QByteArray(30 * 1024 * 1024, '&') + "\">refused</p>";

    double manyNames = 0;
    double ampersandValue = 0;
    if (!measure(names, false, &manyNames) || !measure(ampersands, true, &ampersandValue))
        return 1;
    report("paste_odd_markup_ms", std::max(manyNames, ampersandValue));
    return 0;
}
