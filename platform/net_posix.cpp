// POSIX side of the platform layer: stream sockets.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

#include "platform.h"

namespace platform {

// ---- sockets -------------------------------------------------------------------

bool net_startup() { return true; }

void net_cleanup() {}

bool resolve_host(const std::string& host, std::uint32_t* address) {
    struct addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
    *address = reinterpret_cast<struct sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    ::freeaddrinfo(found);
    return true;
}

namespace {

// A socket of the library is never handed to a program that the host
// starts: that program would hold the connection open.  Where the system
// cannot make it so in the call that makes it, it is made so right after.
#ifdef SOCK_CLOEXEC
constexpr int kCloseOnExec = SOCK_CLOEXEC;
void keep_from_children(int) {}
#else
constexpr int kCloseOnExec = 0;
void keep_from_children(int fd) { ::fcntl(fd, F_SETFD, FD_CLOEXEC); }
#endif

}  // namespace

socket_handle tcp_socket() {
    int s = ::socket(AF_INET, SOCK_STREAM | kCloseOnExec, 0);
    if (s < 0) return invalid_socket;
    keep_from_children(s);
#ifdef SO_NOSIGPIPE
    int one = 1;
    ::setsockopt(s, SOL_SOCKET, SO_NOSIGPIPE, &one, sizeof one);
#endif
    return s;
}

namespace {

using Clock = std::chrono::steady_clock;

// The end of a wait of the given length that starts now; a negative length
// is none, and one past what poll takes is cut to that.
Clock::time_point end_of(std::chrono::milliseconds timeout) {
    return Clock::now() + std::chrono::milliseconds(std::clamp<std::chrono::milliseconds::rep>(
                              timeout.count(), 0, INT_MAX));
}

// Waits until the socket is ready for the given events, at most until end,
// however often a signal breaks the wait; 1 ready, 0 timeout, -1 error.
int wait_ready(socket_handle s, short events, Clock::time_point end) {
    struct pollfd p;
    p.fd = static_cast<int>(s);
    p.events = events;
    p.revents = 0;
    for (;;) {
        const Clock::duration left = end - Clock::now();
        const int timeout_ms =
            left <= Clock::duration::zero()
                ? 0
                : static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
        int r = ::poll(&p, 1, timeout_ms);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        return r == 0 ? 0 : 1;
    }
}

}  // namespace

bool tcp_connect(socket_handle s, std::uint32_t address, std::uint16_t port,
                 std::chrono::milliseconds timeout) {
    struct sockaddr_in peer;
    std::memset(&peer, 0, sizeof peer);
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr.s_addr = address;
    int fd = static_cast<int>(s);
    int flags = ::fcntl(fd, F_GETFL, 0);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int r = ::connect(fd, reinterpret_cast<struct sockaddr*>(&peer), sizeof peer);
    bool connected = r == 0;
    if (!connected && errno == EINPROGRESS && wait_ready(s, POLLOUT, end_of(timeout)) == 1) {
        int error = 0;
        socklen_t len = sizeof error;
        connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
    }
    ::fcntl(fd, F_SETFL, flags);
    return connected;
}

long tcp_send(socket_handle s, const char* data, std::size_t length,
              std::chrono::milliseconds timeout) {
    // Without blocking, so that a peer that stops reading cannot hold the
    // call past the wait for room.
#ifdef MSG_NOSIGNAL
    const int flags = MSG_NOSIGNAL | MSG_DONTWAIT;
#else
    const int flags = MSG_DONTWAIT;
#endif
    // One end for every wait: a socket that says it has room and then takes
    // nothing does not start the wait again.
    const Clock::time_point end = end_of(timeout);
    for (;;) {
        int ready = wait_ready(s, POLLOUT, end);
        if (ready == 0) return tcp_timed_out;
        if (ready < 0) return -1;
        ssize_t n = ::send(static_cast<int>(s), data, length, flags);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        return n < 0 ? -1 : static_cast<long>(n);
    }
}

long tcp_recv(socket_handle s, char* data, std::size_t length, std::chrono::milliseconds timeout) {
    int ready = wait_ready(s, POLLIN, end_of(timeout));
    if (ready == 0) return tcp_timed_out;
    if (ready < 0) return -1;
    for (;;) {
        ssize_t n = ::recv(static_cast<int>(s), data, length, 0);
        if (n < 0 && errno == EINTR) continue;
        return n < 0 ? -1 : static_cast<long>(n);
    }
}

void tcp_shutdown(socket_handle s) { ::shutdown(static_cast<int>(s), SHUT_RDWR); }

void tcp_close(socket_handle s) {
    if (s != invalid_socket) ::close(static_cast<int>(s));
}

socket_handle tcp_listen_loopback(std::uint16_t port, std::uint16_t* bound_port) {
    socket_handle s = tcp_socket();
    if (s == invalid_socket) return invalid_socket;
    int fd = static_cast<int>(s);
    // Connections that the listener's side closed first linger in TIME_WAIT
    // on its port for a minute; without this a fixed port could not be
    // listened on again in that time.  Windows never refuses the port for
    // that reason (and its SO_REUSEADDR would let two listeners share it).
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    struct sockaddr_in local;
    std::memset(&local, 0, sizeof local);
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<struct sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(fd, 8) != 0) {
        ::close(fd);
        return invalid_socket;
    }
    socklen_t len = sizeof local;
    ::getsockname(fd, reinterpret_cast<struct sockaddr*>(&local), &len);
    if (bound_port != nullptr) *bound_port = ntohs(local.sin_port);
    return s;
}

socket_handle tcp_accept(socket_handle listener, std::chrono::milliseconds timeout) {
    if (wait_ready(listener, POLLIN, end_of(timeout)) != 1) return invalid_socket;
#ifdef SOCK_CLOEXEC
    int fd = ::accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
#else
    int fd = ::accept(static_cast<int>(listener), nullptr, nullptr);
#endif
    if (fd < 0) return invalid_socket;
    keep_from_children(fd);
    return fd;
}

}  // namespace platform
