// A stand-in for the SSTP listener of a desktop-character host: a loopback
// TCP listener that serves one connection in a thread of its own, records
// every byte it receives, and then behaves as the test asks.
#ifndef VETREL_NOTIFY_PLUGIN_TESTS_SSTP_LISTENER_H
#define VETREL_NOTIFY_PLUGIN_TESTS_SSTP_LISTENER_H

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace notifytest {

class SstpListener {
  public:
    enum class Mode {
        // Once `expected` bytes came: send the reply (may be empty), close.
        ReplyAndClose,
        // Once `expected` bytes came: send the reply, then keep the
        // connection open, reading, until the sender goes away.
        ReplyAndHoldOpen,
        // Once `expected` bytes came: send one '.' every half second until
        // the sender goes away.
        Trickle,
        // Accept, read what has come so far and close, while the sender is
        // still sending.
        HangUpEarly,
        // Accept and read nothing until received() is called; then record
        // what the sender managed to send until it went away.
        NeverRead,
        // Read one piece at a time with a pause after each, recording what
        // came, until the sender goes away: the text keeps moving, but a
        // large one takes many times the sender's send wait.
        ReadSlowly,
        // Read slowly as above for kStopReadingAfter after the accept, then
        // read nothing until received() is called, as NeverRead: a sender
        // whose last wait for room starts near the end of its send wait.
        StopReadingNearTheEnd,
    };

    // Most of the one-second send wait that the send-wait tests give.
    static constexpr std::chrono::milliseconds kStopReadingAfter{800};

    // Listens on 127.0.0.1:port; port 0 picks a free port.  The socket layer
    // must be started.  listening() is false when the port is taken.
    explicit SstpListener(std::uint16_t port = 0);
    ~SstpListener();
    SstpListener(const SstpListener&) = delete;
    SstpListener& operator=(const SstpListener&) = delete;

    bool listening() const { return listener_ != platform::invalid_socket; }
    std::uint16_t port() const { return port_; }

    // Serves the next connection in a thread, as the mode says.  Call once.
    void serve(Mode mode, std::size_t expected, std::string reply = "");
    // Waits until the served connection is over; the bytes it received.
    std::string received();
    // After received(): true when, in the modes that hold the connection,
    // the sender closed it before the listener ran out of patience.
    bool sender_hung_up() const { return sender_hung_up_; }
    // True when a connection waits to be accepted; only for a listener that
    // serves nothing.
    bool has_pending_connection();

  private:
    void run(Mode mode, std::size_t expected, const std::string& reply);
    // Records what comes, one piece and then a pause at a time, until stop
    // or until the sender goes away; true when it went away.
    bool read_slowly_until(platform::socket_handle peer, std::vector<char>& buffer,
                           std::chrono::steady_clock::time_point stop);
    // Waits until received() is called (or the stand-in's patience runs out),
    // then records what comes until the sender goes away; true when it did.
    bool read_once_allowed(platform::socket_handle peer, std::vector<char>& buffer);
    // Records what comes until the sender goes away (true) or the
    // stand-in's patience runs out.
    bool record_until_hang_up(platform::socket_handle peer, std::vector<char>& buffer);

    platform::socket_handle listener_ = platform::invalid_socket;
    std::uint16_t port_ = 0;
    std::thread server_;
    std::string received_;
    bool sender_hung_up_ = false;
    std::atomic<bool> reading_allowed_{false};
};

}  // namespace notifytest

#endif  // VETREL_NOTIFY_PLUGIN_TESTS_SSTP_LISTENER_H
