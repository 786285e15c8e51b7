// The tty: raw mode, terminfo codes, signals, waiting without spinning, and the restore.
#include "terminal/terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/key_decoder.h"
#include "console/terminal_renderer.h"

namespace talvo {
namespace {

// Set by the handlers, acted on by the wait loop.
volatile std::sig_atomic_t g_endSignal = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_suspendRequested = 0;
volatile std::sig_atomic_t g_continued = 0;

// What a crash needs to put the terminal back, prepared before it can happen.
int g_terminalFd = -1;
termios g_savedModes{};
bool g_modesSaved = false;
char g_restoreBytes[256];
std::size_t g_restoreLength = 0;

void OnEndSignal(int signal) { g_endSignal = signal; }
void OnResize(int) { g_resized = 1; }
void OnSuspend(int) { g_suspendRequested = 1; }
// Also after a SIGSTOP, which cannot be caught: the shell may have changed the modes.
void OnContinue(int) {
  g_continued = 1;
  g_resized = 1;
}

// Async-signal-safe: only write, tcsetattr and raise.
void OnCrash(int signal) {
  if (g_restoreLength > 0) (void)!write(STDOUT_FILENO, g_restoreBytes, g_restoreLength);
  if (g_modesSaved) tcsetattr(g_terminalFd, TCSADRAIN, &g_savedModes);
  std::signal(signal, SIG_DFL);
  raise(signal);
}

// The one seam for writing: retries interrupted calls and short writes.
void WriteAll(int fd, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t result = write(fd, bytes.data() + written, bytes.size() - written);
    if (result > 0) {
      written += static_cast<std::size_t>(result);
    } else if (result < 0 && errno == EINTR) {
      continue;
    } else if (result < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      poll(&ready, 1, 100);
    } else {
      return;  // the terminal is gone; nothing more can be shown
    }
  }
}

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// tputs is terminfo's own output routine; this is where it writes, one byte at a time.
std::string* g_capabilityBytes = nullptr;
int CollectByte(int byte) {
  g_capabilityBytes->push_back(static_cast<char>(byte));
  return byte;
}

// A capability as the terminal must receive it: terminfo's padding ("$<5>" in vt100's
// cup) becomes the delay or the pad bytes it stands for, never text on the screen.
std::string WithPadding(const char* capability) {
  std::string bytes;
  g_capabilityBytes = &bytes;
  tputs(capability, 1, CollectByte);
  g_capabilityBytes = nullptr;
  return bytes;
}

bool IsCapability(const char* capability) { return capability != nullptr && capability != reinterpret_cast<char*>(-1); }

// The terminal's entry, or none when the terminfo database does not know the type: the
// common ECMA-48 sequences are used then, which nearly every terminal understands.
struct TerminalEntry {
  bool known = false;
  std::string type;

  // A string capability as it is stored, with its padding still in it.
  std::string Raw(const char* name, const char* fallback) const {
    if (!known) return fallback;
    char* value = tigetstr(name);
    return IsCapability(value) ? value : fallback;
  }
  std::string String(const char* name, const char* fallback) const {
    return known ? WithPadding(Raw(name, fallback).c_str()) : fallback;
  }
  std::string WithParameters(const std::string& capability, long first, long second = 0) const {
    if (capability.empty()) return {};
    char* result = tiparm(capability.c_str(), first, second);
    if (result == nullptr) return {};
    return known ? WithPadding(result) : result;
  }
  bool Flag(const char* name, bool fallback) const { return known ? tigetflag(name) > 0 : fallback; }
  bool CanPlaceTheCursor() const { return !known || IsCapability(tigetstr("cup")); }
};

TerminalEntry EntryOfTerminal() {
  TerminalEntry entry;
  int error = 0;
  entry.known = setupterm(nullptr, STDOUT_FILENO, &error) == 0;  // 0 is terminfo's OK
  const char* type = std::getenv("TERM");
  entry.type = type == nullptr ? "" : type;
  return entry;
}

TerminalCodes CodesOf(const TerminalEntry& entry) {
  const int colours = entry.known ? tigetnum("colors") : 8;
  const std::string cup = entry.Raw("cup", "\x1b[%i%p1%d;%p2%dH");
  const std::string foreground = entry.Raw("setaf", "\x1b[3%p1%dm");
  const std::string background = entry.Raw("setab", "\x1b[4%p1%dm");
  const std::string reset = entry.String("sgr0", "\x1b[m");
  const std::string bold = entry.String("bold", "\x1b[1m");
  const std::string shape = entry.Raw("Ss", "");

  TerminalCodes codes;
  codes.moveTo = [entry, cup](int row, int column) { return entry.WithParameters(cup, row - 1, column - 1); };
  // The PC's numbering of colours differs from the terminal's: PC 1 is blue, terminal 1 is red.
  codes.setColour = [=](int colour) {
    static constexpr int kTerminalColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int base = kTerminalColour[colour & 7];
    const bool bright = colour >= 8;
    std::string text = reset + entry.WithParameters(background, 0);
    if (bright && colours >= 16) return text + entry.WithParameters(foreground, base + 8);
    text += entry.WithParameters(foreground, base);
    return bright ? text + bold : text;
  };
  codes.clearScreen = entry.String("clear", "\x1b[H\x1b[2J");
  codes.hideCursor = entry.String("civis", "\x1b[?25l");
  codes.showCursor = entry.String("cnorm", "\x1b[?25h");
  codes.underlineCursor = entry.WithParameters(shape, 4);
  codes.blockCursor = entry.WithParameters(shape, 2);
  codes.resetCursorShape = shape.empty() ? std::string() : entry.String("Se", "");
  codes.resetAttributes = reset;
  codes.automaticMargins = entry.Flag("am", true);
  codes.marginsOff = entry.String("rmam", "\x1b[?7l");
  codes.marginsOn = entry.String("smam", "\x1b[?7h");
  codes.insertOn = entry.String("smir", "");
  codes.insertOff = entry.String("rmir", "");
  codes.insertCharacter = entry.String("ich1", "");
  return codes;
}

// Glyphs go out as UTF-8; a locale that is not UTF-8 is replaced rather than obeyed.
void UseUtf8Locale() {
  std::setlocale(LC_ALL, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_ALL, "C.UTF-8");
}

// What puts the terminal's attributes and cursor back as the shell expects them.
std::string RestoreBytes(const TerminalCodes& codes) {
  return codes.resetAttributes + codes.resetCursorShape + codes.showCursor;
}

// The restore is ready before anything is changed, for a crash to use as it is.
void PrepareCrashRestore(const TerminalCodes& codes) {
  const std::string restore = RestoreBytes(codes);
  g_restoreLength = std::min(restore.size(), sizeof g_restoreBytes);
  std::memcpy(g_restoreBytes, restore.data(), g_restoreLength);
  g_modesSaved = tcgetattr(g_terminalFd, &g_savedModes) == 0;
  struct sigaction crash {};
  crash.sa_handler = OnCrash;
  crash.sa_flags = SA_RESETHAND;
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP})
    sigaction(signal, &crash, nullptr);
}

