#pragma once
#include <QString>

class QObject;

// Points the data location, the settings and the working directory of a test
// process at a fresh temporary folder, so no test touches the writer's real
// data. Set up once, before the application object exists (see testmain.h).
namespace TestEnvironment {
void setUp();
QString root();                               // the temporary folder
QString dataHome();                           // XDG_DATA_HOME
QString configHome();                         // XDG_CONFIG_HOME
QString workDir();                            // the working directory
QString newTempPath(const QString &fileName); // a fresh path below root()
// QTest::qExec(), with every failure and its place said once more at the
// end of the output, where a log cut in its middle still shows them.
int exec(QObject *test, int argc, char **argv);
} // namespace TestEnvironment
