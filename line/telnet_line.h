#pragma once
// What a telnet connection adds to a BufferedUart (line/buffered_uart.h), whatever system the
// socket belongs to: the telnet filter (telnet_filter.h) answers the peer's requests, takes
// commands out of what he types and doubles the door's 0xFF bytes, around the caller's
// character set; DCD is on while the socket is open and CTS always (a full socket holds the
// transmit ring as CTS off would). The host has negotiated the connection before it started
// the door, so nothing is negotiated here. `Line` is the system's BufferedUart.
#include <cstddef>
#include <string>
#include <string_view>

#include "line/telnet_filter.h"

template <class Line>
class TelnetLine : public Line {
 protected:
  void FilterInput(std::string_view received, std::string& keys, std::string& wire) override {
    keys_.clear();
    telnet_.Receive(received, keys_, wire);
    Line::FilterInput(keys_, keys, wire);
  }
  std::size_t MostAnswerBytes(std::size_t received) const override {
    return TelnetFilter::MostReplyBytes(received);
  }
  void FilterOutput(std::string_view bytes, std::string& wire) override {
    encoded_.clear();
    Line::FilterOutput(bytes, encoded_);
    TelnetFilter::Escape(encoded_, wire);
  }
  int ModemLines() override { return Line::kMsrDcd | Line::kMsrDsr | Line::kMsrCts; }

  // Starts over at a connection's start, and where the receive FIFO is cleared: a command cut
  // off there must not swallow what follows (its options stay as the host left them).
  TelnetFilter telnet_;

 private:
  std::string keys_;     // the filter's keys before the character set's decoding
  std::string encoded_;  // the door's bytes in the caller's character set, before escaping
};
