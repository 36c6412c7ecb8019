// A box of buttons answers only what the writer typed once they could read
// it, judged by the window system's clock (here a clock of the test's own)
// and its record of each key pressed and let go (a key held down repeats as
// X sends it: a release and a press of the same time every 40 ms once it
// has been down for 660 ms). Keys typed with the click, typed on from the
// box's first half second, or held down since then answer nothing; a writer
// who reads the box and its bar and presses the key again is answered, as
// is one who answers at their own pace.
#include "testmain.h"

#include "input/freshboxes.h"
#include "input/keysdown.h"
#include "input/windowsystemclock.h"

#include <QScopeGuard>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

constexpr quint32 kShown = 100000; // the window system's time as the box shows
constexpr quint32 kRepeatDelayMs = 660;
constexpr quint32 kRepeatEveryMs = 40;
constexpr quint32 kHandledAfterMs = 20; // the program takes a key this long after it was typed

constexpr quint32 kReturn = 36;
constexpr quint32 kSpace = 65;
constexpr quint32 kTab = 23;

constexpr qint32 kUnset = std::numeric_limits<qint32>::min();

// What the window system hands over, by its time from the box's showing.
struct Step
{
    enum Kind { Press, Release, PressBehind } kind = Press; // PressBehind: reaches another window
    qint32 at = 0;
    quint32 code = 0;
    qint32 handledAt = kUnset; // when the program takes it (unset: a moment after it was typed)
};

using Steps = QList<Step>;

// Keys pressed and let go at a writer's pace from `at`, `gapMs` apart.
Steps typing(const QList<quint32> &codes, qint32 at, qint32 gapMs)
{
    Steps steps;
    for (const quint32 code : codes) {
        steps << Step{Step::Press, at, code} << Step{Step::Release, at + 60, code};
        at += gapMs;
    }
    return steps;
}

// A key held down from `at` for `forMs`, repeating as X repeats it; its
// first press reaches the box or, when `pressedBehind`, the window behind
// it (the press that opened the box, or one before it showed).
Steps held(quint32 code, qint32 at, qint32 forMs, bool pressedBehind = false)
{
    Steps steps{{pressedBehind ? Step::PressBehind : Step::Press, at, code}};
    for (qint32 repeat = at + qint32(kRepeatDelayMs); repeat < at + forMs; repeat += qint32(kRepeatEveryMs))
        steps << Step{Step::Release, repeat, code} << Step{Step::Press, repeat, code};
    steps << Step{Step::Release, at + forMs, code};
    return steps;
}

