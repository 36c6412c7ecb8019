#pragma once
// What the program prints on the terminal while a test runs: the messages of
// the warning level and above, caught by a message handler of its own.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class PrintedWarnings
{
public:
    PrintedWarnings()
    {
        printed().clear();
        m_previous = qInstallMessageHandler(&record);
    }
    ~PrintedWarnings() { qInstallMessageHandler(m_previous); }
    PrintedWarnings(const PrintedWarnings &) = delete;
    PrintedWarnings &operator=(const PrintedWarnings &) = delete;

    // Each as "category: text", in the order printed.
    QStringList texts() const { return printed(); }

private:
    static QStringList &printed()
    {
        static QStringList texts;
        return texts;
    }

    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        // The offscreen platform's own; on a display nothing prints them.
        if (text.startsWith(QLatin1String("This plugin does not support")))
            return;
        printed() << QString::fromUtf8(context.category ? context.category : "") + QStringLiteral(": ") + text;
    }

    QtMessageHandler m_previous = nullptr;
};