// Returns the set of that one signal, for holding it back again if the process goes on.
sigset_t RaiseWithDefaultAction(int signal) {
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  return only;
}

// Every signal whose default action ends the process, but for the crashes above: each
// sets a flag, and the program restores the terminal and then ends by that signal.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM,
                              SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigaction(signal, &action, nullptr);
}

// The program's signals are held back except while it sleeps (with `waitMask`), so
// none slips in between a check of the flags and the wait.
void InstallSignalHandlers(sigset_t& waitMask) {
  std::vector<int> signals = EndingSignals();
  const std::size_t ending = signals.size();
  signals.insert(signals.end(), {SIGWINCH, SIGTSTP, SIGCONT});
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : signals) sigaddset(&held, signal);
  sigprocmask(SIG_BLOCK, &held, &waitMask);
  for (const int signal : signals) sigdelset(&waitMask, signal);
  for (std::size_t i = 0; i < ending; ++i) Handle(signals[i], OnEndSignal);
  Handle(SIGWINCH, OnResize);
  Handle(SIGTSTP, OnSuspend);
  Handle(SIGCONT, OnContinue);
}

// Keys as they are typed: no echo, no line editing, no signals from Ctrl+C, CR kept as CR.
void EnterRawMode() {
  if (!g_modesSaved) return;
  termios raw = g_savedModes;
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(g_terminalFd, TCSADRAIN, &raw);
}

}  // namespace

struct TerminalSession::State {
  explicit State(TerminalCodes terminalCodes) : codes(terminalCodes), renderer(std::move(terminalCodes)) {}

  TerminalCodes codes;
  TerminalRenderer renderer;
  KeyDecoder decoder;
  sigset_t waitMask{};  // the signal mask while asleep: the program's signals let through
  // Asked once: a terminal that has hung up no longer says it is one.
  bool inputIsTerminal = isatty(STDIN_FILENO) == 1;
  bool inputEnded = false;
  bool restored = false;
  bool bellDue = false;
  const ScreenModel* lastScreen = nullptr;
  int heightInRows = 25;
  int widthInColumns = 80;
};

std::unique_ptr<TerminalSession> TerminalSession::Open() {
  if (!isatty(STDOUT_FILENO)) {
    std::fputs("talvo: standard output must be a terminal\n", stderr);
    return nullptr;
  }
  const TerminalEntry entry = EntryOfTerminal();
  if (!entry.CanPlaceTheCursor()) {
    std::fprintf(stderr, "talvo: the terminal type \"%s\" cannot place the cursor (its terminfo entry has no cup)\n",
                 entry.type.c_str());
    return nullptr;
  }
  return std::unique_ptr<TerminalSession>(new TerminalSession(CodesOf(entry)));
}

TerminalSession::TerminalSession(TerminalCodes codes) {
  UseUtf8Locale();
  g_terminalFd = isatty(STDIN_FILENO) ? STDIN_FILENO : STDOUT_FILENO;
  state_ = std::make_unique<State>(std::move(codes));
  PrepareCrashRestore(state_->codes);
  InstallSignalHandlers(state_->waitMask);
  EnterRawMode();
  g_resized = 1;
  WriteAll(STDOUT_FILENO, state_->codes.hideCursor);
}

