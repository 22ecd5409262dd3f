#pragma once
// Jobs run side by side, apart from the program and from each other: for work that keeps its
// state in the program's globals (the ball engine), which two jobs could not share. Each job
// gives back one string. Where the system can, all the jobs run at once, each in a process of
// its own, and what a job changes of the globals stays its own; a job that cannot have a
// process runs in the program itself once the others are started, one after another, in the
// program's own globals.
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What job(0) ... job(count - 1) gave, in that order; nothing in a job's place when it stopped
// before its end (it crashed or was killed, or what it gave could not be passed back).
std::vector<std::optional<std::string>> RunParallelJobs(
    int count, const std::function<std::string(int)>& job);
