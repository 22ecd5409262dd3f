#pragma once
// What a fuzz target asserts beyond what the sanitizers catch: a broken promise of the reader
// aborts with the condition and where it failed, which libFuzzer reports as a crash and saves
// the input for.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)

// The fuzzer's input as text.
inline std::string_view InputText(const unsigned char* data, std::size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

// True when a text holds a control byte (0-31 or 127): names and course names the readers give
// reach callers' terminals and must hold none.
inline bool HasControlBytes(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 32 || byte == 127) return true;
  }
  return false;
}

// Makes a fresh directory "/tmp/<prefix>-XXXXXX" the current one, removed with what it holds
// when the process ends: for a target whose code writes files of the game directory.
inline void WorkInFreshDirectory(const std::string& prefix) {
  static std::filesystem::path directory;
  // Below the system's temporary directory (TMPDIR), as the tests make theirs.
  std::string name = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  FUZZ_CHECK(::mkdtemp(name.data()) != nullptr);
  directory = name;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  });
  std::filesystem::current_path(directory);
}
