// Record manager figures on a synthetic journal with one template of eight
// fields of every kind (a date and time, an integer, a double and a decimal
// number, a text, and references to a journal entry, a bookmark and a
// record) and 100,000 records of it. Prints one "name: value" line per
// figure; the windows run offscreen.
//   record_manager_open_100000_ms   the record manager shown with the
//                                   template's records table filled
//   record_form_open_ms             a record shown in the record form
//   record_save_100000_ms           "Save Record" on a changed record (median of 100)
//   record_click_after_other_window_100000_ms
//                                   a click on a record after another window
//                                   made a record of the template (the
//                                   table brought in line; median of 20)
//   record_peak_rss_100000_mb       the peak resident memory of the run
#include "benchsupport.h"
#include "model/rctemplate.h"
#include "model/rctemplateinstance.h"
#include "model/rcvalue.h"
#include "records/controllerinstances.h"
#include "records/listrctemplates.h"
#include "records/recordeditors.h"
#include "records/todotabrecord.h"
#include "records/treefolderstemplates.h"
#include "records/viewinstances.h"
#include "records/windowmgrarchives.h"
#include "storage/kvdbbuffer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

using namespace Bench;

namespace {

const int kRecords = 100000;
const int kEntries = 50;
const int kBookmarks = 20;
const int kTemplateId = 1;
const int kFolderId = 1; // "My Templates" of the Basic Database

// Notes of a few words, as a writer would leave them.
QString notesOf(int i)
{
    static const QStringList words = QStringLiteral(
        "morning evening walk run swim ride garden kitchen office train rain sun wind cold warm tired rested "
        "happy quiet busy late early short long")
                                         .split(QLatin1Char(' '));
    return words.at(i % words.size()) + QLatin1Char(' ') + words.at((i / 7) % words.size()) + QLatin1Char(' ')
           + QString::number(i % 997);
}

// A copy of the Basic Database with the template, its fields, the entries
// and bookmarks the references name, and `records` records with all their
// values, written on a connection of its own without syncing.
bool makeJournal(const QString &path, int records)
{
    if (!copyBasicDatabase(path))
        return false;
    return fillJournal(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        bool ok = true;
        ok = ok
             && run(q, QStringLiteral("INSERT INTO rctemplate (tid, mt_name, mt_description, system_use) "
                                      "VALUES (1, 'Daily Log', 'What a day brought', 'N')"))
             && run(q, QStringLiteral("INSERT INTO rc_template2group (tid, group_id) VALUES (1, %1)").arg(kFolderId))
             && run(q, QStringLiteral("INSERT INTO rcmeta_date (mdid, md_label, md_description, md_help, md_guitype, "
                                      "md_weight, md_datetype, md_required) "
                                      "VALUES (1, 'When', '', '', 'RCG_TEXT', 1, 'RCD_DATETIME', 'N')"))
             && run(q, QStringLiteral("INSERT INTO rcmeta_number (mnid, mn_label, mn_description, mn_required, mn_help, "
                                      "mn_guitype, mn_weight, unit_group_id, mn_maxnum, mn_minnum, mn_numtype, "
                                      "mn_rectype, mn_display_timeline, unit_id_default) VALUES "
                                      "(1, 'Weight', '', 'N', '', 'RCG_TEXT', 1, 1, 1000, 0, 'RCN_DECIMAL', "
                                      "'RCE_SINGLE', 0, 1), "
                                      "(2, 'Steps', '', 'N', '', 'RCG_TEXT', 1, 7, 100000, 0, 'RCN_INTEGER', "
                                      "'RCE_SINGLE', 0, -1), "
                                      "(3, 'Pace', '', 'N', '', 'RCG_TEXT', 1, 2, 100, 0, 'RCN_DOUBLE', "
                                      "'RCE_SINGLE', 0, 5)"))
             && run(q, QStringLiteral("INSERT INTO rcmeta_string (msid, ms_label, ms_description, ms_weight, "
                                      "ms_display_timeline) VALUES (1, 'Note', '', 1, 0)"))
             && run(q, QStringLiteral("INSERT INTO rcmeta_reference (mrid, mr_label, mr_description, mr_reftype, "
                                      "mr_weight, mr_help) VALUES (1, 'Entry', '', 'RCR_JOURNAL', 1, ''), "
                                      "(2, 'Site', '', 'RCR_BOOKMARK', 1, ''), (3, 'Previous', '', 'RCR_RECORD', 1, '')"))
             && run(q, QStringLiteral("INSERT INTO rc_template2component (tid, mcid, component_type) VALUES "
                                      "(1, 1, 'RCE_NUMBER'), (1, 2, 'RCE_NUMBER'), (1, 3, 'RCE_NUMBER'), "
                                      "(1, 1, 'RCE_DATETIME'), (1, 1, 'RCE_STRING'), (1, 1, 'RCE_REFERENCE'), "
                                      "(1, 2, 'RCE_REFERENCE'), (1, 3, 'RCE_REFERENCE')"));
        QSqlQuery entry(db);
        entry.prepare(QStringLiteral("INSERT INTO jnls (jnl_id, jnl_title, jnl_summary_type, jnl_date, type_id) "
                                     "VALUES (?, ?, 'JST_FIRST', '2020-01-01 10:00:00', 5)"));
        for (int i = 1; ok && i <= kEntries; ++i)
            ok = exec(entry, {i, QStringLiteral("Entry %1").arg(i)});
        QSqlQuery bookmark(db);
        bookmark.prepare(QStringLiteral("INSERT INTO bookmarks (bookmark_id, url_name, url_value, url_description) "
                                        "VALUES (?, ?, ?, '')"));
        for (int i = 1; ok && i <= kBookmarks; ++i)
            ok = exec(bookmark, {i, QStringLiteral("Site %1").arg(i), QStringLiteral("https://example.org/%1").arg(i)});

        QSqlQuery record(db);
        record.prepare(QStringLiteral("INSERT INTO rctemplate_instance (tiid, notes, tid, timestamp) VALUES (?, ?, 1, ?)"));
        QSqlQuery link(db);
        link.prepare(QStringLiteral("INSERT INTO rc_templateinstance2component (tiid, vcid, component_type) "
                                    "VALUES (?, ?, ?)"));
        QSqlQuery number(db);
        number.prepare(QStringLiteral("INSERT INTO rcvalue_number (vnid, mnid, muid, rcvalue) VALUES (?, ?, ?, ?)"));
        QSqlQuery date(db);
        date.prepare(QStringLiteral("INSERT INTO rcvalue_date (vdid, mdid, vd_rcvalue) VALUES (?, 1, ?)"));
        QSqlQuery text(db);
        text.prepare(QStringLiteral("INSERT INTO rcvalue_string (vsid, msid, vs_rcvalue) VALUES (?, 1, ?)"));
        QSqlQuery reference(db);
        reference.prepare(QStringLiteral("INSERT INTO rcvalue_reference (vrid, mrid, vr_rcvalue) VALUES (?, ?, ?)"));
        const QDateTime start(QDate(2015, 1, 1), QTime(7, 0));
        for (int i = 1; ok && i <= records; ++i) {
            const QString when = start.addSecs(qint64(i) * 3600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            ok = exec(record, {i, notesOf(i), when});
            const QString numbers[] = {QStringLiteral("%1.%2").arg(60 + i % 40).arg(i % 100, 2, 10, QLatin1Char('0')),
                                       QString::number(2000 + (i * 37) % 15000),
                                       QString::number(4.5 + (i % 300) / 97.0, 'g', 12)};
            const int units[] = {1, -1, 5};
            for (int n = 0; ok && n < 3; ++n) {
                const int id = 3 * (i - 1) + n + 1;
                ok = exec(number, {id, n + 1, units[n], numbers[n]})
                     && exec(link, {i, id, QStringLiteral("RCE_NUMBER")});
            }
            ok = ok && exec(text, {i, QStringLiteral("Felt %1").arg(notesOf(i * 3))})
                 && exec(link, {i, i, QStringLiteral("RCE_STRING")}) && exec(date, {i, when})
                 && exec(link, {i, i, QStringLiteral("RCE_DATETIME")});
            const int targets[] = {1 + i % kEntries, 1 + i % kBookmarks, i > 1 ? i - 1 : -1};
            for (int r = 0; ok && r < 3; ++r) {
                const int id = 3 * (i - 1) + r + 1;
                ok = exec(reference, {id, r + 1, QString::number(targets[r])})
                     && exec(link, {i, id, QStringLiteral("RCE_REFERENCE")});
            }
        }
        return ok;
    });
}

// The template item of the manager's list.
QListWidgetItem *templateItem(WindowMgrArchives *manager)
{
    ListRcTemplates *list = manager->templateList();
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toInt() == kTemplateId)
            return list->item(row);
    }
    return nullptr;
}

