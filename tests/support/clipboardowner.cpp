// Another program on the test's X display that has copied: it owns the
// clipboard and the selection, as a browser does once the writer copied from
// a page, and hands their content over to whichever program pastes, through
// the server. It writes one line to standard output ("owning") once it owns
// both, and ends when its standard input closes.
//
//   meridane_clipboardowner HTML-FILE TEXT-FILE
//       offers the first file's content as HTML and the second's as text,
//       both read as UTF-8.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

namespace {

QString contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    const QString html = contentOf(args.at(1));
    const QString text = contentOf(args.at(2));
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        auto *data = new QMimeData;
        data->setHtml(html);
        data->setText(text);
        QGuiApplication::clipboard()->setMimeData(data, mode);
    }
    std::fputs("owning\n", stdout);
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return app.exec();
}