TerminalSession::~TerminalSession() { Restore(); }

void TerminalSession::Restore() {
  if (state_->restored) return;
  state_->restored = true;
  HandTerminalBack();
  g_restoreLength = 0;
}

void TerminalSession::HandTerminalBack() {
  std::string bytes = RestoreBytes(state_->codes);
  if (state_->lastScreen != nullptr) bytes += state_->codes.moveTo(std::min(state_->heightInRows, kScreenRows), 1);
  WriteAll(STDOUT_FILENO, bytes);
  if (g_modesSaved) tcsetattr(g_terminalFd, TCSADRAIN, &g_savedModes);
}

// Stopped from outside (kill -TSTP; in raw mode Ctrl+Z is a key): the shell gets its
// terminal as it was, and on continuing the program takes it over and repaints.
void TerminalSession::Suspend() {
  g_suspendRequested = 0;
  HandTerminalBack();
  const sigset_t only = RaiseWithDefaultAction(SIGTSTP);
  sigprocmask(SIG_BLOCK, &only, nullptr);
  Handle(SIGTSTP, OnSuspend);
  g_continued = 1;
  g_resized = 1;
}

std::string TerminalSession::PollKey() {
  State& state = *state_;
  if (g_resized != 0 && state.lastScreen != nullptr) Present(*state.lastScreen);
  if (!state.inputEnded) ReadWaitingBytes();
  state.decoder.Expire(NowMs());
  if (state.renderer.ShowingNotice()) {
    DropUnseenKeys();
    return {};
  }
  return state.decoder.TakeKey();
}

void TerminalSession::ReadWaitingBytes() {
  State& state = *state_;
  pollfd ready{STDIN_FILENO, POLLIN, 0};
  while (poll(&ready, 1, 0) > 0) {
    char bytes[512];
    const ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) {
      // A terminal's read ends only when it hangs up: that ends the program as its
      // SIGHUP would. A pipe or a file that ends is the end of input.
      if (state.inputIsTerminal && g_endSignal == 0) g_endSignal = SIGHUP;
      state.inputEnded = true;
      state.decoder.EndOfInput();
      return;
    }
    state.decoder.Feed(std::string_view(bytes, static_cast<std::size_t>(count)), NowMs());
    if (count < static_cast<ssize_t>(sizeof bytes)) return;
  }
}

// While the terminal is too small to show the screen, a key would act unseen: it rings
// the bell and is dropped instead.
void TerminalSession::DropUnseenKeys() {
  bool dropped = false;
  while (state_->decoder.HasKey()) {
    state_->decoder.TakeKey();
    dropped = true;
  }
  if (dropped) WriteAll(STDOUT_FILENO, "\a");
}

void TerminalSession::WaitForInput() {
  State& state = *state_;
  for (;;) {
    if (g_endSignal != 0) throw TerminationRequested{g_endSignal};
    if (g_suspendRequested != 0) Suspend();
    if (g_continued != 0) {
      g_continued = 0;
      EnterRawMode();
    }
    if (g_resized != 0 && state.lastScreen != nullptr) Present(*state.lastScreen);
    if (state.decoder.HasKey()) return;
    if (state.inputEnded) throw InputEnded{};
    timespec sleepLimit{};
    timespec* limit = nullptr;
    if (const auto deadline = state.decoder.Deadline()) {
      const std::int64_t waitMs = std::max<std::int64_t>(*deadline - NowMs(), 0);
      sleepLimit.tv_sec = static_cast<time_t>(waitMs / 1000);
      sleepLimit.tv_nsec = static_cast<long>(waitMs % 1000) * 1000000L;
      limit = &sleepLimit;
    }
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    const int result = ppoll(&ready, 1, limit, &state.waitMask);
    if (result > 0 || (result == 0 && limit != nullptr)) return;
  }
}

void TerminalSession::Present(const ScreenModel& screen) {
  State& state = *state_;
  state.lastScreen = &screen;
  if (g_resized != 0) {
    g_resized = 0;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      state.heightInRows = size.ws_row;
      state.widthInColumns = size.ws_col;
    }
    state.renderer.Invalidate();
  }
  std::string bytes = state.renderer.Render(screen, state.heightInRows, state.widthInColumns);
  if (state.bellDue) {
    bytes += '\a';
    state.bellDue = false;
  }
  WriteAll(STDOUT_FILENO, bytes);
}

void TerminalSession::Bell() { state_->bellDue = true; }

void TerminalSession::Finish(const ScreenModel& screen) {
  State& state = *state_;
  state.lastScreen = nullptr;
  WriteAll(STDOUT_FILENO, state.renderer.RenderFinal(screen, state.heightInRows, state.widthInColumns));
}

void EndBySignal(int signal) {
  RaiseWithDefaultAction(signal);
  _exit(128 + signal);
}

}  // namespace talvo
