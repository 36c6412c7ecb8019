// The keys the program reads from the window system itself, and never hands
// to Qt, are named as Qt names them: a letter by the letter it types (its
// capital with Shift or Caps Lock), a keypad's digit or sign by its
// character, Return and the other keys that type no character by their
// names, a command by its keys; a key without a name is left out.
#include "testmain.h"

#include "input/keynames.h"
#include "input/keysymbols.h"

class TestKeySymbols : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void namedAsQtNamesThem_data()
    {
        QTest::addColumn<quint32>("symbol");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("described");
        QTest::newRow("a letter") << 0x71u << 0 << QStringLiteral("\u201Cq\u201D");
        QTest::newRow("a capital") << 0x51u << int(Qt::ShiftModifier) << QStringLiteral("\u201CQ\u201D");
        QTest::newRow("a space") << 0x20u << 0 << QStringLiteral("\u201C \u201D");
        QTest::newRow("Latin-1") << 0xe9u << 0 << QStringLiteral("\u201C\u00E9\u201D");
        QTest::newRow("Unicode") << 0x10005d0u << 0 << QStringLiteral("\u201C\u05D0\u201D");
        QTest::newRow("Return") << 0xff0du << 0 << QStringLiteral("Return");
        QTest::newRow("Escape") << 0xff1bu << 0 << QStringLiteral("Esc");
        QTest::newRow("F5") << 0xffc2u << 0 << QStringLiteral("F5");
        QTest::newRow("Ctrl+S") << 0x73u << int(Qt::ControlModifier) << QStringLiteral("Ctrl+S");
        QTest::newRow("a modifier alone") << 0xffe1u << int(Qt::ShiftModifier) << QString();
        QTest::newRow("unknown") << 0xfe50u << 0 << QString();
        QTest::newRow("a keypad digit") << 0xffb3u << 0 << QStringLiteral("\u201C3\u201D");
        QTest::newRow("a keypad sign") << 0xffabu << 0 << QStringLiteral("\u201C+\u201D");
        QTest::newRow("the keypad's Enter") << 0xff8du << 0 << QStringLiteral("Enter");
        QTest::newRow("a keypad key without Num Lock") << 0xff9cu << 0 << QStringLiteral("End");
    }
    void namedAsQtNamesThem()
    {
        QFETCH(quint32, symbol);
        QFETCH(int, modifiers);
        QFETCH(QString, described);
        KeyNames::Typed key;
        key.modifiers = Qt::KeyboardModifiers(modifiers);
        KeySymbols::name(symbol, &key);
        QString told = KeyNames::describe({key});
        told.remove(QChar(0x2068)).remove(QChar(0x2069)); // the isolates around typed text
        QCOMPARE(told, described);
    }
};

MERIDANE_TEST_MAIN(TestKeySymbols)
#include "tst_keysymbols.moc"
