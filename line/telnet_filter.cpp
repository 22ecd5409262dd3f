#include "line/telnet_filter.h"

namespace {

void AppendCommand(uint8_t verb, uint8_t option, std::string& out) {
  out += static_cast<char>(TelnetFilter::kIac);
  out += static_cast<char>(verb);
  out += static_cast<char>(option);
}

// One side's option, in the NO and YES states only: a request that would not change its state
// gets no answer; switching it off is always agreed to, switching it on only where `allowed`.
void Answer(bool& on, bool wantOn, bool allowed, uint8_t yes, uint8_t no, uint8_t option,
            std::string& replies) {
  if (on == wantOn) return;
  on = wantOn && allowed;
  AppendCommand(on ? yes : no, option, replies);
}

}  // namespace

void TelnetFilter::Reset() {
  state_ = State::kData;
  verb_ = 0;
  after_cr_ = false;
  ours_.fill(false);
  peers_.fill(false);
  ours_[kEcho] = ours_[kSga] = ours_[kBinary] = true;
  peers_[kSga] = peers_[kBinary] = true;
}

void TelnetFilter::Receive(std::string_view bytes, std::string& keys, std::string& replies) {
  for (const char c : bytes) {
    const uint8_t byte = static_cast<uint8_t>(c);
    switch (state_) {
      case State::kData:
        if (after_cr_) {
          after_cr_ = false;
          if (byte == '\0' || byte == '\n') break;  // CR NUL and CR LF are the one CR sent
        }
        if (byte == kIac) {
          state_ = State::kIac;
        } else {
          keys += c;
          after_cr_ = byte == '\r';
        }
        break;
      case State::kIac:
        Command(byte, keys);
        break;
      case State::kOption:
        state_ = State::kData;
        Negotiate(verb_, byte, replies);
        break;
      case State::kSub:
        if (byte == kIac) state_ = State::kSubIac;
        break;
      case State::kSubIac:
        if (byte == kIac) {
          state_ = State::kSub;  // a 0xFF of the subnegotiation's data
        } else if (byte == kSe) {
          state_ = State::kData;
        } else {
          // A command inside a subnegotiation: the peer lost its IAC SE. Ending the subnegotiation
          // here keeps the rest of the session from being swallowed.
          Command(byte, keys);
        }
        break;
    }
  }
}

// The byte after an IAC.
void TelnetFilter::Command(uint8_t byte, std::string& keys) {
  state_ = State::kData;
  switch (byte) {
    case kIac:
      keys += static_cast<char>(kIac);
      break;
    case kWill:
    case kWont:
    case kDo:
    case kDont:
      verb_ = byte;
      state_ = State::kOption;
      break;
    case kSb:
      state_ = State::kSub;
      break;
    default:
      break;  // NOP, DM, BRK, IP, AO, AYT, EC, EL, GA, a lone SE and unknown commands
  }
}


// The filter never asks, so it never waits for an answer.
void TelnetFilter::Negotiate(uint8_t verb, uint8_t option, std::string& replies) {
  const bool ours_allowed = option == kEcho || option == kSga || option == kBinary;
  // The peer echoing as well as the door would send every key back and forth (RFC 857).
  const bool peers_allowed = option == kSga || option == kBinary;
  switch (verb) {
    case kDo:
    case kDont:
      Answer(ours_[option], verb == kDo, ours_allowed, kWill, kWont, option, replies);
      break;
    case kWill:
    case kWont:
      Answer(peers_[option], verb == kWill, peers_allowed, kDo, kDont, option, replies);
      break;
  }
}

void TelnetFilter::Escape(std::string_view bytes, std::string& wire) {
  const char iac = static_cast<char>(kIac);
  size_t start = 0;
  for (size_t at = bytes.find(iac); at != std::string_view::npos; at = bytes.find(iac, start)) {
    wire.append(bytes.substr(start, at + 1 - start));
    wire += iac;
    start = at + 1;
  }
  wire.append(bytes.substr(start));
}
