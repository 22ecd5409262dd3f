#include "platform/parallel_jobs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace {

// A job's child process and the read end of the pipe its string comes back through; pid -1
// when none could be started.
struct JobChild {
  pid_t pid = -1;
  int pipe = -1;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

JobChild StartJobChild(const std::function<std::string(int)>& job, int index) {
  int ends[2];
  if (pipe(ends) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    const bool sent = WriteAll(ends[1], job(index));
    _exit(sent ? 0 : 1);  // no exit chain: the parent's terminal and files stay its own
  }
  close(ends[1]);
  if (pid < 0) {
    close(ends[0]);
    return {};
  }
  return JobChild{pid, ends[0]};
}

// Everything the child sends, read before it is waited for: a child whose string fills the
// pipe waits for the reading to end.
std::optional<std::string> FinishJobChild(const JobChild& child) {
  std::string reply;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(child.pipe, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reply.append(buffer, static_cast<std::size_t>(n));
  }
  close(child.pipe);
  int status = 0;
  while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return reply;
}

}  // namespace

std::vector<std::optional<std::string>> RunParallelJobs(
    int count, const std::function<std::string(int)>& job) {
  std::vector<JobChild> children(static_cast<std::size_t>(count));
  for (int index = 0; index < count; ++index) children[index] = StartJobChild(job, index);
  std::vector<std::optional<std::string>> results;
  for (int index = 0; index < count; ++index) {
    const JobChild& child = children[index];
    results.push_back(child.pid < 0 ? job(index) : FinishJobChild(child));
  }
  return results;
}
