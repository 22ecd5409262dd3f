// A stand-in for the Windows jobs, for the tests of the Windows build until platform/windows/
// is in the tree: every job in the program itself, one after another, as parallel_jobs.h
// allows where the system gives a job no process of its own.
#include "platform/parallel_jobs.h"

std::vector<std::optional<std::string>> RunParallelJobs(
    int count, const std::function<std::string(int)>& job) {
  std::vector<std::optional<std::string>> results;
  for (int index = 0; index < count; ++index) results.emplace_back(job(index));
  return results;
}
