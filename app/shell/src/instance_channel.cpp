/*
 * Carries messages from a second start of the program to the running one over a local socket.
 * post_to_running_instance connects, retrying until its patience runs out, then writes one encoded
 * frame and disconnects. instance_server accepts connections and keeps a frame reader per socket
 * in pending_. Each complete frame becomes an activate or drop event posted to the window. Frames
 * are built and parsed with handover_frame_reader on both ends.
 */
#include "quenderlock/instance_channel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

#include "quenderlock/private_messages.h"
#include "varn32instance/handover_frames.h"
#include "varn32instance/instance.h"

namespace {

constexpr int connect_timeout_ms = 3000;

} // namespace

QString instance_socket_path()
{
    return QString::fromStdString(instance_path(instance_name));
}

QByteArray instance_frame(int message, const drop_block* block)
{
    // A null block is encoded with a payload size of zero.
    const auto frame = handover_frame_reader::encode(std::uint32_t(message), block ? block->data() : nullptr,
                                                     block ? block->size() : 0);
    return QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
}

bool post_to_running_instance(int message, const drop_block* block, int patience_ms)
{
    const QString path = instance_socket_path();
    if (path.isEmpty())
        return false;
    QLocalSocket socket;
    // Two starts in quick succession (two files opened at once) find the first one still
    // starting: it holds the name but has no window yet.
    QDeadlineTimer patience(patience_ms);
    // Each failed attempt waits up to three seconds and then 100 ms more. With patience_ms of 0,
    // exactly one attempt is made before giving up.
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(connect_timeout_ms))
            break;
        socket.abort();
        if (patience.hasExpired())
            return false;
        QThread::msleep(100);
    }
    const QByteArray frame = instance_frame(message, block);
    // A short write counts as failure; the loop below then waits until everything queued has been
    // written.
    if (socket.write(frame) != frame.size())
        return false;
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(connect_timeout_ms))
            return false;
    socket.disconnectFromServer();
    // The disconnect may finish later, so the wait lets it complete before the socket goes out of
    // scope.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(connect_timeout_ms);
    return true;
}

instance_server::instance_server(QWidget* window) : QObject(window), window_(window), server_(new QLocalServer(this))
{
    // UserAccessOption restricts connections to the user running the server.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &instance_server::accept_connections);
}

instance_server::~instance_server()
{
    server_->close();
}

bool instance_server::listen(const QString& path)
{
    const QString where = path.isEmpty() ? instance_socket_path() : path;
    if (where.isEmpty())
        return false;
    // A socket file left behind by an earlier run would make listen fail, so it is removed first.
    QLocalServer::removeServer(where);
    return server_->listen(where);
}

QString instance_server::path() const
{
    return server_->fullServerName();
}

void instance_server::accept_connections()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Each socket gets its own reader because a frame may arrive split over several reads.
        pending_.insert(socket, std::make_shared<handover_frame_reader>(max_payload));
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read_frames(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            // Bytes that arrived together with the disconnect are read before the socket's reader
            // is dropped.
            read_frames(socket);
            pending_.remove(socket);
            socket->deleteLater();
        });
        // Data may already be buffered before readyRead was connected, so it is read at once.
        read_frames(socket);
    }
}

void instance_server::read_frames(QLocalSocket* socket)
{
    auto it = pending_.find(socket);
    if (it == pending_.end())
        return;
    handover_frame_reader& reader = *it.value();
    const QByteArray received = socket->readAll();
    reader.append(reinterpret_cast<const std::uint8_t*>(received.constData()), std::size_t(received.size()));
    handover_frame frame;
    while (reader.next(frame))
        deliver(frame.message, QByteArray(reinterpret_cast<const char*>(frame.payload.data()),
                                          qsizetype(frame.payload.size())));
    // A failed reader ends the connection. The later disconnected handler then finds no entry and
    // only deletes the socket.
    if (reader.failed()) {
        pending_.erase(it);
        socket->abort();
    }
}

void instance_server::deliver(std::uint32_t message, QByteArray payload)
{
    if (!window_)
        return;
    // Only the activate and drop message numbers are acted on; any other frame is ignored.
    if (message == std::uint32_t(WM_APP_ACTIVATE)) {
        QCoreApplication::postEvent(window_, new private_message_event(WM_APP_ACTIVATE));
    } else if (message == std::uint32_t(drop_files_event::message_number)) {
        drop_block block(payload.begin(), payload.end());
        QCoreApplication::postEvent(window_, new drop_files_event(std::move(block)));
    }
}
