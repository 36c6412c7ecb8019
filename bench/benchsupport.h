#pragma once
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QTextStream>
#include <QVariantList>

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

// Memory of this process in MB: the peak since the last reset ("VmHWM:")
// or another line of /proc/self/status ("VmRSS:"); -1 when unknown.
void resetPeakRss();
double rssMb(const char *key);
double peakRssMb();

} // namespace Bench
