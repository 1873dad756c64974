#include "quenderlock/instance_channel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>
#include <QtEndian>
#include <cstring>

#include "quenderlock/private_messages.h"
#include "varn32instance/instance.h"

namespace {

constexpr int header_size = 8;
constexpr int connect_timeout_ms = 3000;

} // namespace

QString instance_socket_path()
{
    return QString::fromStdString(instance_path(instance_name));
}

QByteArray instance_frame(int message, const drop_block* block)
{
    const std::uint32_t length = block ? std::uint32_t(block->size()) : 0;
    QByteArray frame(header_size, '\0');
    qToLittleEndian<std::uint32_t>(std::uint32_t(message), frame.data());
    qToLittleEndian<std::uint32_t>(length, frame.data() + 4);
    if (block)
        frame.append(reinterpret_cast<const char*>(block->data()), qsizetype(block->size()));
    return frame;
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
    if (socket.write(frame) != frame.size())
        return false;
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(connect_timeout_ms))
            return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(connect_timeout_ms);
    return true;
}

instance_server::instance_server(QWidget* window) : QObject(window), window_(window), server_(new QLocalServer(this))
{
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
        pending_.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read_frames(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            read_frames(socket);
            pending_.remove(socket);
            socket->deleteLater();
        });
        read_frames(socket);
    }
}

void instance_server::read_frames(QLocalSocket* socket)
{
    auto it = pending_.find(socket);
    if (it == pending_.end())
        return;
    QByteArray& buffer = it.value();
    buffer.append(socket->readAll());
    while (buffer.size() >= header_size) {
        unsigned char header[header_size];
        std::memcpy(header, buffer.constData(), header_size);
        const auto message = qFromLittleEndian<std::uint32_t>(header);
        const auto length = qFromLittleEndian<std::uint32_t>(header + 4);
        if (length > max_payload) {
            pending_.erase(it);
            socket->abort();
            return;
        }
        if (buffer.size() < header_size + qsizetype(length))
            return;
        QByteArray payload = buffer.mid(header_size, qsizetype(length));
        buffer.remove(0, header_size + qsizetype(length));
        deliver(message, std::move(payload));
    }
}

void instance_server::deliver(std::uint32_t message, QByteArray payload)
{
    if (!window_)
        return;
    if (message == std::uint32_t(WM_APP_ACTIVATE)) {
        QCoreApplication::postEvent(window_, new private_message_event(WM_APP_ACTIVATE));
    } else if (message == std::uint32_t(drop_files_event::message_number)) {
        drop_block block(payload.begin(), payload.end());
        QCoreApplication::postEvent(window_, new drop_files_event(std::move(block)));
    }
}