// The presses that reach the box: R refused, T taken.
QString judged(const Steps &steps)
{
    QString seen;
    for (const Step &step : steps)
        seen += step.kind == Step::Press ? QStringLiteral("?") : QString();
    return seen;
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestFreshBoxes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersOnlyWhatWasTypedOnceRead_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("expected");
        const auto all = [](const Steps &steps, QChar decision) { return QString(judged(steps).size(), decision); };

        const Steps withClick{{Step::Press, -120, kSpace}, {Step::Release, -110, kSpace}};
        QTest::newRow("a space sent with the click") << withClick << QStringLiteral("R");
        const Steps early = typing({kSpace}, 200, 0);
        QTest::newRow("a space in the first half second") << early << QStringLiteral("R");
        QTest::newRow("a space once read") << typing({kSpace}, 1500, 0) << QStringLiteral("T");
        QTest::newRow("an answer at a writer's pace") << typing({29 /* y */}, 650, 0) << QStringLiteral("T");
        // "yesterday": its last "y" comes 0.8 s after the click.
        const Steps word = typing({29, 26, 39, 28, 26, 27, 40, 38, 29}, -20, 90);
        QTest::newRow("a word typed on from the click") << word << all(word, u'R');
        // "quiet winter", with a doubled blank in it.
        const Steps sentence = typing({24, 30, 31, 26, 28, kSpace, kSpace, 25, 31, 57, 28, 26, 27}, -20, 90);
        QTest::newRow("a sentence typed on, a blank doubled") << sentence << all(sentence, u'R');
        QTest::newRow("typing on ends at a pause")
            << typing({kSpace}, 200, 0) + typing({kSpace}, 1100, 0) << QStringLiteral("RT");

        // Held down: its repeats answer nothing until it is pressed again.
        const Steps heldLong = held(kReturn, 300, 2000);
        QTest::newRow("Return pressed 0.3 s after the box showed, held 2 s") << heldLong << all(heldLong, u'R');
        QTest::newRow("the same Return pressed again 0.3 s after its release")
            << heldLong + typing({kReturn}, 2600, 0) << all(heldLong, u'R') + QStringLiteral("T");
        const Steps heldShort = held(kReturn, -20, 800);
        QTest::newRow("Return pressed before the box showed, held 0.8 s") << heldShort << all(heldShort, u'R');
        const Steps opened = held(kReturn, -150, 2000, true);
        QTest::newRow("the key that opened the box held down") << opened << all(opened, u'R');
        const Steps cycling = held(kTab, 2000, 1500);
        QTest::newRow("Tab held in a box read long ago") << cycling << all(cycling, u'T');

        // A writer who has read the bar presses the answer again.
        Steps tapping = typing({kSpace}, 80, 0);
        for (qint32 at = 380; at < 3000; at += 300)
            tapping += typing({kReturn}, at, 0);
        QTest::newRow("a space, then Return every 0.3 s")
            << tapping << QStringLiteral("RRT") + all(tapping, u'T').mid(3);
        // The program busy as the space came: its bar shows late.
        Steps late = typing({kSpace}, 80, 0);
        late.first().handledAt = 900;
        for (qint32 at = 380; at < 2000; at += 300) {
            late += typing({kReturn}, at, 0);
            late[late.size() - 2].handledAt = std::max(900, at + 20);
        }
        QTest::newRow("a space as the program was busy, then Return every 0.3 s") << late << QStringLiteral("RRRRRTT");
        QTest::newRow("Return doubled by a typist typing on once the bar was read")
            << typing({kSpace, 38 /* a */}, 80, 320) + typing({kReturn, kReturn}, 700, 90) << QStringLiteral("RRRR");
        QTest::newRow("another key than the one refused, typed on")
            << typing({kSpace}, 80, 0) + typing({kReturn, kSpace}, 380, 300) << QStringLiteral("RRR");
    }

    void answersOnlyWhatWasTypedOnceRead()
    {
        QFETCH(Steps, steps);
        QFETCH(QString, expected);
        std::stable_sort(steps.begin(), steps.end(), [](const Step &a, const Step &b) { return a.at < b.at; });
        quint32 now = kShown;
        WindowSystemClock::setSource([&now] { return now; });
        const auto clockBack = qScopeGuard([] { WindowSystemClock::setSource({}); });
        QWidget box;
        FreshBoxes boxes;
        KeysDown down;
        // Keys typed before the box showed are judged as it shows, in the
        // order typed; the others as the program takes them.
        boxes.opening(&box);
        QString seen;
        for (const Step &step : std::as_const(steps)) {
            const quint32 time = kShown + quint32(step.at);
            if (step.kind == Step::Release) {
                down.released(step.code, time);
                continue;
            }
            const quint32 since = down.pressed(step.code, time);
            if (step.kind == Step::PressBehind)
                continue;
            const qint32 handled = step.handledAt != kUnset ? step.handledAt : step.at + qint32(kHandledAfterMs);
            now = std::max(now, kShown + quint32(std::max(handled, 0)));
            seen += boxes.refuses(&box, {time, step.code, since}) ? u'R' : u'T';
        }
        QCOMPARE(seen, expected);
    }

    // A key held down is told from a key pressed anew whether the window
    // system sends its repeats with releases between them or without.
    void heldKeysAreToldFromNewPresses()
    {
        KeysDown down;
        QCOMPARE(down.pressed(kReturn, 1000), 1000u);
        QCOMPARE(down.released(kReturn, 1660), 1000u);
        QCOMPARE(down.pressed(kReturn, 1660), 1000u); // X's repeat: a release and a press of one time
        QCOMPARE(down.pressed(kReturn, 1700), 1000u); // a repeat without a release
        QCOMPARE(down.released(kReturn, 1720), 1000u);
        QCOMPARE(down.endOf(kReturn, 1000), 1720u);
        QCOMPARE(down.pressed(kReturn, 2000), 2000u); // pressed anew
        QCOMPARE(down.endOf(kReturn, 1000), 0u);
        QCOMPARE(down.released(kSpace, 2100), 0u); // never seen down
    }
};

MERIDANE_TEST_MAIN(TestFreshBoxes)
#include "tst_freshboxes.moc"
