#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

#include "varn32/drop_items.h"

class QLocalServer;
class QLocalSocket;
class QWidget;
class handover_frame_reader;

// The hand-over between a second start of the program and the running one: a local socket
// named for "_quenderlock_" in the user's runtime folder, owned by the running instance's main
// window. Each message is a frame: the message number and the payload length (32 bits each,
// little endian), then the payload - nothing for WM_APP_ACTIVATE, the drop block for the
// dropped-files message.

inline constexpr char16_t instance_name[] = u"_quenderlock_";

// The socket's path; empty when the user has no runtime folder.
QString instance_socket_path();

// The frame of a message.
QByteArray instance_frame(int message, const drop_block* block);

// Second instance: delivers one message to the running instance's window. A running instance
// that is still starting gets up to patience_ms to open its window. False when no window
// listens by then (the running instance is still starting or is ending).
bool post_to_running_instance(int message, const drop_block* block, int patience_ms = 5000);

// First instance: receives the frames and posts them to the window as the private message or
// the dropped-files message. Frames with other numbers, and oversized ones, are dropped.
class instance_server : public QObject {
    Q_OBJECT
public:
    static constexpr std::uint32_t max_payload = 16u << 20;

    explicit instance_server(QWidget* window);
    ~instance_server() override;

    // Listens at path (the instance socket when empty), replacing a socket left by an instance
    // that ended without removing it: only the holder of the instance lock calls this.
    bool listen(const QString& path = QString());
    QString path() const;

private:
    void accept_connections();
    void read_frames(QLocalSocket* socket);
    void deliver(std::uint32_t message, QByteArray payload);

    QPointer<QWidget> window_;
    QLocalServer* server_;
    QHash<QLocalSocket*, std::shared_ptr<handover_frame_reader>> pending_;
};
