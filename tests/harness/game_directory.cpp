#include "tests/harness/game_directory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "tests/harness/random_letters.h"

namespace fs = std::filesystem;

bool MakeOlder(const std::string& path, int seconds) {
  // A whole second, as the clock's time() gives it, then `seconds` before.
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  const auto then = now - std::chrono::seconds(seconds);
  std::error_code error;
  fs::last_write_time(path, fs::file_time_type::clock::from_sys(then), error);
  return !error;
}

namespace {

// A directory of a new name "<prefix>-" and six letters or digits below the system's
// temporary directory, as mkdtemp makes one: a name already taken is drawn again.
std::string MakeTemporaryDirectory(const std::string& prefix) {
  const fs::path below = fs::temp_directory_path();
  std::error_code error;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path path = below / (prefix + "-" + RandomLetters(6));
    if (fs::create_directory(path, error)) return path.string();
    if (error) throw std::runtime_error("cannot make " + path.string() + ": " + error.message());
  }
  throw std::runtime_error("cannot make a new directory " + prefix + "-* in " + below.string());
}

}  // namespace

GameDirectory::GameDirectory(const std::string& prefix, Current current) {
  path_ = MakeTemporaryDirectory(prefix);
  if (current == kLeaveCurrent) return;
  std::error_code error;
  const fs::path previous = fs::current_path(error);
  if (!error) fs::current_path(path_, error);
  if (error) {
    // The destructor will not run: remove the directory here.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    throw std::runtime_error("cannot make " + path_ + " the current directory: " +
                             error.message());
  }
  previous_ = previous.string();
}

GameDirectory::~GameDirectory() {
  std::error_code error;
  if (!previous_.empty()) {
    fs::current_path(previous_, error);
    // Later tests would otherwise run in a directory that no longer exists.
    if (error) ADD_FAILURE() << "cannot return to " << previous_ << ": " << error.message();
  }
  fs::remove_all(path_, error);
  if (error) ADD_FAILURE() << "cannot remove " << path_ << ": " << error.message();
}

void GameDirectory::Write(const std::string& name, std::string_view bytes) const {
  const fs::path file = fs::path(path_) / name;
  std::error_code ignored;  // a failure shows when the file is opened
  fs::create_directories(file.parent_path(), ignored);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << file;
}

std::string GameDirectory::Read(const std::string& name) const {
  std::ifstream in(fs::path(path_) / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool GameDirectory::Has(const std::string& name) const {
  std::error_code ignored;
  // A path that cannot be examined counts as absent.
  return fs::exists(fs::path(path_) / name, ignored);
}