bool measure(const QString &path)
{
    const QString n = QString::number(kRecords);
    if (!openJournal(path))
        return false;
    gpBuf = new KvDbBuffer; // kept, as the program keeps it
    QElapsedTimer timer;

    // Opening: the window shown, the folder chosen, the template's records listed.
    timer.start();
    auto *manager = new WindowMgrArchives(nullptr, {});
    manager->show();
    manager->folderTree()->setCurrentItem(manager->folderTree()->topLevelItem(0));
    QListWidgetItem *item = templateItem(manager);
    if (!item)
        return false;
    manager->templateList()->setCurrentItem(item);
    QCoreApplication::processEvents();
    const int listed = manager->recordsProxy()->rowCount();
    report(QStringLiteral("record_manager_open_%1_ms").arg(n), timer.nsecsElapsed() / 1e6);
    if (listed != kRecords)
        std::fprintf(stderr, "the manager lists %d of %d records\n", listed, kRecords);

    // A record shown in the form, as a click on its row shows it.
    QList<double> opens;
    for (int i = 0; i < 20; ++i) {
        const QModelIndex row = manager->recordsProxy()->index(1000 + i * 997, 0);
        timer.start();
        manager->recordsView()->instanceItemSingleClicked(row);
        QCoreApplication::processEvents();
        opens.append(timer.nsecsElapsed() / 1e6);
    }
    report(QStringLiteral("record_form_open_ms"), median(opens));

    // "Save Record" after a change of the text and the decimal number.
    QList<double> saves;
    TodoTabRecord *form = manager->recordForm();
    for (int i = 0; i < 100; ++i) {
        const QList<QcTextEdit *> texts = form->findChildren<QcTextEdit *>();
        const QList<QcLineEdit *> lines = form->findChildren<QcLineEdit *>();
        for (QcTextEdit *edit : texts) {
            if (edit->getFieldKind() == RCE_STRING)
                edit->setPlainText(QStringLiteral("Saved %1").arg(i));
        }
        for (QcLineEdit *edit : lines) {
            if (edit->getFieldKind() == RCE_NUMBER) {
                edit->setText(QStringLiteral("%1.25").arg(70 + i % 20));
                break;
            }
        }
        timer.start();
        manager->saveInstance();
        QCoreApplication::processEvents();
        saves.append(timer.nsecsElapsed() / 1e6);
    }
    report(QStringLiteral("record_save_%1_ms").arg(n), median(saves));

    // Another window makes a record through the same cache; the next click
    // here lists it.
    QList<double> afterOthers;
    QList<int> madeIds;
    for (int i = 0; i < 20; ++i) {
        RcTemplateInstance *made = gpBuf->createTemplateInstance(kTemplateId);
        if (made)
            madeIds.append(made->getId());
        const QModelIndex row = manager->recordsProxy()->index(2000 + i * 991, 0);
        timer.start();
        manager->recordsView()->instanceItemSingleClicked(row);
        QCoreApplication::processEvents();
        afterOthers.append(timer.nsecsElapsed() / 1e6);
        if (!made || !manager->recordsProxy()->findIndexByInstanceId(made->getId()).isValid())
            std::fprintf(stderr, "a record made elsewhere is not listed\n");
    }
    report(QStringLiteral("record_click_after_other_window_%1_ms").arg(n), median(afterOthers));
    for (int id : std::as_const(madeIds)) // a kept journal stays as it was made
        gpBuf->deleteRcTemplateInstance(id);
    report(QStringLiteral("record_peak_rss_%1_mb").arg(n), peakRssMb());
    manager->hide();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // RECORD_BENCH_KEEP=<folder> keeps the generated journal there for a closer look.
    const QString keep = qEnvironmentVariable("RECORD_BENCH_KEEP");
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString path = (keep.isEmpty() ? dir.path() : keep) + QStringLiteral("/records%1.jdb").arg(kRecords);
    if (!(QFile::exists(path) && !keep.isEmpty()) && !makeJournal(path, kRecords)) {
        std::fprintf(stderr, "the journal could not be made\n");
        return 1;
    }
    if (!measure(path)) {
        std::fprintf(stderr, "the benchmark failed\n");
        return 1;
    }
    return 0;
}
