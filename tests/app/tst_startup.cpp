// Runs the built program as a new user would and checks how it starts.
#include "testdatabases.h"
#include "testenvironment.h"
#include "testmain.h"

#include <QProcess>
#include <QTemporaryDir>

class TestStartup : public QObject
{
    Q_OBJECT

private:
    static QProcessEnvironment environmentWithData(const QString &dataHome, const QString &configHome)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

private Q_SLOTS:
    void exitsWithMinusOneWithoutDataFolder()
    {
        QTemporaryDir empty;
        QProcess program;
        program.setProcessEnvironment(environmentWithData(empty.path() + QStringLiteral("/data"),
                                                          empty.path() + QStringLiteral("/config")));
        program.setWorkingDirectory(empty.path());
        program.start(QStringLiteral(MERIDANE_BINARY), {});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 255);
        QVERIFY(program.readAllStandardError().contains("Could not create master connection"));
        // Nothing was created in place of the missing folder.
        QVERIFY(!QFile::exists(empty.path() + QStringLiteral("/data/Meridane/db/master.jdb")));
    }

    void keepsRunningWithInstalledData()
    {
        QVERIFY(TestDatabases::installData());
        QProcess program;
        program.setProcessEnvironment(environmentWithData(TestEnvironment::dataHome(),
                                                          TestEnvironment::configHome()));
        program.setWorkingDirectory(TestEnvironment::workDir());
        program.start(QStringLiteral(MERIDANE_BINARY), {});
        QVERIFY(program.waitForStarted(30000));
        // It reached its event loop: still running after a moment.
        QVERIFY(!program.waitForFinished(1500));
        program.kill();
        program.waitForFinished(10000);
    }
};

MERIDANE_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
