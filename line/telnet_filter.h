#pragma once
// The telnet layer of a caller's socket, as a pure byte filter: what the peer sends becomes key
// bytes and the negotiation answers the door owes, and the door's own bytes get their 0xFF
// doubled. No I/O here; the state is kept between calls, so a command may be split across reads
// at any byte.
//
// The host negotiated the connection before the door started (the door echoes, no go-ahead,
// binary both ways), and a bridged socket would show a telnet command of the door's to the
// caller as garbage: so the filter never starts a negotiation. It answers the peer's requests
// the loop-free way of RFC 1143: it agrees to ECHO, SGA and BINARY on its side and to SGA and
// BINARY on the peer's, refuses everything else, and answers only a request that changes an
// option's state.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TelnetFilter {
 public:
  // Telnet's bytes (RFC 854) and the options this filter agrees to.
  static constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251,
                           kSb = 250, kSe = 240;
  static constexpr uint8_t kBinary = 0, kEcho = 1, kSga = 3;

  TelnetFilter() { Reset(); }

  // Bytes received from the peer: key bytes are appended to `keys`, the answers the door owes the
  // peer (negotiation replies) to `replies`, which the caller sends before any later output.
  void Receive(std::string_view bytes, std::string& keys, std::string& replies);
  // The most reply bytes one Receive of `received` bytes appends. A reply is three bytes and
  // answers a request of three, of which up to two may have come in earlier calls: a peer who
  // floods requests makes the door owe as much as he sends, never more.
  static constexpr std::size_t MostReplyBytes(std::size_t received) {
    return 3 * ((received + 2) / 3);
  }
  // The door's bytes as they go on the wire: each 0xFF doubled, appended to `wire`.
  static void Escape(std::string_view bytes, std::string& wire);
  // The state at connection start: our ECHO, SGA and BINARY on, the peer's SGA and BINARY on,
  // every other option off both ways, no command half read. Sends nothing.
  void Reset();

  // Whether an option is on at our side (what we WILL) and at the peer's (what the peer WILL).
  bool Ours(uint8_t option) const { return ours_[option]; }
  bool Peers(uint8_t option) const { return peers_[option]; }

 private:
  enum class State : uint8_t {
    kData,       // key bytes
    kIac,        // after IAC: a command byte
    kOption,     // after IAC WILL/WONT/DO/DONT: the option byte (verb_ says which)
    kSub,        // inside IAC SB ...: dropped
    kSubIac,     // IAC inside a subnegotiation: SE ends it, IAC is its data
  };

  void Command(uint8_t byte, std::string& keys);
  void Negotiate(uint8_t verb, uint8_t option, std::string& replies);

  State state_ = State::kData;
  uint8_t verb_ = 0;
  bool after_cr_ = false;  // the last key was a CR: a NUL or LF right after it belongs to it
  std::array<bool, 256> ours_{};
  std::array<bool, 256> peers_{};
};
