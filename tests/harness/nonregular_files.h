#pragma once
// Nodes that are not regular files, made in a test's own directory to stand where the programs
// expect a file: a FIFO, and a character device with /dev/null's numbers (mknod needs root:
// tests skip that case without it). FifoRescue keeps a test whose program waits on a FIFO
// from hanging, so that it fails on its time instead.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

bool MakeFifo(const std::string& path);
bool MakeNullDevice(const std::string& path);  // false when not root

// The file type and device numbers of what stands at `path` itself (links not followed); 0
// when nothing does. Equal before and after: the node was left as it was.
struct NodeIdentity {
  mode_t type = 0;
  dev_t device = 0;
  bool operator==(const NodeIdentity&) const = default;
};
NodeIdentity IdentityOf(const std::string& path);
void PrintTo(const NodeIdentity& identity, std::ostream* out);

// A node made by `make` as `node` in `directory`, and `linked` there a symbolic link onto it
// (both names relative to the directory): the node's identity, of type 0 when it cannot be
// made (mknod without root).
NodeIdentity LinkOntoNewNode(const std::string& directory, const std::string& linked,
                             bool (*make)(const std::string& path),
                             const std::string& node = "node");

// When still alive after `limit`, opens each FIFO at both ends for a moment, and again every
// 20 ms: whoever is stuck opening one gets through (a reader then sees its end; a writer may
// die of SIGPIPE, a failure all the same), and Rescued() tells the test so.
class FifoRescue {
 public:
  FifoRescue(std::vector<std::string> fifos, std::chrono::milliseconds limit);
  ~FifoRescue();
  FifoRescue(const FifoRescue&) = delete;
  FifoRescue& operator=(const FifoRescue&) = delete;
  bool Rescued() const { return rescued_; }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::atomic<bool> rescued_ = false;
  std::thread watcher_;
};
