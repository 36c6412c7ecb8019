// The bar that names the keys a box did not take says what fits them: a
// single key (pressed, or held down until it repeated), or keys that type
// nothing, only came too early, and the writer chooses their answer now; a
// word or several are to be typed again once the box has gone. A key held down is named once, with
// how long it was held, however many times it repeated.
#include "testmain.h"

#include "base/notices.h"
#include "base/quotedtext.h"
#include "input/keysnamed.h"

#include <QScopeGuard>
#include <QWidget>

namespace {

constexpr quint32 kReturnCode = 36;

KeyNames::Typed text(const QString &typed)
{
    KeyNames::Typed key;
    key.key = typed.at(0).toUpper().unicode();
    key.text = typed;
    return key;
}

// Return, pressed at `downAt` and seen `heldMs` later (0: its press).
KeyNames::Typed returnKey(quint32 downAt, quint32 heldMs)
{
    KeyNames::Typed key;
    key.key = Qt::Key_Return;
    key.code = kReturnCode;
    key.downAt = downAt;
    key.heldMs = heldMs;
    return key;
}

} // namespace

class TestKeysNamed : public QObject
{
    Q_OBJECT

    // The details of the last notice shown once the keys were named.
    static QString told(const QList<KeyNames::Typed> &keys, const std::function<void(KeysNamed &)> &after = {})
    {
        QString details;
        Notices::setWatch([&details](QWidget *, const Notices::Notice &notice) {
            details = QuotedText::withoutIsolates(notice.details);
        });
        const auto unwatch = qScopeGuard([] { Notices::setWatch({}); });
        QWidget box;
        KeysNamed named("test");
        for (const KeyNames::Typed &key : keys)
            named.name(&box, KeysNamed::Why::BeforeBoxShowed, key);
        if (after)
            after(named);
        QCoreApplication::processEvents();
        return details;
    }

private Q_SLOTS:
    void wordsFitWhatWasRefused_data()
    {
        QTest::addColumn<QList<KeyNames::Typed>>("keys");
        QTest::addColumn<QString>("details");
        QTest::newRow("one key") << QList<KeyNames::Typed>{text(QStringLiteral(" "))}
                                 << QStringLiteral("Not taken: \u201C \u201D. Choose your answer now.");
        QTest::newRow("one key held down") << QList<KeyNames::Typed>{returnKey(1000, 0), returnKey(1000, 700)}
                                           << QStringLiteral("Not taken: Return, held 0.7 s. Choose your answer now.");
        QTest::newRow("one word")
            << QList<KeyNames::Typed>{text(QStringLiteral("y")), text(QStringLiteral("e")), text(QStringLiteral("s"))}
            << QStringLiteral("Not taken: \u201Cyes\u201D. Choose your answer now; type it again where you want it "
                              "once the box has gone.");
        QTest::newRow("several words")
            << QList<KeyNames::Typed>{text(QStringLiteral("a")), text(QStringLiteral(" ")), text(QStringLiteral("b"))}
            << QStringLiteral("Not taken: \u201Ca b\u201D. Choose your answer now; type the words again where you "
                              "want them once the box has gone.");
    }
    void wordsFitWhatWasRefused()
    {
        QFETCH(QList<KeyNames::Typed>, keys);
        QFETCH(QString, details);
        QCOMPARE(told(keys), details);
    }

    // Return held down for 2 s: its press, then its repeats every 40 ms
    // from 0.66 s, then its release, all refused.
    void aHeldKeyIsNamedOnceWithHowLongItWasHeld()
    {
        QList<KeyNames::Typed> keys{returnKey(5000, 0)};
        for (quint32 repeat = 660; repeat < 2000; repeat += 40)
            keys << returnKey(5000, repeat);
        const QString details = told(keys, [](KeysNamed &named) { named.released(kReturnCode, 5000, 7000); });
        QCOMPARE(details, QStringLiteral("Not taken: Return, held 2.0 s. Choose your answer now."));
        // Pressed again and named, it is another key.
        keys << returnKey(7300, 0);
        QCOMPARE(told(keys, [](KeysNamed &named) { named.released(kReturnCode, 5000, 7000); }),
                 QStringLiteral("Not taken: Return, held 2.0 s, Return. Choose your answer now."));
    }
};

MERIDANE_TEST_MAIN(TestKeysNamed)
#include "tst_keysnamed.moc"
