/*
 * Runs one HTTP/1.1 GET over a raw TCP or TLS socket and parses the answer by hand, enforcing the
 * http_limits at each step. start arms the deadline and calls connect_to, which resets the state
 * for one answer, opens a socket and lets on_connected send the request. Incoming bytes collect in
 * buffer_, and parse moves a stage machine through the head, a plain or chunked body and the
 * trailer. A redirect closes the socket and re-enters connect_to with the new URL; the redirect
 * count and the deadline carry over. Every ending goes through succeed, fail or cancel, which set
 * done_ so that later handlers return at once.
 */
#include "bounded_http_get.h"

#include <QSslSocket>
#include <QTcpSocket>

bounded_http_get::bounded_http_get(const QUrl& url, const http_limits& limits, address_check allowed, QObject* parent)
    : QObject(parent), url_(url), limits_(limits), allowed_(std::move(allowed))
{
    // One deadline covers the whole request. It starts only in start and is never restarted by
    // redirects.
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        // For example, 60000 ms is reported as 60 seconds; 1500 ms is reported as 1.5 seconds.
        fail(QStringLiteral("The server did not answer completely within %1 seconds.").arg(limits_.deadline_ms / 1000.0));
    });
}

bounded_http_get::~bounded_http_get()
{
    // done_ is set first so that nothing reached during teardown emits finished.
    done_ = true;
    close_socket();
}

void bounded_http_get::start()
{
    // The deadline starts before connecting, so a refusal inside connect_to stops it again in
    // fail.
    deadline_.start(limits_.deadline_ms);
    connect_to(url_);
}

void bounded_http_get::cancel()
{
    // Unlike fail, this emits nothing.
    done_ = true;
    deadline_.stop();
    close_socket();
}

void bounded_http_get::connect_to(const QUrl& url)
{
    // All state for one answer resets for each connection. redirects_ does not, so the redirect
    // limit spans the whole chain.
    url_ = url;
    buffer_.clear();
    stage_ = stage::head;
    header_count_ = 0;
    head_bytes_ = 0;
    status_ = 0;
    reason_.clear();
    location_.clear();
    chunked_ = false;
    content_length_ = -1;
    body_bytes_ = 0;
    // The address check runs before any socket exists.
    if (allowed_ && !allowed_(url)) {
        fail(QStringLiteral("The address is refused: %1").arg(url.toString()));
        return;
    }
    const bool tls = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    // The socket is parented to this object and goes with it.
    QTcpSocket* socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
    socket_ = socket;
    connect(socket, &QTcpSocket::readyRead, this, &bounded_http_get::on_ready_read);
    connect(socket, &QTcpSocket::disconnected, this, &bounded_http_get::on_closed);
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError error) {
        // Errors from a socket that is no longer current are ignored.
        if (socket != socket_)
            return;
        // The peer closing the connection is a normal ending, judged in on_closed.
        if (error == QAbstractSocket::RemoteHostClosedError)
            on_closed();
        else
            fail(socket->errorString());
    });
    if (tls) {
        auto* ssl = static_cast<QSslSocket*>(socket);
        connect(ssl, &QSslSocket::encrypted, this, &bounded_http_get::on_connected);
        // If the URL has no port, 443 is used here and 80 for plain http.
        ssl->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    } else {
        connect(socket, &QTcpSocket::connected, this, &bounded_http_get::on_connected);
        socket->connectToHost(url.host(), quint16(url.port(80)));
    }
}

void bounded_http_get::on_connected()
{
    if (done_ || !socket_)
        return;
    QByteArray host = url_.host(QUrl::FullyEncoded).toLatin1();
    // An IPv6 literal is bracketed in the Host header. The port is added only when the URL states
    // one.
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url_.port() >= 0)
        host += ':' + QByteArray::number(url_.port());
    QByteArray target = url_.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url_.hasQuery())
        target += '?' + url_.query(QUrl::FullyEncoded).toLatin1();
    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + host +
                         "\r\nAccept-Encoding: identity\r\nConnection: close\r\n";
    // Extra headers follow in set_header order and are sent unchecked.
    for (const auto& [name, value] : headers_)
        request += name + ": " + value + "\r\n";
    socket_->write(request + "\r\n");
}

void bounded_http_get::on_ready_read()
{
    if (done_ || !socket_)
        return;
    buffer_ += socket_->readAll();
    parse();
}

