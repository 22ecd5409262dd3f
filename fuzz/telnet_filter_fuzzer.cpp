// The telnet filter on anything a peer may send. Checked: the same keys and answers whether the
// bytes come whole or one at a time, no more keys than bytes, answers that are whole
// negotiation commands and never more than the requests that came nor than MostReplyBytes of
// what one call was given (the line reads no more than its output buffer can answer), options
// agreed to only among those the filter accepts, and the door's own bytes (escaped, without
// the CR the filter joins with a following NUL or LF) read back as they were.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "line/telnet_filter.h"

namespace {

using Telnet = TelnetFilter;

bool AnswersAreCommands(std::string_view replies) {
  if (replies.size() % 3 != 0) return false;
  for (std::size_t at = 0; at < replies.size(); at += 3) {
    const auto verb = static_cast<uint8_t>(replies[at + 1]);
    if (static_cast<uint8_t>(replies[at]) != Telnet::kIac || verb < Telnet::kWill) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes = InputText(data, size);

  Telnet whole;
  std::string keys, replies;
  whole.Receive(bytes, keys, replies);
  FUZZ_CHECK(keys.size() <= bytes.size());
  FUZZ_CHECK(AnswersAreCommands(replies));
  std::size_t requests = 0;
  for (std::size_t at = 0; at + 1 < bytes.size(); ++at)
    if (static_cast<uint8_t>(bytes[at]) == Telnet::kIac &&
        static_cast<uint8_t>(bytes[at + 1]) >= Telnet::kWill)
      ++requests;
  FUZZ_CHECK(replies.size() / 3 <= requests);
  FUZZ_CHECK(replies.size() <= Telnet::MostReplyBytes(bytes.size()));
  for (int option = 0; option < 256; ++option) {
    const auto o = static_cast<uint8_t>(option);
    if (whole.Ours(o)) FUZZ_CHECK(o == Telnet::kBinary || o == Telnet::kEcho || o == Telnet::kSga);
    if (whole.Peers(o)) FUZZ_CHECK(o == Telnet::kBinary || o == Telnet::kSga);
  }

  Telnet piecewise;
  std::string pieceKeys, pieceReplies;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const std::size_t owed = pieceReplies.size();
    piecewise.Receive(bytes.substr(i, 1), pieceKeys, pieceReplies);
    FUZZ_CHECK(pieceReplies.size() - owed <= Telnet::MostReplyBytes(1));
  }
  FUZZ_CHECK(pieceKeys == keys && pieceReplies == replies);

  std::string plain(bytes);
  std::erase(plain, '\r');
  std::string wire;
  Telnet::Escape(plain, wire);
  Telnet reader;
  std::string readBack, noReplies;
  reader.Receive(wire, readBack, noReplies);
  FUZZ_CHECK(readBack == plain && noReplies.empty());
  return 0;
}
