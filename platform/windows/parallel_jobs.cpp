#include "platform/parallel_jobs.h"

// Windows has no fork(): a child process would start the program afresh, without the job's
// closure or the program's state that it reads. The jobs run in the program itself, one after
// another, as parallel_jobs.h allows for a job that cannot have a process; each job sets up
// the globals it works in (the course check loads its hole), so the results are the same.
std::vector<std::optional<std::string>> RunParallelJobs(
    int count, const std::function<std::string(int)>& job) {
  std::vector<std::optional<std::string>> results;
  for (int index = 0; index < count; ++index) results.push_back(job(index));
  return results;
}
