#pragma once
// What the programs remember lives in globals, as their procedures were written. Each module
// gathers its mutable globals into one struct, every member with its starting value where it
// is declared, and defines that struct once, beside the code that uses it, as a ProgramState:
//
//   struct HoleFileState {
//     HoleMapRecord HoleMap;
//     std::string CourseNumber;
//   };
//   ProgramState<HoleFileState> holeFileState;
//   HoleMapRecord& HoleMap = holeFileState->HoleMap;  // a name other modules use: extern in
//                                                     // the header, a reference to the member
//
// ResetProgramState() gives every ProgramState of the program its starting value again: the
// in-process test harness starts each run with it. A member added to a struct starts afresh
// with the rest, with no list of resets to keep; a mutable global defined any other way fails
// the build's check of the libraries' writable data (tests/state/).
//
// A member that cannot simply be assigned its starting value (an object that owns something
// outside the program) gives its struct an assignment that puts it back as it should be.

class ProgramStateBase {
 public:
  ProgramStateBase(const ProgramStateBase&) = delete;
  ProgramStateBase& operator=(const ProgramStateBase&) = delete;

 protected:
  ProgramStateBase();  // joins the program's list of states
  ~ProgramStateBase() = default;

 private:
  friend void ResetProgramState();
  virtual void Reset() = 0;
  ProgramStateBase* next_;
};

template <typename State>
class ProgramState final : ProgramStateBase {
 public:
  ProgramState() = default;
  constexpr State* operator->() { return &state_; }
  constexpr State& operator*() { return state_; }

 private:
  void Reset() override { state_ = State{}; }
  State state_{};
};

// Every ProgramState back to its starting value.
void ResetProgramState();
