// The telnet layer of a caller's socket: negotiation answers, commands taken out of the keys,
// line ends, and 0xFF on the way out.
#include "line/telnet_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/line/split_feed.h"

namespace {

using namespace std::string_literals;

constexpr char kIac = '\xff';
constexpr uint8_t kNaws = 31, kTerminalType = 24;

std::string Cmd(uint8_t verb, uint8_t option) {
  return {kIac, static_cast<char>(verb), static_cast<char>(option)};
}
const auto Do = [](uint8_t option) { return Cmd(TelnetFilter::kDo, option); };
const auto Dont = [](uint8_t option) { return Cmd(TelnetFilter::kDont, option); };
const auto Will = [](uint8_t option) { return Cmd(TelnetFilter::kWill, option); };
const auto Wont = [](uint8_t option) { return Cmd(TelnetFilter::kWont, option); };

struct Received {
  std::string keys;
  std::string replies;
};

Received Feed(TelnetFilter& filter, std::string_view bytes) {
  Received out;
  filter.Receive(bytes, out.keys, out.replies);
  return out;
}

// Each request in each state of its option: `before` brings the option into the state (its
// answers are not checked here), `request` is what the peer sends, `reply` the door's answer.
struct NegotiationCase {
  const char* name;
  std::string before;
  std::string request;
  std::string reply;
  uint8_t option;
  bool ours_after;
  bool peers_after;
};

const NegotiationCase kNegotiation[] = {
    // DO: agree to ECHO, SGA and BINARY when off; refuse every other; nothing when already on.
    {"DoEchoWhileOn", "", Do(TelnetFilter::kEcho), "", TelnetFilter::kEcho, true, false},
    {"DoEchoWhileOff", Dont(TelnetFilter::kEcho), Do(TelnetFilter::kEcho),
     Will(TelnetFilter::kEcho), TelnetFilter::kEcho, true, false},
    {"DoSgaWhileOff", Dont(TelnetFilter::kSga), Do(TelnetFilter::kSga), Will(TelnetFilter::kSga),
     TelnetFilter::kSga, true, true},
    {"DoBinaryWhileOff", Dont(TelnetFilter::kBinary), Do(TelnetFilter::kBinary),
     Will(TelnetFilter::kBinary), TelnetFilter::kBinary, true, true},
    {"DoOtherRefused", "", Do(kNaws), Wont(kNaws), kNaws, false, false},
    {"DoOtherRefusedAgain", Do(kNaws), Do(kNaws), Wont(kNaws), kNaws, false, false},
    // DONT: agree when on; nothing when off.
    {"DontEchoWhileOn", "", Dont(TelnetFilter::kEcho), Wont(TelnetFilter::kEcho),
     TelnetFilter::kEcho, false, false},
    {"DontSgaWhileOn", "", Dont(TelnetFilter::kSga), Wont(TelnetFilter::kSga), TelnetFilter::kSga,
     false, true},
    {"DontBinaryWhileOn", "", Dont(TelnetFilter::kBinary), Wont(TelnetFilter::kBinary),
     TelnetFilter::kBinary, false, true},
    {"DontEchoWhileOff", Dont(TelnetFilter::kEcho), Dont(TelnetFilter::kEcho), "",
     TelnetFilter::kEcho, false, false},
    {"DontOtherWhileOff", "", Dont(kNaws), "", kNaws, false, false},
    // WILL: agree to the peer's SGA and BINARY when off; refuse its ECHO and every other.
    {"WillSgaWhileOn", "", Will(TelnetFilter::kSga), "", TelnetFilter::kSga, true, true},
    {"WillSgaWhileOff", Wont(TelnetFilter::kSga), Will(TelnetFilter::kSga), Do(TelnetFilter::kSga),
     TelnetFilter::kSga, true, true},
    {"WillBinaryWhileOff", Wont(TelnetFilter::kBinary), Will(TelnetFilter::kBinary),
     Do(TelnetFilter::kBinary), TelnetFilter::kBinary, true, true},
    {"WillEchoRefused", "", Will(TelnetFilter::kEcho), Dont(TelnetFilter::kEcho),
     TelnetFilter::kEcho, true, false},
    {"WillOtherRefused", "", Will(kTerminalType), Dont(kTerminalType), kTerminalType, false,
     false},
    {"WillOtherRefusedAgain", Will(kTerminalType), Will(kTerminalType), Dont(kTerminalType),
     kTerminalType, false, false},
    // WONT: agree when on; nothing when off.
    {"WontSgaWhileOn", "", Wont(TelnetFilter::kSga), Dont(TelnetFilter::kSga), TelnetFilter::kSga,
     true, false},
    {"WontBinaryWhileOn", "", Wont(TelnetFilter::kBinary), Dont(TelnetFilter::kBinary),
     TelnetFilter::kBinary, true, false},
    {"WontSgaWhileOff", Wont(TelnetFilter::kSga), Wont(TelnetFilter::kSga), "", TelnetFilter::kSga,
     true, false},
    {"WontEchoWhileOff", "", Wont(TelnetFilter::kEcho), "", TelnetFilter::kEcho, true, false},
    {"WontOtherWhileOff", "", Wont(kNaws), "", kNaws, false, false},
};

TEST(TelnetFilter, AnswersEachRequestInEachState) {
  for (const NegotiationCase& c : kNegotiation) {
    SCOPED_TRACE(c.name);
    TelnetFilter filter;
    Feed(filter, c.before);
    const Received got = Feed(filter, c.request);
    EXPECT_EQ(got.replies, c.reply);
    EXPECT_EQ(got.keys, "");
    EXPECT_EQ(filter.Ours(c.option), c.ours_after);
    EXPECT_EQ(filter.Peers(c.option), c.peers_after);
  }
}

TEST(TelnetFilter, ResetGoesBackToTheHostsNegotiation) {
  TelnetFilter filter;
  Feed(filter, Dont(TelnetFilter::kEcho) + Wont(TelnetFilter::kBinary) + Will(kNaws) + "\r");
  filter.Reset();
  // Back at the start: these repeat the start state and get no answer, and the CR before the
  // reset no longer swallows the LF.
  const Received got =
      Feed(filter, Do(TelnetFilter::kEcho) + Will(TelnetFilter::kBinary) + Wont(kNaws) + "\n");
  EXPECT_EQ(got.replies, "");
  EXPECT_EQ(got.keys, "\n");
}

// Two filters wired to each other, each taking the other's answers, settle after a burst of
// requests: nobody answers an answer that changes nothing. Each side gets, for every option, one
// request for the option at its own side and one for the other's (every mix of the two), as
// peers keeping to RFC 1143 send them: never a request and its reversal before the answer.
TEST(TelnetFilter, TwoFiltersSettleAfterABurst) {
  const uint8_t kAsks[] = {TelnetFilter::kDo, TelnetFilter::kDont};
  const uint8_t kOffers[] = {TelnetFilter::kWill, TelnetFilter::kWont};
  const uint8_t kOptions[] = {TelnetFilter::kBinary, TelnetFilter::kEcho, TelnetFilter::kSga,
                              kTerminalType, kNaws};
  for (int mix = 0; mix < 16; ++mix) {
    SCOPED_TRACE("mix " + std::to_string(mix));
    std::string to_door, to_peer;
    for (const uint8_t option : kOptions) {
      to_door += Cmd(kAsks[mix & 1], option) + Cmd(kOffers[(mix >> 1) & 1], option);
      to_peer += Cmd(kAsks[(mix >> 2) & 1], option) + Cmd(kOffers[(mix >> 3) & 1], option);
    }
    const size_t requests = (to_door.size() + to_peer.size()) / 3;
    TelnetFilter door, peer;
    size_t messages = 0;
    for (int round = 0; round < 50 && (!to_door.empty() || !to_peer.empty()); ++round) {
      const Received at_door = Feed(door, to_door);
      const Received at_peer = Feed(peer, to_peer);
      EXPECT_EQ(at_door.keys + at_peer.keys, "");
      to_peer = at_door.replies;
      to_door = at_peer.replies;
      messages += (to_peer.size() + to_door.size()) / 3;
    }
    EXPECT_TRUE(to_door.empty() && to_peer.empty()) << "still negotiating after 50 rounds";
    // A request gets at most one answer, and that answer at most one more.
    EXPECT_LE(messages, 2 * requests);
  }
}

// The door's stream with something of everything: commands, negotiation, subnegotiations with
// 0xFF in their data, all the line ends, 0xFF as a key.
const std::string kStream = "ab\r\0c\r\nd\re\r"s + kIac + kIac + "f" + kIac + "\xf1" +
                            Do(kNaws) + "g" + kIac + "\xfa\x18\x00xterm"s + kIac + kIac + "!" +
                            kIac + "\xf0" + "h" + Will(TelnetFilter::kEcho) + "\r" + kIac +
                            "\xf6" + "\n" + kIac + "\xfa\x1f" + kIac + "\xf0\r\r\n";

TEST(TelnetFilter, StreamGivesItsKeysAndAnswers) {
  TelnetFilter filter;
  const Received got = Feed(filter, kStream);
  EXPECT_EQ(got.keys, std::string("ab\rc\rd\re\r\xff") + "fgh\r\n\r\r");
  EXPECT_EQ(got.replies, Wont(kNaws) + Dont(TelnetFilter::kEcho));
}

TEST(TelnetFilter, SameInEveryCut) {
  ExpectSameInEveryCut(kStream, [](const std::vector<std::string_view>& pieces) {
    TelnetFilter filter;
    Received out;
    for (const std::string_view piece : pieces) filter.Receive(piece, out.keys, out.replies);
    return std::pair(out.keys, out.replies);
  });
}

struct KeyCase {
  const char* name;
  std::string received;
  std::string keys;
  std::string replies = "";
};

const KeyCase kKeyCases[] = {
    {"CrNulIsOneCr", std::string("a\r\0b", 4), "a\rb"},
    {"CrLfIsOneCr", "a\r\nb", "a\rb"},
    {"CrThenOtherByte", "a\rb", "a\rb"},
    {"CrCrLf", "\r\r\n", "\r\r"},
    {"CrThenIacIac", std::string("\r") + kIac + kIac, "\r\xff"},
    {"CrThenNegotiationThenLf", "\r" + Do(kNaws) + "\n", "\r\n", Wont(kNaws)},
    {"LoneLfAndNul", std::string("\n\0", 2), std::string("\n\0", 2)},
    {"IacIacIsOneKey", std::string("x") + kIac + kIac + kIac + kIac, "x\xff\xff"},
    {"NopDmBrkIpAoAytEcElGa",
     "a\xff\xf1\xff\xf2\xff\xf3\xff\xf4\xff\xf5\xff\xf6\xff\xf7\xff\xf8\xff\xf9z", "az"},
    {"UnknownCommandsAndLoneSe", "a\xff\x01\xff\xef\xff\xf0z", "az"},
    {"SubnegotiationWithIacIacInside", "a\xff\xfa\x18\x01\xff\xff\xff\xff\xff\xf0z", "az"},
    // A peer that forgets IAC SE: its next command ends the subnegotiation.
    {"SubnegotiationCutByACommand", "a\xff\xfa\x1f\x01\x50\xff\xf1z", "az"},
    {"SubnegotiationCutByANegotiation", "\xff\xfa\x18" + Do(kNaws) + Will(kNaws) + "\xff\xf0k", "k",
     Wont(kNaws) + Dont(kNaws)},
};

TEST(TelnetFilter, KeysOutOfTheStream) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    TelnetFilter filter;
    const Received got = Feed(filter, c.received);
    EXPECT_EQ(got.keys, c.keys);
    EXPECT_EQ(got.replies, c.replies);
  }
}

