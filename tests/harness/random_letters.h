#pragma once
// `count` letters or digits drawn at random, as mkstemp and mkdtemp fill their XXXXXX: for the
// names of the tests' temporary directories and of the stand-in's temporary files.
#include <cstddef>
#include <random>
#include <string>

inline std::string RandomLetters(std::size_t count) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device seed;
  std::mt19937 draw(seed());
  std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
  std::string letters;
  for (std::size_t i = 0; i < count; ++i) letters += kLetters[letter(draw)];
  return letters;
}