void bounded_http_get::on_closed()
{
    if (done_ || !socket_)
        return;
    buffer_ += socket_->readAll();
    // A false result means the request already ended or moved to a new connection.
    if (!parse())
        return;
    // An answer without a length ends with its connection; any other ends too early here.
    if (stage_ == stage::body && content_length_ < 0 && !chunked_)
        succeed();
    else
        fail(QStringLiteral("The connection was closed before the end of the answer."));
}

// Returns false only when a line is too long, and the request has then failed. complete stays
// false until a newline arrives. The limit also applies to a partial line, so a server that never
// sends a newline is cut off at max_line bytes.
bool bounded_http_get::take_line(QByteArray& line, bool& complete)
{
    const qsizetype end = buffer_.indexOf('\n');
    complete = end >= 0;
    const qsizetype length = complete ? end : buffer_.size();
    if (length > limits_.max_line) {
        fail(QStringLiteral("The server sent a line longer than %1 bytes.").arg(limits_.max_line));
        return false;
    }
    if (complete) {
        line = buffer_.left(end);
        if (line.endsWith('\r'))
            line.chop(1);
        buffer_.remove(0, end + 1);
    }
    return true;
}

// Returns true when more bytes are needed, and false once the request has ended or moved to a
// redirect's connection.
bool bounded_http_get::parse()
{
    while (!done_) {
        switch (stage_) {
        case stage::head:
        case stage::chunk_size:
        case stage::chunk_end:
        case stage::trailer: {
            QByteArray line;
            bool complete = false;
            if (!take_line(line, complete))
                return false;
            if (!complete)
                return true;
            if (stage_ == stage::head) {
                if (!head_line(line))
                    return false;
            } else if (stage_ == stage::chunk_size) {
                bool ok = false;
                // Chunk extensions after ';' are dropped and the size is hexadecimal; for example,
                // "1a;x" gives 26.
                const qint64 size = line.split(';').value(0).trimmed().toLongLong(&ok, 16);
                if (!ok || size < 0) {
                    fail(QStringLiteral("The server sent a broken chunk."));
                    return false;
                }
                body_left_ = size;
                // A zero-size chunk ends the data, and the trailer follows.
                stage_ = size == 0 ? stage::trailer : stage::chunk_data;
            } else if (stage_ == stage::chunk_end) {
                // Each chunk's data must be followed by an empty line.
                if (!line.isEmpty()) {
                    fail(QStringLiteral("The server sent a broken chunk."));
                    return false;
                }
                stage_ = stage::chunk_size;
            } else {   // trailer lines, counted with the head's
                if (line.isEmpty()) {
                    succeed();
                    return false;
                }
                if (++header_count_ > limits_.max_headers) {
                    fail(QStringLiteral("The server sent more than %1 header lines.").arg(limits_.max_headers));
                    return false;
                }
            }
            break;
        }
        case stage::body:
        case stage::chunk_data: {
            // Without a length or chunking, the body runs until the connection closes, and
            // on_closed then succeeds.
            const bool counted = chunked_ || content_length_ >= 0;
            // A Content-Length of 0 succeeds here at once after the head.
            if (counted && body_left_ == 0) {
                if (!chunked_) {
                    succeed();
                    return false;
                }
                stage_ = stage::chunk_end;
                break;
            }
            if (buffer_.isEmpty())
                return true;
            // For example, body_left_ 10 and 25 buffered bytes take 10 and leave 15 for the next
            // stage.
            const qsizetype take = counted ? qsizetype(qMin<qint64>(body_left_, buffer_.size())) : buffer_.size();
            const QByteArray data = buffer_.left(take);
            buffer_.remove(0, take);
            if (counted)
                body_left_ -= take;
            if (!deliver(data))
                return false;
            break;
        }
        }
    }
    // The loop ends only once done_ is set.
    return false;
}