TEST(TelnetFilter, LongSubnegotiationIsDroppedWhole) {
  TelnetFilter filter;
  std::string keys, replies;
  filter.Receive("\xff\xfa\x18", keys, replies);
  // A megabyte of subnegotiation data in pieces, with doubled 0xFF and things that would be
  // commands outside it.
  std::string chunk(4096, 'x');
  chunk[100] = chunk[101] = kIac;
  chunk[200] = '\r';
  for (int i = 0; i < 256; ++i) filter.Receive(chunk, keys, replies);
  EXPECT_EQ(keys, "");
  filter.Receive("\xff\xf0ok", keys, replies);
  EXPECT_EQ(keys, "ok");
  EXPECT_EQ(replies, "");
}

// A peer who floods requests that are each owed an answer: options switched off and on again,
// refused ones asked for again, one inside a subnegotiation. However the stream is cut, one
// call never owes more than MostReplyBytes of what it was given, which is what the line keeps
// room for before it reads; and every request is still answered.
TEST(TelnetFilter, AFloodOfRequestsOwesNoMoreThanTheBoundPerCall) {
  const std::string round = Dont(TelnetFilter::kEcho) + Do(TelnetFilter::kEcho) + Do(kNaws) +
                            Will(kTerminalType) + "\xff\xfa\x18" + Do(kNaws) + "k";
  std::string flood;
  for (int i = 0; i < 40; ++i) flood += round;
  const size_t requests = 40 * 5;
  for (size_t piece = 1; piece <= 20; ++piece) {
    SCOPED_TRACE("pieces of " + std::to_string(piece));
    TelnetFilter filter;
    std::string keys, replies;
    for (size_t at = 0; at < flood.size(); at += piece) {
      const std::string_view bytes = std::string_view(flood).substr(at, piece);
      const size_t before = replies.size();
      filter.Receive(bytes, keys, replies);
      ASSERT_LE(replies.size() - before, TelnetFilter::MostReplyBytes(bytes.size()))
          << "at byte " << at;
    }
    EXPECT_EQ(replies.size(), 3 * requests);
    EXPECT_EQ(keys, std::string(40, 'k'));
  }
}

TEST(TelnetFilter, EscapeDoublesOnly0xFF) {
  std::string wire = "kept";
  TelnetFilter::Escape(std::string("a\xff\0b\xff\xff", 6), wire);
  EXPECT_EQ(wire, std::string("kepta\xff\xff\0b\xff\xff\xff\xff", 13));

  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  std::string escaped;
  TelnetFilter::Escape(all, escaped);
  EXPECT_EQ(escaped.size(), 257u);
  // What the door sends, read by a telnet peer, is what the door meant.
  TelnetFilter peer;
  EXPECT_EQ(Feed(peer, escaped).keys, all);
}

}  // namespace
