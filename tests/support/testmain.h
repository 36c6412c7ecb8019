#pragma once
#include "testenvironment.h"

#include <QSignalSpy>
#include <QTest>

// Tests of windows run under a QApplication; data tests link no widgets and
// run under a QGuiApplication, their web engine started as the program's is.
#ifdef QT_WIDGETS_LIB
#include "app/enginesetup.h"
#include "input/meridaneapplication.h"
using MeridaneTestApplication = MeridaneApplication;
#define MERIDANE_TEST_ENGINE_SETUP() EngineSetup::prepare()
#else
#include <QGuiApplication>
using MeridaneTestApplication = QGuiApplication;
#define MERIDANE_TEST_ENGINE_SETUP()
#endif

// The application and the test run, once the environment is set up.
#define MERIDANE_TEST_RUN(TestClass)                                                                                   \
    MERIDANE_TEST_ENGINE_SETUP();                                                                                      \
    MeridaneTestApplication app(argc, argv);                                                                           \
    MeridaneTestApplication::setAttribute(Qt::AA_Use96Dpi, true);                                                      \
    MeridaneTestApplication::setOrganizationName(QStringLiteral("Korvel Software"));                                   \
    MeridaneTestApplication::setApplicationName(QStringLiteral("Meridane"));                                           \
    TestClass tc;                                                                                                      \
    QTEST_SET_MAIN_SOURCE_PATH                                                                                         \
    return TestEnvironment::exec(&tc, argc, argv)

// Like QTEST_MAIN, but in temporary data, settings and working folders.
#define MERIDANE_TEST_MAIN(TestClass)                                                                                  \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        TestEnvironment::setUp();                                                                                      \
        MERIDANE_TEST_RUN(TestClass);                                                                                  \
    }
