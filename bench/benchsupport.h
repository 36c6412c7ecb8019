#pragma once
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QTextStream>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class QProcess;
class QSqlDatabase;

// What every benchmark program shares: its "name: value" lines, medians,
// statements that say why they failed, the journal connection and the
// process's memory figures.
namespace Bench {

// The program's standard output.
QTextStream &out();
// One "name: value" line; values under 10 with three decimals, others with one.
void report(const QString &name, double value);
void report(const char *name, double value);
double median(QList<double> values);

// Runs a statement (binding the values in order); a failure prints the
// statement and the database's error to standard error.
bool run(QSqlQuery &q, const QString &sql);
bool exec(QSqlQuery &q, const QVariantList &values = {});

// Points the default connection at the journal file and opens it.
bool openJournal(const QString &path);

// Replaces the file at path with a copy of the Basic Database the program
// delivers, writable by its owner.
bool copyBasicDatabase(const QString &path);
// Runs fill on a connection of its own to the journal at path, in one
// transaction and without syncing: the benchmarks' data is made fast and
// thrown away. False when opening, fill or the commit fails.
bool fillJournal(const QString &path, const std::function<bool(QSqlDatabase &db)> &fill);
// Gives each of the 8 categories the Basic Database delivers four children
// (ids 9 to 40, "Category 9" to "Category 40").
bool addChildCategories(QSqlQuery &q);
// Adds the tags "tag1" to "tag<count>", their numbers padded with zeros to
// one width (ids 1 to count).
bool addTags(QSqlDatabase &db, int count);

// Runs `program` again with `argument` on an X display of its own (an Xvfb
// server it starts and ends), passing its lines on to out(); false when the
// display could not be started or the run failed.
bool runOnOwnDisplay(const char *program, const char *argument);

// Memory of this process in MB: the peak since the last reset ("VmHWM:")
// or another line of /proc/self/status ("VmRSS:"); -1 when unknown.
void resetPeakRss();
double rssMb(const char *key);
double peakRssMb();

// Processes that keep the machine's processors busy while this lives: the
// program's children, they run where the program may run.
class BusyProcesses
{
public:
    explicit BusyProcesses(int count);
    ~BusyProcesses();
    BusyProcesses(const BusyProcesses &) = delete;
    BusyProcesses &operator=(const BusyProcesses &) = delete;
    int count() const { return int(m_processes.size()); }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace Bench
