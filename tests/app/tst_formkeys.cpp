// The keys of the program's forms, pressed as the writer presses them:
// Return in a field of a form presses OK, never another of its buttons
// ("Select...", Cancel).
#include "freshcache.h"
#include "seamrecorder.h"
#include "testmain.h"

#include "app/dialogdbexternal.h"
#include "app/dialogdbselect.h"
#include "journals/dialogbigday.h"
#include "journals/dialogexportimport.h"
#include "records/dialognumberunits.h"
#include "records/dialogselecttemplate.h"
#include "records/dialogselecttemplatefolder.h"
#include "widgets/dialoggeneric.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

bool showActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// What has the keyboard after the key, pressed into the window as the writer does.
QWidget *press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), key, modifiers);
    return QApplication::focusWidget();
}

} // namespace

class TestFormKeys : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshCache> m_cache;
    std::unique_ptr<SeamRecorder> m_seams;
    QWidget m_owner; // the opener of the dialogs that need one

    // ---- The dialogs of the Return table ----

    std::shared_ptr<QDialog> dialogNamed(const QString &name)
    {
        if (name == QLatin1String("external database"))
            return std::make_shared<DialogDbExternal>(nullptr);
        if (name == QLatin1String("big day"))
            return std::make_shared<DialogBigday>(nullptr);
        if (name == QLatin1String("category export"))
            return std::make_shared<DialogExportImport>(&m_owner);
        if (name == QLatin1String("measurement units"))
            return std::make_shared<DialogNumberUnits>(nullptr, true);
        if (name == QLatin1String("template chooser"))
            return std::make_shared<DialogSelectTemplate>(nullptr);
        if (name == QLatin1String("template folder chooser"))
            return std::make_shared<DialogSelectTemplateFolder>(nullptr);
        if (name == QLatin1String("database chooser"))
            return std::make_shared<DialogDbSelect>(nullptr, -1);
        auto dialog = std::make_shared<DialogGeneric>(&m_owner);
        dialog->setLabel1(QStringLiteral("Name:"));
        dialog->setLabel2(QStringLiteral("Place:"));
        dialog->setLabel3(QStringLiteral("Description:"));
        return dialog;
    }

private Q_SLOTS:
    void init()
    {
        m_cache = std::make_unique<FreshCache>();
        QVERIFY(m_cache->isReady());
        m_seams = std::make_unique<SeamRecorder>();
    }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->hide();
        m_seams.reset();
        Seams::resetAll();
        m_cache.reset();
    }

    // Return (or Enter) in a field of a form presses its OK button, as in
    // every form: never "Select..." or Cancel, which came first in the form.
    // The field is named, or given as the nth line field ("line 2").
    void returnInAFieldPressesOk_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        const int enter = Qt::Key_Enter;
        QTest::newRow("external database: name") << "external database"
                                                 << "nameField" << int(Qt::Key_Return);
        QTest::newRow("external database: name, Enter") << "external database"
                                                        << "nameField" << enter;
        QTest::newRow("external database: file") << "external database"
                                                 << "pathField" << int(Qt::Key_Return);
        QTest::newRow("big day: picture") << "big day"
                                          << "imageField" << int(Qt::Key_Return);
        QTest::newRow("category export: folder") << "category export"
                                                 << "line 1" << int(Qt::Key_Return);
        QTest::newRow("category export: file name") << "category export"
                                                    << "line 2" << int(Qt::Key_Return);
        QTest::newRow("measurement units: sets") << "measurement units"
                                                 << "unitSetList" << int(Qt::Key_Return);
        QTest::newRow("measurement units: units") << "measurement units"
                                                  << "unitList" << enter;
        QTest::newRow("template chooser: folders") << "template chooser"
                                                   << "folderTree" << int(Qt::Key_Return);
        QTest::newRow("template chooser: templates") << "template chooser"
                                                     << "templateList" << int(Qt::Key_Return);
        QTest::newRow("template folder chooser") << "template folder chooser"
                                                 << "folderTree" << int(Qt::Key_Return);
        QTest::newRow("database chooser: list") << "database chooser"
                                                << "databaseList" << int(Qt::Key_Return);
        QTest::newRow("database chooser: database to open") << "database chooser"
                                                            << "openField" << enter;
        QTest::newRow("name and description: name") << "generic"
                                                    << "line 1" << int(Qt::Key_Return);
        QTest::newRow("name and description: second line") << "generic"
                                                           << "line 2" << int(Qt::Key_Return);
    }

    void returnInAFieldPressesOk()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, field);
        QFETCH(int, key);
        std::shared_ptr<QDialog> shown = dialogNamed(dialog);
        QStringList pressed;
        for (QPushButton *button : shown->findChildren<QPushButton *>()) {
            connect(button, &QPushButton::clicked, this,
                    [&pressed, button] { pressed << QString(button->text()).remove(QLatin1Char('&')); });
        }
        QVERIFY(showActive(shown.get()));
        QWidget *start = field.startsWith(QLatin1String("line "))
                             ? shown->findChildren<QLineEdit *>().value(field.mid(5).toInt() - 1)
                             : shown->findChild<QWidget *>(field);
        QVERIFY(start);
        start->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), start);
        press(shown.get(), Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QCOMPARE(pressed, QStringList{"OK"});
    }
};

MERIDANE_TEST_MAIN(TestFormKeys)
#include "tst_formkeys.moc"
