#include "notify_plugin/tests/sstp_listener.h"

#include <chrono>
#include <utility>
#include <vector>

namespace notifytest {

namespace {

// Every wait of the stand-in is bounded, so that a broken sender fails its
// test instead of hanging the suite.  It is far longer than the sender's own
// waits: a sender still connected when it runs out has not kept its bound.
constexpr std::chrono::seconds kWait(20);

// How much a listener that hangs up early reads before it goes.
constexpr std::size_t kHangUpAfterBytes = 64 * 1024;

// Read in pieces as large as the sender's, so that the listener keeps pace:
// once the text is out, the sender waits only a few seconds for the reply,
// and on a slow machine (Wine in an emulator) draining a megabyte in small
// pieces takes longer than that.
constexpr std::size_t kReadPieceBytes = 64 * 1024;

// A slow reader takes one piece and then pauses this long: at most 6.4 MiB a
// second, so that the buffers between the two ends drain often enough for
// the sender to see progress every few tens of milliseconds, while tens of
// mebibytes still take far longer than a send wait.
constexpr std::chrono::milliseconds kSlowReadPause(10);

constexpr std::chrono::milliseconds kNoWait(0);

}  // namespace

SstpListener::SstpListener(std::uint16_t port) {
    listener_ = platform::tcp_listen_loopback(port, &port_);
}

SstpListener::~SstpListener() {
    if (server_.joinable()) server_.join();
    platform::tcp_close(listener_);
}

void SstpListener::serve(Mode mode, std::size_t expected, std::string reply) {
    server_ = std::thread(
        [this, mode, expected, reply = std::move(reply)] { run(mode, expected, reply); });
}

std::string SstpListener::received() {
    reading_allowed_ = true;
    if (server_.joinable()) server_.join();
    return received_;
}

bool SstpListener::has_pending_connection() {
    platform::socket_handle peer = platform::tcp_accept(listener_, kNoWait);
    platform::tcp_close(peer);
    return peer != platform::invalid_socket;
}

bool SstpListener::read_slowly_until(platform::socket_handle peer, std::vector<char>& buffer,
                                     std::chrono::steady_clock::time_point stop) {
    long n = platform::tcp_timed_out;
    while (std::chrono::steady_clock::now() < stop &&
           (n = platform::tcp_recv(peer, buffer.data(), buffer.size(), kWait)) > 0) {
        received_.append(buffer.data(), static_cast<std::size_t>(n));
        std::this_thread::sleep_for(kSlowReadPause);
    }
    return n == 0 || n == -1;
}

bool SstpListener::read_once_allowed(platform::socket_handle peer, std::vector<char>& buffer) {
    const auto give_up = std::chrono::steady_clock::now() + kWait;
    while (!reading_allowed_ && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return record_until_hang_up(peer, buffer);
}

bool SstpListener::record_until_hang_up(platform::socket_handle peer, std::vector<char>& buffer) {
    long n;
    while ((n = platform::tcp_recv(peer, buffer.data(), buffer.size(), kWait)) > 0) {
        received_.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return n == 0 || n == -1;
}

void SstpListener::run(Mode mode, std::size_t expected, const std::string& reply) {
    platform::socket_handle peer = platform::tcp_accept(listener_, kWait);
    if (peer == platform::invalid_socket) return;
    std::vector<char> buffer(kReadPieceBytes);
    if (mode == Mode::HangUpEarly) {
        // Reading what has come lets the close go out as an orderly one, so
        // that the sender's next bytes meet a connection its peer has left:
        // the case in which a send would raise SIGPIPE.
        // It stops after a bounded amount, so that a listener that keeps up
        // with the sender still hangs up long before the text is out.
        std::size_t drained = 0;
        long n = platform::tcp_recv(peer, buffer.data(), buffer.size(), kWait);
        while (n > 0 && drained < kHangUpAfterBytes) {
            drained += static_cast<std::size_t>(n);
            n = platform::tcp_recv(peer, buffer.data(), buffer.size(), kNoWait);
        }
    } else if (mode == Mode::ReadSlowly) {
        const auto give_up = std::chrono::steady_clock::now() + kWait;
        sender_hung_up_ = read_slowly_until(peer, buffer, give_up);
    } else if (mode == Mode::NeverRead) {
        sender_hung_up_ = read_once_allowed(peer, buffer);
    } else if (mode == Mode::StopReadingNearTheEnd) {
        read_slowly_until(peer, buffer, std::chrono::steady_clock::now() + kStopReadingAfter);
        sender_hung_up_ = read_once_allowed(peer, buffer);
    } else {
        while (received_.size() < expected) {
            long n = platform::tcp_recv(peer, buffer.data(), buffer.size(), kWait);
            if (n <= 0) break;
            received_.append(buffer.data(), static_cast<std::size_t>(n));
        }
        if (!reply.empty()) platform::tcp_send(peer, reply.data(), reply.size(), kWait);
    }
    if (mode == Mode::ReplyAndHoldOpen) {
        // Whatever still comes is recorded; the sender's close ends it.
        sender_hung_up_ = record_until_hang_up(peer, buffer);
    } else if (mode == Mode::Trickle) {
        const auto give_up = std::chrono::steady_clock::now() + kWait;
        while (!sender_hung_up_ && std::chrono::steady_clock::now() < give_up) {
            long n = platform::tcp_recv(peer, buffer.data(), buffer.size(), kNoWait);
            sender_hung_up_ = n == 0 || n == -1 || platform::tcp_send(peer, ".", 1, kWait) != 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }
    if (mode != Mode::HangUpEarly) platform::tcp_shutdown(peer);
    platform::tcp_close(peer);
}

}  // namespace notifytest
