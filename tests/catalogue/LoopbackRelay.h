#pragma once

#include <QByteArray>
#include <thread>

// Forwards each TCP connection made to 127.0.0.1:port() to a Unix socket, on a thread of its
// own, so a catalogue reached over TCP can lose its network while the server stays up: the
// test server listens on its Unix socket only.
class LoopbackRelay {
public:
    explicit LoopbackRelay(const QString &unixSocketPath);
    ~LoopbackRelay();
    LoopbackRelay(const LoopbackRelay &) = delete;
    LoopbackRelay &operator=(const LoopbackRelay &) = delete;

    // 0 when the relay could not listen.
    quint16 port() const { return port_; }

private:
    void run();

    QByteArray socketPath_;
    int listener_ = -1;
    int stopPipe_[2] = {-1, -1};
    quint16 port_ = 0;
    std::thread thread_;
};
