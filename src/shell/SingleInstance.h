#pragma once
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Keeps one running loader per user. A later start hands its request to the
// running one over a local socket that only this user can reach; the running
// one accepts nothing but "raise the window" and "open this existing file".
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The per-user socket path the loader uses.
    static QString DefaultSocketPath();

    explicit SingleInstance(QString socketPath, QObject* parent = nullptr);

    // True when a running instance took the request: open `filePath`, or only
    // raise its window when the path is empty.
    bool HandToRunningInstance(const QString& filePath);
    // Starts answering later starts; false when the socket cannot be created.
    bool Listen();
    // An ending loader stops answering, so that a later start runs on its own.
    void StopListening();

    // Parses one request; false for anything that is not a well-formed request.
    static bool ParseRequest(const QByteArray& message, QString& filePath);
    static QByteArray MakeRequest(const QString& filePath);

signals:
    void RaiseRequested();
    void OpenRequested(const QString& filePath);

private:
    void OnNewConnection();
    void OnRequestReceived(QLocalSocket* peer);

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};
