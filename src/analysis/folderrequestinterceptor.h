#pragma once
// Keeps a web page within one folder: every request the page's profile makes
// is blocked unless it is a file: URL of a file under the folder (after
// symbolic links are resolved, byte for byte: see SystemPath) or a qrc: URL
// of the program's resources.
// Web addresses, data and blob URLs, and files anywhere else are refused.
#include <QByteArray>
#include <QString>
#include <QWebEngineUrlRequestInterceptor>

class FolderRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    FolderRequestInterceptor(const QString &folder, QObject *parent = nullptr);

    // Called by the web engine on its own thread: reads only the folder
    // fixed at construction.
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    bool allows(const QUrl &url) const;
    static bool allows(const QString &folder, const QUrl &url);

private:
    const QByteArray m_folder; // resolved (SystemPath); empty: nothing loads
};
