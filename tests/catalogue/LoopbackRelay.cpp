#include "LoopbackRelay.h"

#include <QFile>
#include <QList>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <utility>

namespace {

int connectUnix(const QByteArray &path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof(address.sun_path)))
        return -1;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Writes all of `size` bytes; false when the peer is gone or, on a network that drops
// everything, when a full send buffer does not drain within the socket's send timeout.
bool sendAll(int fd, const char *data, ssize_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

} // namespace

LoopbackRelay::LoopbackRelay(const QString &unixSocketPath)
    : socketPath_(QFile::encodeName(unixSocketPath)) {
    if (::pipe(stopPipe_) != 0)
        return;
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { run(); });
}

LoopbackRelay::~LoopbackRelay() {
    if (thread_.joinable()) {
        const char stop = 0;
        [[maybe_unused]] const auto written = ::write(stopPipe_[1], &stop, 1);
        thread_.join();
    }
    for (const int fd : {listener_, stopPipe_[0], stopPipe_[1]})
        if (fd >= 0)
            ::close(fd);
}

void LoopbackRelay::run() {
    // Each connection as a pair: the TCP side the client made, and the server's Unix side.
    QList<std::pair<int, int>> pairs;
    auto closePair = [&pairs](qsizetype index) {
        ::close(pairs[index].first);
        ::close(pairs[index].second);
        pairs.removeAt(index);
    };
    for (;;) {
        QList<pollfd> watched{{stopPipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const auto &[client, server] : pairs) {
            watched.append({client, POLLIN, 0});
            watched.append({server, POLLIN, 0});
        }
        if (::poll(watched.data(), nfds_t(watched.size()), -1) < 0)
            continue;
        if (watched[0].revents != 0)
            break;
        // Back to front, so closing a pair leaves the indexes still to visit in place.
        for (qsizetype index = (watched.size() - 2) / 2 - 1; index >= 0; --index) {
            const pollfd &clientSide = watched[2 + 2 * index];
            const pollfd &serverSide = watched[3 + 2 * index];
            bool open = true;
            for (const pollfd *from : {&clientSide, &serverSide}) {
                if (!open || from->revents == 0)
                    continue;
                const int to = from == &clientSide ? pairs[index].second : pairs[index].first;
                char buffer[65536];
                const ssize_t got = ::read(from->fd, buffer, sizeof(buffer));
                open = got > 0 && sendAll(to, buffer, got);
            }
            if (!open)
                closePair(index);
        }
        if (watched[1].revents & POLLIN) {
            const int client = ::accept(listener_, nullptr, nullptr);
            const int server = client >= 0 ? connectUnix(socketPath_) : -1;
            if (server >= 0) {
                const timeval sendLimit{2, 0};
                ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof(sendLimit));
                pairs.append({client, server});
            } else if (client >= 0) {
                ::close(client);
            }
        }
    }
    while (!pairs.isEmpty())
        closePair(0);
}
