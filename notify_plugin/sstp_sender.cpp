#include "notify_plugin/sstp_sender.h"

#include <chrono>
#include <cstdio>

#include "platform/platform.h"

namespace notify {

namespace {

const char kStartupFailed[] = "\x83\x47\x83\x89\x81\x5b\x82\xc5\x82\xb7\n";  // エラーです
// Printed after the host name.
const char kHostNotFound[] =
    "\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\n";  // が見つかりません
const char kSocketFailed[] =
    "\x83\x5c\x83\x50\x83\x62\x83\x67\x82\xf0\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5\x82\xab"
    "\x82\xdc\x82\xb9\x82\xf1\n";  // ソケットをオープンできません
const char kConnectFailed[] =
    "\x83\x54\x81\x5b\x83\x6f\x81\x5b\x83\x5c\x83\x50\x83\x62\x83\x67\x82\xc9\x90\xda\x91\xb1"
    "\x8e\xb8\x94\x73\n";  // サーバーソケットに接続失敗
const char kSendFailed[] = "Send Error\n";

const char kLocalHost[] = "127.0.0.1";

// One send call never carries more than this, so that a long text goes out
// in the same loop on every platform and a length never overflows the int
// that Windows Sockets takes.
constexpr std::size_t kSendChunkBytes = 64 * 1024;

// Keeps the socket layer started while it lives: every start that succeeded
// is matched by one clean-up, on every way out of send_notify.
class NetSession {
  public:
    NetSession() : started_(platform::net_startup()) {}
    ~NetSession() {
        if (started_) platform::net_cleanup();
    }
    NetSession(const NetSession&) = delete;
    NetSession& operator=(const NetSession&) = delete;
    bool started() const { return started_; }

  private:
    bool started_;
};

// Owns one socket and closes it when it goes.
class SocketHolder {
  public:
    SocketHolder() : socket_(platform::tcp_socket()) {}
    ~SocketHolder() { platform::tcp_close(socket_); }
    SocketHolder(const SocketHolder&) = delete;
    SocketHolder& operator=(const SocketHolder&) = delete;
    bool is_open() const { return socket_ != platform::invalid_socket; }
    platform::socket_handle get() const { return socket_; }

  private:
    platform::socket_handle socket_;
};

// One deadline for a whole step that may make progress slowly: each wait in
// it is given only what is left, so that a peer that keeps moving a few bytes
// cannot stretch the step without end, and the step ends when the deadline
// does, not up to a second after it.
class Deadline {
    using clock = std::chrono::steady_clock;

  public:
    explicit Deadline(std::chrono::milliseconds wait) : end_(clock::now() + wait) {}
    // The milliseconds left, rounded up so that no wait ends before the
    // deadline does; 0 once it has passed.
    std::chrono::milliseconds left() const {
        const clock::duration left = end_ - clock::now();
        if (left <= clock::duration::zero()) return std::chrono::milliseconds::zero();
        return std::chrono::ceil<std::chrono::milliseconds>(left);
    }

  private:
    clock::time_point end_;
};

// Sends every byte of the text, as many calls as it takes.  false on a
// socket error (a listener that has gone away included) and when the whole
// text has not gone out within wait.
bool send_all(platform::socket_handle socket, const std::string& text,
              std::chrono::milliseconds wait) {
    const Deadline deadline(wait);
    std::size_t sent = 0;
    while (sent < text.size()) {
        const std::chrono::milliseconds left = deadline.left();
        if (left.count() == 0) return false;
        std::size_t chunk = text.size() - sent;
        if (chunk > kSendChunkBytes) chunk = kSendChunkBytes;
        long n = platform::tcp_send(socket, text.data() + sent, chunk, left);
        // The deadline alone says when the step is over: a system timer may
        // end a wait a little early.
        if (n == platform::tcp_timed_out) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads the reply until the listener closes, an error comes or the reply
// wait runs out, and returns the last piece read (empty when none came).
// The wait is one deadline for the whole reply, so that a listener that
// trickles bytes without ever closing is cut off as well.
std::string read_last_reply_piece(platform::socket_handle socket, std::chrono::milliseconds wait) {
    const Deadline deadline(wait);
    std::string last;
    char piece[reply_piece_bytes];
    for (;;) {
        const std::chrono::milliseconds left = deadline.left();
        if (left.count() == 0) break;
        long n = platform::tcp_recv(socket, piece, sizeof piece, left);
        if (n == platform::tcp_timed_out) continue;
        if (n <= 0) break;
        last.assign(piece, static_cast<std::size_t>(n));
    }
    return last;
}

}  // namespace

int send_notify(NotifyMessage message, const SendLimits& limits) {
    NetSession session;
    if (!session.started()) {
        std::fputs(kStartupFailed, stdout);
        return 0;
    }
    if (message.host.empty()) message.host = kLocalHost;

    std::uint32_t address = 0;
    if (!platform::resolve_host(message.host, &address)) {
        std::printf("%s%s", message.host.c_str(), kHostNotFound);
        return 0;
    }
    SocketHolder socket;
    if (!socket.is_open()) {
        std::fputs(kSocketFailed, stdout);
        return 0;
    }
    const auto port =
        static_cast<std::uint16_t>(static_cast<std::uint32_t>(message.port) & 0xFFFFu);
    if (!platform::tcp_connect(socket.get(), address, port, limits.connect)) {
        std::fputs(kConnectFailed, stdout);
        return 0;
    }
    if (!send_all(socket.get(), message.text, limits.send)) {
        std::fputs(kSendFailed, stdout);
        platform::tcp_shutdown(socket.get());
        return 0;
    }
    // The reply is printed as the text it is, up to its first NUL byte.
    std::printf("%s", read_last_reply_piece(socket.get(), limits.reply).c_str());
    platform::tcp_shutdown(socket.get());
    return 1;
}

}  // namespace notify
