#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>

class QTcpSocket;

// What a server may send before it is cut off: an answer of a hostile or broken server can
// neither grow the program without end nor keep it waiting without end.
struct http_limits {
    qsizetype max_line = 8 * 1024;          // the status line, one header line, a chunk-size line
    int max_headers = 100;                  // header lines of one answer
    qsizetype max_head_bytes = 64 * 1024;   // all of one answer's head
    qint64 max_body = 0;                    // a longer body fails the request
    int deadline_ms = 60000;                // the whole request, redirects included
    int max_redirects = 10;
};

// One HTTP/1.1 GET (https with the certificate checked, or plain http), read with the limits
// above. Redirects are followed when the check allows their target. Signals come from the
// event loop; after finished, or after cancel, nothing more is signalled.
class bounded_http_get : public QObject {
    Q_OBJECT
public:
    using address_check = std::function<bool(const QUrl&)>;
    bounded_http_get(const QUrl& url, const http_limits& limits, address_check allowed, QObject* parent = nullptr);
    ~bounded_http_get() override;

    void set_header(const QByteArray& name, const QByteArray& value) { headers_.append({name, value}); }
    void start();
    // Ends the request at once, without a signal.
    void cancel();

    // The final answer, once head_received was signalled.
    int status() const { return status_; }
    QByteArray reason() const { return reason_; }
    qint64 content_length() const { return content_length_; }   // -1 when not given
    const QUrl& url() const { return url_; }
    bool done() const { return done_; }

signals:
    void redirected(const QUrl& target);
    void head_received();
    void body_data(const QByteArray& data);
    // Empty on success, otherwise what went wrong.
    void finished(const QString& error);

private:
    enum class stage { head, body, chunk_size, chunk_data, chunk_end, trailer };
    void connect_to(const QUrl& url);
    void on_connected();
    void on_ready_read();
    void on_closed();
    bool parse();   // false once the request ended
    bool take_line(QByteArray& line, bool& complete);
    bool head_line(const QByteArray& line);
    bool end_of_head();
    bool deliver(const QByteArray& data);
    void close_socket();
    void succeed();
    void fail(const QString& error);

    QUrl url_;
    http_limits limits_;
    address_check allowed_;
    QList<QPair<QByteArray, QByteArray>> headers_;
    QPointer<QTcpSocket> socket_;
    QTimer deadline_;
    QByteArray buffer_;
    stage stage_ = stage::head;
    int header_count_ = 0;
    qsizetype head_bytes_ = 0;
    int redirects_ = 0;
    int status_ = 0;
    QByteArray reason_;
    QByteArray location_;
    bool chunked_ = false;
    qint64 content_length_ = -1;
    qint64 body_left_ = 0;      // of the Content-Length or of the current chunk
    qint64 body_bytes_ = 0;
    bool done_ = false;
};
