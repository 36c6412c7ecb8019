// A click or the wheel the window system sent to a window of the program
// that has gone by the time the program reads it: a box closed by the first
// click of a double click, whose second click was already on its way (the
// program busy, a save waiting for its page, before it read it). On a real
// X display (an Xvfb server of the test's own, with and without a window
// manager): the input is made while the program's thread does not read the
// server, then the window goes, then the program reads the input. It does
// nothing, during a wait and outside one, and the program goes on taking
// the writer's clicks.
#include "xtestmain.h"

#include "input/inputjudge.h"

#include <QPushButton>
#include <QWidget>

#include <memory>

class TestClickWindowGone : public QObject
{
    Q_OBJECT
    std::unique_ptr<XDisplay::XInput> m_input;

private Q_SLOTS:
    void initTestCase()
    {
        MERIDANE_REQUIRE_X_DISPLAY();
        InputJudge::instance();
        m_input = std::make_unique<XDisplay::XInput>(XTestDisplay::display());
        QVERIFY(m_input->open());
    }

    void inputForWindowGone_data()
    {
        QTest::addColumn<bool>("wheel");
        QTest::addColumn<bool>("duringWait");
        QTest::addRow("click") << false << false;
        QTest::addRow("click during a wait for a page") << false << true;
        QTest::addRow("wheel") << true << false;
        QTest::addRow("wheel during a wait for a page") << true << true;
    }
    void inputForWindowGone()
    {
        QFETCH(bool, wheel);
        QFETCH(bool, duringWait);
        // The window the writer clicks next, apart from the one that goes.
        QWidget stays;
        stays.setWindowTitle(QStringLiteral("Stays"));
        auto *button = new QPushButton(QStringLiteral("Next"), &stays);
        button->setGeometry(20, 20, 160, 60);
        int clicks = 0;
        connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
        stays.setGeometry(420, 60, 240, 140);
        stays.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stays));

        auto *goes = new QWidget;
        goes->setWindowTitle(QStringLiteral("Goes"));
        goes->setGeometry(60, 60, 300, 200);
        goes->show();
        QVERIFY(QTest::qWaitForWindowExposed(goes));
        const QPoint at = goes->mapToGlobal(goes->rect().center());

        // The server has the input for the window before the program reads
        // any of it; the window goes before the program reads it, and the
        // wait ends before it too: the input is judged by its own time.
        if (duringWait)
            InputJudge::instance()->pageWaitBegan();
        if (wheel)
            m_input->wheel(at.x(), at.y(), 1);
        else
            m_input->click(at.x(), at.y());
        delete goes;
        if (duringWait)
            InputJudge::instance()->pageWaitsEnded(true);

        const QPoint next = button->mapToGlobal(button->rect().center());
        m_input->click(next.x(), next.y());
        QTRY_COMPARE_WITH_TIMEOUT(clicks, 1, 20000);
    }
};

MERIDANE_X_TEST_MAIN(TestClickWindowGone)
#include "tst_clickwindowgone.moc"
