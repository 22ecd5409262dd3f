#pragma once
// Filters that keep their state between calls must give the same result however a stream is cut:
// in one piece, a byte at a time, and in every cut into two pieces.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

// `run` feeds the pieces, in order, to a fresh filter and returns what came out.
template <typename Run>
void ExpectSameInEveryCut(std::string_view stream, Run run) {
  const auto whole = run(std::vector<std::string_view>{stream});
  std::vector<std::string_view> bytes;
  for (size_t i = 0; i < stream.size(); ++i) bytes.push_back(stream.substr(i, 1));
  EXPECT_EQ(run(bytes), whole) << "fed a byte at a time";
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    EXPECT_EQ(run(std::vector<std::string_view>{stream.substr(0, cut), stream.substr(cut)}), whole)
        << "cut after byte " << cut;
  }
}
