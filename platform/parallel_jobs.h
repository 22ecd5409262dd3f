#pragma once
// Jobs run side by side, each apart from the program: for work that keeps its state in the
// program's globals (the ball engine), so that the jobs cannot share one copy of them. Each job
// gives back one string. Where the system can, every job runs at once in a process of its own,
// whatever it changes of the globals its own; a job that cannot have one runs in the program
// itself, after the others have been started, one after another and in the program's globals.
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What job(0) ... job(count - 1) gave, in that order; nothing in a job's place when it stopped
// before its end (it crashed or was killed, or what it gave could not be passed back).
std::vector<std::optional<std::string>> RunParallelJobs(
    int count, const std::function<std::string(int)>& job);
