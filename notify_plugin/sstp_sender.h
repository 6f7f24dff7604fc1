// The sender of SSTP messages: one text, one TCP connection.
//
// send_notify connects to the listener a NotifyMessage names, sends the text
// exactly as it is, reads the listener's reply until the listener closes the
// connection and prints the reply's last piece to standard output.  The reply
// is only shown, never interpreted or passed back.  Every call starts and
// cleans up the socket layer itself and opens and closes its own connection,
// so nothing is kept between calls.
//
// Waits are bounded: a listener that does not accept, that reads the text
// slowly or not at all, or that accepts and then never closes, cannot hold
// the caller's thread (which is the host's) for more than the connect wait,
// the send wait (one deadline for the whole text, however it trickles out)
// and the reply wait.
#ifndef VETREL_NOTIFY_PLUGIN_SSTP_SENDER_H
#define VETREL_NOTIFY_PLUGIN_SSTP_SENDER_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace notify {

// Where a text goes and what it is.
struct NotifyMessage {
    // Host name or dotted address of the listener; empty means "127.0.0.1".
    std::string host;
    // TCP port; only its low 16 bits are used.
    std::int32_t port = 0;
    // The bytes sent, unchanged: no terminator, nothing added.
    std::string text;
};

// How long each step may wait.
struct SendLimits {
    // For the listener to accept the connection.
    std::chrono::milliseconds connect = std::chrono::seconds(5);
    // For the whole text to go out, counted from the start of the send, not
    // from each piece: a text not all out by then fails the send.
    std::chrono::milliseconds send = std::chrono::seconds(5);
    // Once the text is out, for the listener to finish its reply and close;
    // when it runs out, the text counts as sent.
    std::chrono::milliseconds reply = std::chrono::seconds(3);
};
// The reply is read in pieces of at most this many bytes; only the last
// piece is printed.
constexpr std::size_t reply_piece_bytes = 200;

// Sends message.text to message.host:message.port and prints the reply's
// last piece.  1 when the whole text went out, 0 on any failure, after
// printing the message of the step that failed.  Never raises a signal when
// the listener has gone away.
int send_notify(NotifyMessage message, const SendLimits& limits = SendLimits());

}  // namespace notify

#endif  // VETREL_NOTIFY_PLUGIN_SSTP_SENDER_H
