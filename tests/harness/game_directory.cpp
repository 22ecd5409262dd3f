#include "tests/harness/game_directory.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

bool MakeOlder(const std::string& path, int seconds) {
  const timespec then = {::time(nullptr) - seconds, 0};
  const timespec times[2] = {then, then};
  return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

GameDirectory::GameDirectory(const std::string& prefix, Current current) {
  std::string pattern = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make " + pattern + ": " + std::strerror(errno));
  path_ = pattern;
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
  return fs::exists(fs::path(path_) / name, ignored);
}
