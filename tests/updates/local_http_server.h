#pragma once

// A small HTTP/1.1 server on 127.0.0.1 for the update tests: each path answers with a status, a
// body, and optionally a redirect, a cut connection or a stall part-way.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <utility>

// How a hostile server answers: header lines without end, or one byte of the answer at a time
// with a pause after each.
enum class http_abuse { none, endless_headers, drip };

struct http_route {
    http_route(int status_ = 200, QByteArray body_ = {}, QByteArray location_ = {}, qint64 cut_after_ = -1,
               qint64 stall_after_ = -1, qint64 declared_length_ = -1, http_abuse abuse_ = http_abuse::none)
        : status(status_), body(std::move(body_)), location(std::move(location_)), cut_after(cut_after_),
          stall_after(stall_after_), declared_length(declared_length_), abuse(abuse_) {}
    int status;
    QByteArray body;
    QByteArray location;     // a redirect target
    qint64 cut_after;        // close the connection after this many body bytes
    qint64 stall_after;      // send this many body bytes, then nothing more
    qint64 declared_length;  // Content-Length when not the body's size
    http_abuse abuse;
};

class local_http_server : public QObject {
public:
    local_http_server()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    QString url(const QString& path) const { return base() + path; }
    void route(const QByteArray& path, http_route r) { routes_[path] = std::move(r); }

    QList<QByteArray> requests;   // the paths asked for, in order
    QByteArray last_user_agent;
    qint64 abusive_bytes_sent = 0;   // by the endless and the dripping answers
    bool abused_client_left = false;   // the client closed an endless or dripping answer
    int drip_interval_ms = 20000;

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& pending = buffers_[socket];
        pending += socket->readAll();
        const qsizetype end = pending.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = pending.left(end).split('\n');
        pending.clear();
        const QList<QByteArray> words = lines.value(0).trimmed().split(' ');
        const QByteArray path = words.value(1);
        requests.append(path);
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("user-agent:"))
                last_user_agent = line.mid(11).trimmed();

        const http_route r = routes_.value(path, http_route{404, "not found"});
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + (r.status == 200 ? " OK" : " Other") + "\r\n";
        head += "Content-Length: " + QByteArray::number(r.declared_length >= 0 ? r.declared_length : r.body.size()) + "\r\n";
        if (!r.location.isEmpty())
            head += "Location: " + r.location + "\r\n";
        head += "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
        if (r.abuse != http_abuse::none) {
            abuse(socket, r.abuse, head + r.body);
            return;
        }
        socket->write(head);
        if (r.stall_after >= 0) {
            socket->write(r.body.left(r.stall_after));
            return;   // left open, silent
        }
        socket->write(r.cut_after >= 0 ? r.body.left(r.cut_after) : r.body);
        socket->disconnectFromHost();
    }

    void abuse(QTcpSocket* socket, http_abuse kind, const QByteArray& answer)
    {
        QObject::connect(socket, &QTcpSocket::disconnected, this, [this] { abused_client_left = true; });
        if (kind == http_abuse::endless_headers) {
            // The status line, then header lines for as long as the client reads them (up to
            // 64 MB, so that a failing test ends).
            const QByteArray line = "X-Filler: " + QByteArray(1000, 'f') + "\r\n";
            socket->write("HTTP/1.1 200 OK\r\n");
            const auto more = [this, socket, line] {
                if (socket->state() != QAbstractSocket::ConnectedState || abusive_bytes_sent > (qint64(64) << 20) ||
                    socket->bytesToWrite() > 65536)
                    return;
                for (int i = 0; i < 64; ++i)
                    socket->write(line);
                abusive_bytes_sent += 64 * line.size();
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, this, more);
            more();
            return;
        }
        auto* timer = new QTimer(socket);
        auto* at = new qsizetype(0);
        QObject::connect(timer, &QObject::destroyed, [at] { delete at; });
        const auto drip = [this, socket, answer, at] {
            if (*at < answer.size() && socket->state() == QAbstractSocket::ConnectedState) {
                socket->write(answer.mid((*at)++, 1));
                ++abusive_bytes_sent;
            }
        };
        QObject::connect(timer, &QTimer::timeout, socket, drip);
        drip();
        timer->start(drip_interval_ms);
    }

    QTcpServer server_;
    QHash<QByteArray, http_route> routes_;
    QHash<QTcpSocket*, QByteArray> buffers_;
};
