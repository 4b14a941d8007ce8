#include "shell/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr int kConnectTimeoutMs = 1000;
constexpr int kWriteTimeoutMs = 2000;
constexpr qsizetype kMaxRequest = 16 * 1024;
const QByteArray kRaise = "raise\n";
const QByteArray kOpen = "open\n";

}  // namespace

QString SingleInstance::DefaultSocketPath()
{
#ifdef Q_OS_WIN
    // The name is a pipe's, in one namespace for all users: the user's own
    // temporary folder (TMP or TEMP) makes it theirs, and the server admits only them.
    QString folder = QDir::tempPath();
#else
    // The runtime folder belongs to the user alone (mode 0700).
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
#endif
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/vmr24_loader.instance");
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath))
{}

QByteArray SingleInstance::MakeRequest(const QString& filePath)
{
    return filePath.isEmpty() ? kRaise : kOpen + filePath.toUtf8() + '\n';
}

bool SingleInstance::ParseRequest(const QByteArray& message, QString& filePath)
{
    filePath.clear();
    if (message == kRaise)
        return true;
    if (!message.startsWith(kOpen) || !message.endsWith('\n'))
        return false;
    const QByteArray path = message.mid(kOpen.size(), message.size() - kOpen.size() - 1);
    if (path.isEmpty() || path.contains('\n') || path.contains('\0'))
        return false;
    filePath = QString::fromUtf8(path);
    // Only an existing regular file named by an absolute path is opened.
    const QFileInfo file(filePath);
    return file.isAbsolute() && file.isFile();
}

bool SingleInstance::HandToRunningInstance(const QString& filePath)
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    const QByteArray request = MakeRequest(filePath);
    if (socket.write(request) != request.size())
        return false;
    // A Windows pipe may take the request at once and leave nothing to wait for.
    const bool sent = socket.bytesToWrite() == 0 || socket.waitForBytesWritten(kWriteTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

bool SingleInstance::Listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered, so a socket file left behind by a crash is stale.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    return true;
}

void SingleInstance::StopListening()
{
    if (m_server)
        m_server->close();
}

void SingleInstance::OnNewConnection()
{
    // A request is complete when its sender hangs up.
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::readyRead, peer, [peer] {
            if (peer->bytesAvailable() > kMaxRequest)
                peer->abort();
        });
        connect(peer, &QLocalSocket::disconnected, this, [this, peer] {
            OnRequestReceived(peer);
            peer->deleteLater();
        });
    }
}

void SingleInstance::OnRequestReceived(QLocalSocket* peer)
{
    const QByteArray message = peer->read(kMaxRequest + 1);
    QString filePath;
    if (message.size() > kMaxRequest || !ParseRequest(message, filePath))
        return;
    if (filePath.isEmpty())
        emit RaiseRequested();
    else
        emit OpenRequested(filePath);
}
