// Win32 side of the platform layer: stream sockets over Windows Sockets 1.1.
// Kept apart from the rest so that only a library that uses sockets imports
// the sockets DLL.
// winsock2.h must come before windows.h, which would otherwise bring in the
// older winsock.h that clashes with it.
// clang-format off
#include <winsock2.h>
#include <windows.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

#include "platform.h"

namespace platform {

// ---- sockets -------------------------------------------------------------------

bool net_startup() {
    WSADATA data;
    return ::WSAStartup(MAKEWORD(1, 1), &data) == 0;
}

void net_cleanup() { ::WSACleanup(); }

bool resolve_host(const std::string& host, std::uint32_t* address) {
    struct hostent* entry = ::gethostbyname(host.c_str());
    if (entry == nullptr || entry->h_addr_list == nullptr || entry->h_addr_list[0] == nullptr) {
        return false;
    }
    std::memcpy(address, entry->h_addr_list[0], sizeof *address);
    return true;
}

namespace {

SOCKET native(socket_handle s) { return static_cast<SOCKET>(s); }

// A socket of the library is never handed to a program that the host
// starts: that program would hold the connection open.  Windows Sockets 1.1
// makes inheritable sockets.
socket_handle kept_from_children(SOCKET s) {
    if (s == INVALID_SOCKET) return invalid_socket;
    ::SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    return static_cast<socket_handle>(s);
}

}  // namespace

socket_handle tcp_socket() { return kept_from_children(::socket(AF_INET, SOCK_STREAM, 0)); }

namespace {

// 1 ready, 0 timeout, -1 error.
int wait_ready(socket_handle s, bool for_write, std::chrono::milliseconds timeout) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(native(s), &set);
    fd_set errors;
    FD_ZERO(&errors);
    FD_SET(native(s), &errors);
    const long ms =
        static_cast<long>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX));
    struct timeval limit;
    limit.tv_sec = ms / 1000;
    limit.tv_usec = ms % 1000 * 1000;
    int r = ::select(0, for_write ? nullptr : &set, for_write ? &set : nullptr, &errors, &limit);
    if (r < 0) return -1;
    if (r == 0) return 0;
    return FD_ISSET(native(s), &set) ? 1 : -1;
}

}  // namespace

bool tcp_connect(socket_handle s, std::uint32_t address, std::uint16_t port,
                 std::chrono::milliseconds timeout) {
    struct sockaddr_in peer;
    std::memset(&peer, 0, sizeof peer);
    peer.sin_family = AF_INET;
    peer.sin_port = ::htons(port);
    peer.sin_addr.s_addr = address;
    u_long on = 1;
    ::ioctlsocket(native(s), FIONBIO, &on);
    int r = ::connect(native(s), reinterpret_cast<struct sockaddr*>(&peer), sizeof peer);
    bool connected = r == 0;
    if (!connected && ::WSAGetLastError() == WSAEWOULDBLOCK) {
        connected = wait_ready(s, true, timeout) == 1;
    }
    u_long off = 0;
    ::ioctlsocket(native(s), FIONBIO, &off);
    return connected;
}

long tcp_send(socket_handle s, const char* data, std::size_t length,
              std::chrono::milliseconds timeout) {
    // Without blocking, so that a peer that stops reading cannot hold the
    // call past the wait for room.
    u_long on = 1;
    ::ioctlsocket(native(s), FIONBIO, &on);
    // One end for every wait: a socket that says it has room and then takes
    // nothing does not start the wait again.
    const std::chrono::steady_clock::time_point end = std::chrono::steady_clock::now() + timeout;
    long result;
    for (;;) {
        int ready = wait_ready(
            s, true,
            std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()));
        if (ready <= 0) {
            result = ready == 0 ? tcp_timed_out : -1;
            break;
        }
        int n = ::send(native(s), data, static_cast<int>(length), 0);
        if (n == SOCKET_ERROR && ::WSAGetLastError() == WSAEWOULDBLOCK) continue;
        result = n == SOCKET_ERROR ? -1 : n;
        break;
    }
    u_long off = 0;
    ::ioctlsocket(native(s), FIONBIO, &off);
    return result;
}

long tcp_recv(socket_handle s, char* data, std::size_t length, std::chrono::milliseconds timeout) {
    int ready = wait_ready(s, false, timeout);
    if (ready == 0) return tcp_timed_out;
    if (ready < 0) return -1;
    int n = ::recv(native(s), data, static_cast<int>(length), 0);
    return n == SOCKET_ERROR ? -1 : n;
}

void tcp_shutdown(socket_handle s) { ::shutdown(native(s), 2); }

void tcp_close(socket_handle s) {
    if (s != invalid_socket) ::closesocket(native(s));
}

socket_handle tcp_listen_loopback(std::uint16_t port, std::uint16_t* bound_port) {
    socket_handle s = tcp_socket();
    if (s == invalid_socket) return invalid_socket;
    struct sockaddr_in local;
    std::memset(&local, 0, sizeof local);
    local.sin_family = AF_INET;
    local.sin_port = ::htons(port);
    local.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (::bind(native(s), reinterpret_cast<struct sockaddr*>(&local), sizeof local) != 0 ||
        ::listen(native(s), 8) != 0) {
        ::closesocket(native(s));
        return invalid_socket;
    }
    int len = sizeof local;
    ::getsockname(native(s), reinterpret_cast<struct sockaddr*>(&local), &len);
    if (bound_port != nullptr) *bound_port = ::ntohs(local.sin_port);
    return s;
}

socket_handle tcp_accept(socket_handle listener, std::chrono::milliseconds timeout) {
    if (wait_ready(listener, false, timeout) != 1) return invalid_socket;
    return kept_from_children(::accept(native(listener), nullptr, nullptr));
}

}  // namespace platform
