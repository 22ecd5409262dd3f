#pragma once
// A real terminal for end-to-end tests: a program run in a detached tmux window (80x25 unless
// asked otherwise) on a tmux server of its own (escape-time 0, so a lone Escape arrives at once;
// no status line, which would take row 25), fed tmux key names, and read back as text or as
// cells with colours. Every bell the window rings signals BellChannel().
//
// Nothing here sleeps but WaitForText, a little between its looks. A test waits for the program
// with WaitFor: the program (or the shell command around it) runs `tmux wait-for -S <channel>`,
// which finds this server through the TMUX variable tmux sets in the window. A signal given
// before anyone waits is kept until the next WaitFor on that channel, but only one: wait after
// each step.
#include <string>
#include <vector>

class AnsiScreen;
class VtScreen;

// For a program a test started in a window: the value of the environment variable `name`, ""
// when it is not set.
std::string FromEnvironment(const char* name);
// Signals the tmux channel the environment variable `name` holds, telling the test outside
// (nothing when it is not set).
void SignalChannelNamedIn(const char* name);

// Runs argv[0] (searched in PATH) and waits for it. Its standard output goes to *output when
// given; the result is its exit status, or -1 when it could not run or was killed.
int RunProgram(const std::vector<std::string>& argv, std::string* output = nullptr);

// True when a tmux program can be run here.
bool TmuxAvailable();

class TmuxSession {
 public:
  static constexpr int kWidth = 80;
  static constexpr int kHeight = 25;

  TmuxSession();
  ~TmuxSession();  // kills the server and everything in it
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts `shellCommand` (run by sh -c) in a window of width x height. The window stays after
  // the command ends (remain-on-exit), so its last picture can still be captured.
  bool Start(const std::string& shellCommand, int width = kWidth, int height = kHeight);
  // Starts `command` (run by sh -c) in `directory`, 80x25. When it ends, its exit status goes
  // as text into the file `statusFile` there and the returned channel is signalled, for
  // WaitFor. Empty when the window could not start.
  std::string StartIn(const std::string& directory, const std::string& command,
                      const std::string& statusFile);
  // Sends tmux key names ("F1", "S-F1", "Up", "Escape", "M-c", "Enter", "q", ...).
  bool SendKeys(const std::vector<std::string>& keys);
  // Sends text as it is, byte for byte.
  bool SendText(const std::string& text);
  // Blocks until `tmux wait-for -S channel` runs in the window or timeoutSeconds pass; true
  // when the signal came.
  bool WaitFor(const std::string& channel, int timeoutSeconds = 30);
  // The window's rows as UTF-8 text (capture-pane -p).
  std::vector<std::string> CaptureText();
  // Captures the window until `text` shows on `row` (1-based) or timeoutSeconds pass; true when
  // it showed. Each capture waits for a tmux client to answer; between captures a pause of 2 ms,
  // doubled each time up to 16 ms.
  bool WaitForText(int row, const std::string& text, int timeoutSeconds = 20);
  // The window with its colours as SGR sequences (capture-pane -p -e).
  std::string CaptureWithColours();
  // A tmux format expanded for the window, e.g. "#{cursor_x},#{cursor_y}".
  std::string Query(const std::string& format);
  void Kill();

  // A channel name no other test uses, for WaitFor.
  std::string NewChannel(const std::string& purpose);
  // Signalled by tmux each time it notices that the window rang the terminal's bell (bells that
  // come close together may count once).
  std::string BellChannel() const { return socket_ + "-bell"; }
  const std::string& Socket() const { return socket_; }

 private:
  std::vector<std::string> Tmux(std::vector<std::string> arguments) const;

  std::string socket_;
  std::string configPath_;
  bool running_ = false;
  int channels_ = 0;
};

// One cell of a captured window: the code page 437 byte of its glyph (-1 when the glyph is not
// in code page 437) and its colours as ANSI numbers 0-7 (-1: the terminal's default).
struct PaneCell {
  int glyph = ' ';
  int foreground = -1, background = -1;
  bool bright = false;  // 90-97, or bold
  bool blink = false;
  bool operator==(const PaneCell&) const = default;
};

struct PaneScreen {
  PaneCell cells[TmuxSession::kHeight][TmuxSession::kWidth];
};

// Reads CaptureWithColours' text into cells. Cells the capture leaves out are blank.
PaneScreen ParseCapture(const std::string& capture);

// The console model and the caller's emulated screen as a window would show them.
PaneScreen PaneFromModel(const AnsiScreen& model);
PaneScreen PaneFromVt(const VtScreen& screen);

// The screen as an eye sees it: a blank shows its background alone, so its foreground, bold
// and blink are dropped.
PaneScreen AsSeen(PaneScreen screen);

// Where `shown` differs from `expected` in the first `rows` rows: one line per differing cell
// with its column and row and both sides under their names, at most `limit` lines. Empty when
// they are the same.
std::string ComparePanes(const PaneScreen& expected, const char* expectedName,
                         const PaneScreen& shown, const char* shownName, int limit = 20,
                         int rows = TmuxSession::kHeight);

// Where the window differs from the console model: glyphs, PC colours (shown in ANSI order,
// bright as bright foreground), blink. Empty when the window shows exactly the model; else one
// line per differing cell, at most `limit` lines. Only the first `rows` rows are compared.
std::string CompareWithModel(const AnsiScreen& model, const PaneScreen& pane, int limit = 20,
                             int rows = TmuxSession::kHeight);
