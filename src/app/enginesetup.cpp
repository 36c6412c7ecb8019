#include "app/enginesetup.h"

#include <QDir>
#include <QList>
#include <QtGlobal>

#include <cstdio>

namespace EngineSetup {
namespace {

QtMessageHandler &previousHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

void filterMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtFatalMsg && type != QtCriticalMsg && isSetupNoise(message))
        return;
    if (QtMessageHandler previous = previousHandler())
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

bool hasFlag(const QList<QByteArray> &flags, const QByteArray &name)
{
    for (const QByteArray &flag : flags) {
        if (flag == name || flag.startsWith(name + '='))
            return true;
    }
    return false;
}

} // namespace

bool hasHardwareGl()
{
    return !QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty();
}

QByteArray chromiumFlags(const QByteArray &current, bool hardwareGl)
{
    const QList<QByteArray> given = current.simplified().split(' ');
    QByteArray flags = current.simplified();
    const auto add = [&](const QByteArray &name, const QByteArray &flag) {
        if (hasFlag(given, name))
            return;
        if (!flags.isEmpty())
            flags += ' ';
        flags += flag;
    };
    // Only fatal messages of the engine's own log reach the terminal.
    add("--log-level", "--log-level=3");
    // The program's pages are all its own: the pages of one site (the editors'
    // local files, say) share a renderer instead of each starting one, which
    // costs 70 MB or more.
    add("--process-per-site", "--process-per-site");
    // No second helper process (50 MB) waits to start the engine's
    // unsandboxed helpers: the program's pages need none, and one asked
    // for is started directly. The sandboxed renderers' helper stays.
    add("--no-unsandboxed-zygote", "--no-unsandboxed-zygote");
    if (!hardwareGl)
        add("--disable-gpu", "--disable-gpu");
    return flags;
}

bool isSetupNoise(const QString &message)
{
    // Printed while the engine and its graphics start, on every machine
    // without the optional parts they look for; nothing fails with them.
    static const char *const kNoise[] = {
        "No suitable graphics backend found",
        "GL Type: ",
        "Surface Type: ",
        "Surface Profile: ",
        "Surface Version: ",
        "Sandboxing disabled by user.",
        "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to ",
        // Platforms without a window manager (offscreen, some X servers).
        "This plugin does not support propagateSizeHints()",
    };
    // The engine's report of its graphics comes as one message of many lines.
    const QString text = message.trimmed();
    for (const char *noise : kNoise) {
        if (text.startsWith(QLatin1String(noise)))
            return true;
    }
    return false;
}

void prepare()
{
    const bool hardwareGl = hasHardwareGl();
    if (!hardwareGl && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), hardwareGl));
    if (!previousHandler())
        previousHandler() = qInstallMessageHandler(filterMessages);
}

} // namespace EngineSetup