bool bounded_http_get::head_line(const QByteArray& line)
{
    // The 2 counts the line ending removed by take_line, even when the line ended with a bare
    // newline.
    head_bytes_ += line.size() + 2;
    if (head_bytes_ > limits_.max_head_bytes) {
        fail(QStringLiteral("The server sent a head larger than %1 bytes.").arg(limits_.max_head_bytes));
        return false;
    }
    // In "HTTP/1.1 404 Not Found", the status is 404 and the reason starts at offset 8+3+2 = 13,
    // which gives "Not Found".
    if (status_ == 0) {
        const QList<QByteArray> words = line.split(' ');
        bool ok = false;
        const int status = words.value(1).toInt(&ok);
        if (!line.startsWith("HTTP/1.") || !ok || status < 100 || status > 999) {
            fail(QStringLiteral("The server's answer is not HTTP."));
            return false;
        }
        status_ = status;
        reason_ = words.size() >= 3 ? line.mid(words[0].size() + words[1].size() + 2) : QByteArray();
        return true;
    }
    if (line.isEmpty())
        return end_of_head();
    if (++header_count_ > limits_.max_headers) {
        fail(QStringLiteral("The server sent more than %1 header lines.").arg(limits_.max_headers));
        return false;
    }
    const qsizetype colon = line.indexOf(':');
    // A line without a name before a colon is skipped, but it still counts toward the header
    // limit.
    if (colon <= 0)
        return true;
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "content-length") {
        bool ok = false;
        // A later Content-Length overwrites an earlier one.
        content_length_ = value.toLongLong(&ok);
        if (!ok || content_length_ < 0) {
            fail(QStringLiteral("The server sent a broken length."));
            return false;
        }
    } else if (name == "transfer-encoding") {
        // The body is chunked if the value mentions chunked anywhere.
        chunked_ = value.toLower().contains("chunked");
    } else if (name == "location") {
        location_ = value;
    }
    return true;
}

bool bounded_http_get::end_of_head()
{
    if (status_ >= 100 && status_ < 200) {   // an interim answer: the real one follows
        // The next line is read as a status line again. head_bytes_ is not reset, so the byte
        // limit spans every head.
        status_ = 0;
        header_count_ = 0;
        return true;
    }
    // A redirect status without a Location header falls through, and its own body is delivered as
    // the answer.
    const bool redirect = status_ == 301 || status_ == 302 || status_ == 303 || status_ == 307 || status_ == 308;
    if (redirect && !location_.isEmpty()) {
        const QUrl target = url_.resolved(QUrl::fromEncoded(location_));
        // The counter rises before the check, so with a limit of 10, the 11th redirect fails.
        if (++redirects_ > limits_.max_redirects) {
            fail(QStringLiteral("Too many redirects."));
            return false;
        }
        if (allowed_ && !allowed_(target)) {
            fail(QStringLiteral("Redirected to an address that is refused: %1").arg(target.toString()));
            return false;
        }
        // The socket closes before the signal; a slot that cancels is seen through done_.
        close_socket();
        emit redirected(target);
        if (done_)
            return false;
        connect_to(target);
        // Returning false stops parsing; connect_to has already cleared the old connection's
        // buffer.
        return false;   // the old connection's data is dropped
    }
    // Chunking overrides any Content-Length.
    if (chunked_)
        content_length_ = -1;
    stage_ = chunked_ ? stage::chunk_size : stage::body;
    body_left_ = chunked_ ? 0 : qMax<qint64>(content_length_, 0);
    emit head_received();   // the caller may refuse the announced length with words of its own
    // The announced length is checked early; deliver still counts the bytes that actually arrive.
    if (!done_ && content_length_ > limits_.max_body)
        fail(QStringLiteral("The answer is larger than %1 bytes.").arg(limits_.max_body));
    return !done_;
}

bool bounded_http_get::deliver(const QByteArray& data)
{
    // The running total spans all chunks.
    body_bytes_ += data.size();
    if (body_bytes_ > limits_.max_body) {
        fail(QStringLiteral("The answer is larger than %1 bytes.").arg(limits_.max_body));
        return false;
    }
    emit body_data(data);
    // Returns false if a body_data slot ended the request.
    return !done_;
}

void bounded_http_get::close_socket()
{
    if (QTcpSocket* socket = socket_) {
        // socket_ is cleared before abort, so handlers reached during the abort see no socket and
        // return. deleteLater lets this run from inside one of the socket's own signals.
        socket_ = nullptr;
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void bounded_http_get::succeed()
{
    // Only the first ending emits finished; any later succeed or fail does nothing.
    if (done_)
        return;
    done_ = true;
    deadline_.stop();
    close_socket();
    emit finished(QString());
}

void bounded_http_get::fail(const QString& error)
{
    if (done_)
        return;
    done_ = true;
    deadline_.stop();
    close_socket();
    emit finished(error);
}
