#include "tests/harness/nonregular_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <utility>

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

bool MakeNullDevice(const std::string& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;
}

NodeIdentity IdentityOf(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {};
  return {static_cast<mode_t>(info.st_mode & S_IFMT), info.st_rdev};
}

void PrintTo(const NodeIdentity& identity, std::ostream* out) {
  static constexpr std::pair<mode_t, const char*> kTypeNames[] = {
      {0, "nothing"},           {S_IFREG, "regular file"},
      {S_IFIFO, "FIFO"},        {S_IFCHR, "character device"},
      {S_IFBLK, "block device"}, {S_IFDIR, "directory"},
      {S_IFSOCK, "socket"},     {S_IFLNK, "symbolic link"}};
  const char* name = "other";
  for (const auto& [type, typeName] : kTypeNames)
    if (identity.type == type) name = typeName;
  *out << name;
  if (identity.type == S_IFCHR || identity.type == S_IFBLK)
    *out << " " << major(identity.device) << "," << minor(identity.device);
}

NodeIdentity LinkOntoNewNode(const std::string& directory, const std::string& linked,
                             bool (*make)(const std::string& path), const std::string& node) {
  const std::string nodePath = directory + "/" + node;
  if (!make(nodePath)) return {};
  if (::symlink(nodePath.c_str(), (directory + "/" + linked).c_str()) != 0) return {};
  return IdentityOf(nodePath);
}

FifoRescue::FifoRescue(std::vector<std::string> fifos, std::chrono::milliseconds limit)
    : watcher_([this, fifos = std::move(fifos), limit] {
        std::unique_lock lock(mutex_);
        // Again and again: a program let through may open the next FIFO, or the same one.
        for (auto wait = limit; !done_.wait_for(lock, wait, [this] { return finished_; });
             wait = std::chrono::milliseconds(20)) {
          rescued_ = true;
          // Open read-write, a FIFO counts as both ends on Linux and the open never waits;
          // closing it at once gives a reader that got through its end of file.
          for (const std::string& fifo : fifos) {
            const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
          }
        }
      }) {}

FifoRescue::~FifoRescue() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  done_.notify_one();
  watcher_.join();
}
