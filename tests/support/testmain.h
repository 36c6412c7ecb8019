#pragma once
#include "testenvironment.h"

#include <QApplication>
#include <QtTest>

// Like QTEST_MAIN, but in temporary data, settings and working folders.
#define MERIDANE_TEST_MAIN(TestClass)                                   \
    int main(int argc, char **argv)                                     \
    {                                                                   \
        TestEnvironment::setUp();                                       \
        QApplication app(argc, argv);                                   \
        app.setAttribute(Qt::AA_Use96Dpi, true);                        \
        QApplication::setOrganizationName(QStringLiteral("Korvel Software")); \
        QApplication::setApplicationName(QStringLiteral("Meridane"));  \
        TestClass tc;                                                   \
        QTEST_SET_MAIN_SOURCE_PATH                                      \
        return QTest::qExec(&tc, argc, argv);                           \
    }
