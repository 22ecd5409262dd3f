// RunParallelJobs on Linux: every job at once in a child process of its own, its string back in
// its place whatever order the jobs end in and however long it is, and a job that crashes or
// fails to end properly reported as giving nothing, the others' strings standing.
#include "platform/parallel_jobs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/game_directory.h"

namespace {

constexpr int kJobs = 6;
constexpr std::size_t kLongerThanAPipe = 300'000;

int jobsRunHere = 0;  // what the jobs change of the program's globals

// Job 0 ends only when it has seen every other job start, so run one after another it would
// wait in vain; the others end in the reverse of their order. Job 3 gives nothing, which is
// not a failure, and job 2 more than the pipe holds, which its child can send only while the
// parent reads.
std::string OrderedJob(const GameDirectory& directory, int job) {
  ++jobsRunHere;
  directory.Write("started" + std::to_string(job), "");
  if (job == 0) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int other = 1; other < kJobs; ++other)
      while (!directory.Has("started" + std::to_string(other))) {
        if (std::chrono::steady_clock::now() > giveUp) return "job 0 alone";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20 * (kJobs - job)));
  if (job == 2) return std::string(kLongerThanAPipe, 'x');
  if (job == 3) return "";
  return "job " + std::to_string(job);
}

// The results as a failure shows them: the long string as its length, when it is all "x".
std::vector<std::string> Shown(const std::vector<std::optional<std::string>>& results) {
  std::vector<std::string> shown;
  for (const std::optional<std::string>& result : results) {
    if (!result)
      shown.push_back("(nothing)");
    else if (result->size() > 100 && result->find_first_not_of('x') == std::string::npos)
      shown.push_back(std::to_string(result->size()) + " x");
    else
      shown.push_back(*result);
  }
  return shown;
}

TEST(ParallelJobs, RunAtOnceApartWithEachStringInItsPlace) {
  GameDirectory directory("tevoran-jobs");
  const std::vector<std::optional<std::string>> results =
      RunParallelJobs(kJobs, [&](int job) { return OrderedJob(directory, job); });
  const std::vector<std::string> expected = {
      "job 0", "job 1", std::to_string(kLongerThanAPipe) + " x", "", "job 4", "job 5"};
  EXPECT_EQ(Shown(results), expected);
  EXPECT_EQ(jobsRunHere, 0) << "the jobs changed the program's own globals";
}

// A child that ends before its string is all sent: the job is reported as giving nothing.
[[noreturn]] void Crash() {
  const rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);  // no core file left by the test
  std::abort();
}

TEST(ParallelJobs, AJobThatStopsBeforeItsEndGivesNothingAndTheOthersStand) {
  const std::vector<std::optional<std::string>> results = RunParallelJobs(5, [](int job) {
    switch (job) {
      case 1: Crash();
      case 2: raise(SIGKILL);  // killed from outside
        break;
      case 3: _exit(1);  // ended with a failure before it gave its string
      default: break;
    }
    return "job " + std::to_string(job);
  });
  const std::vector<std::string> expected = {"job 0", "(nothing)", "(nothing)", "(nothing)",
                                             "job 4"};
  EXPECT_EQ(Shown(results), expected);
}

}  // namespace
