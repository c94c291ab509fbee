#include "console/raw_mode_posix.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "test_pipe.h"

namespace velmorin::console {
namespace {

using namespace std::chrono_literals;

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool IsRaw(const termios& t) {
  return (t.c_lflag & (ICANON | ECHO | IEXTEN)) == 0 && (t.c_lflag & ISIG) != 0 &&
         (t.c_iflag & (IXON | ICRNL)) == 0 && t.c_cc[VMIN] == 0 && t.c_cc[VTIME] == 0;
}

// A pseudo-terminal whose settings start out unusual, so that "restored" means restored
// exactly and not to some default.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    EXPECT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    termios t = Settings();
    t.c_cc[VINTR] = 0x18;
    t.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
    t.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
    tcsetattr(slave_, TCSANOW, &t);
    original_ = Settings();
  }
  ~PseudoTerminal() {
    close(master_);
    close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int Slave() const { return slave_; }
  // Keys typed at the terminal.
  void Type(const std::string& keys) const {
    EXPECT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  termios Settings() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  const termios& Original() const { return original_; }
  // What the program wrote to the terminal so far.
  std::string Shown() const {
    std::string shown;
    pollfd entry{master_, POLLIN, 0};
    char buffer[256];
    while (poll(&entry, 1, 100) > 0) {
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) break;
      shown.append(buffer, static_cast<std::size_t>(got));
    }
    return shown;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  termios original_{};
};

TEST(RawModeGuardTest, RawWhileItLivesRestoredExactlyAfter) {
  PseudoTerminal terminal;
  {
    RawModeGuard guard(terminal.Slave(), terminal.Slave());
    ASSERT_TRUE(guard.Active());
    const termios raw = terminal.Settings();
    EXPECT_TRUE(IsRaw(raw));
    EXPECT_EQ(raw.c_oflag, terminal.Original().c_oflag) << "output processing is left alone";
    EXPECT_EQ(raw.c_cc[VINTR], 0x18) << "the break key stays the user's";
    EXPECT_FALSE(guard.TakeResumed());
  }
  EXPECT_TRUE(SameSettings(terminal.Settings(), terminal.Original()));
}

// Ctrl+C or Ctrl+\ typed between the key source's poll and its read flushes the input that the
// poll saw: the read then finds nothing and must not wait for a key that may never come.
TEST(RawModeGuardTest, AReadOfFlushedInputReturnsAtOnce) {
  testing::InterruptingSignal interrupt(SIGWINCH);
  PseudoTerminal terminal;
  RawModeGuard guard(terminal.Slave(), terminal.Slave());
  ASSERT_TRUE(guard.Active());
  terminal.Type("a");
  pollfd entry{terminal.Slave(), POLLIN, 0};
  ASSERT_EQ(poll(&entry, 1, 5000), 1);
  tcflush(terminal.Slave(), TCIFLUSH);
  std::atomic<bool> done = false;
  ssize_t got = 1;
  std::thread reader([&] {
    char byte = 0;
    got = read(terminal.Slave(), &byte, 1);
    done = true;
  });
  // A read that waits is ended by the signal, so that the test fails rather than hangs.
  for (int i = 0; !done; ++i) {
    std::this_thread::sleep_for(10ms);
    if (i >= 100) pthread_kill(reader.native_handle(), SIGWINCH);
  }
  reader.join();
  EXPECT_EQ(got, 0);
}

TEST(RawModeGuardTest, LeavesAloneWhatItDoesNotOwn) {
  testing::TestPipe pipe;
  RawModeGuard on_pipe(pipe.ReadEnd(), pipe.WriteEnd());
  EXPECT_FALSE(on_pipe.Active());

  PseudoTerminal terminal;
  {
    RawModeGuard first(terminal.Slave(), terminal.Slave());
    {
      RawModeGuard second(terminal.Slave(), terminal.Slave());
      EXPECT_FALSE(second.Active());
    }
    EXPECT_TRUE(IsRaw(terminal.Settings())) << "the second guard restored nothing";
  }
  EXPECT_TRUE(SameSettings(terminal.Settings(), terminal.Original()));
}

// Runs `child` in a child process that holds a guard on the terminal; returns the child's id.
template <typename Child>
pid_t StartGuarded(const PseudoTerminal& terminal, Child child) {
  const pid_t pid = fork();
  if (pid == 0) {
    // A process group of its own, whose parent (the test) is in another group of the session:
    // never orphaned, so the kernel carries out a stop instead of discarding it, however the
    // test itself was started (from a script without job control, its group may be orphaned).
    setpgid(0, 0);
    int code = 0;
    {
      RawModeGuard guard(terminal.Slave(), terminal.Slave());
      code = child(guard);
    }
    _exit(code);
  }
  return pid;
}

bool WaitForRaw(const PseudoTerminal& terminal) {
  for (int i = 0; i < 200 && !IsRaw(terminal.Settings()); ++i) std::this_thread::sleep_for(10ms);
  return IsRaw(terminal.Settings());
}

const std::string kLeavingRow = "\r" + std::string(79, ' ') + "\r\x1b[?25h";

// A crash, Ctrl+\ (SIGQUIT), a file too large for its limit, a stray user or real-time signal.
TEST(RawModeGuardTest, ACrashRestoresTheTerminalAndStillEndsTheProgram) {
  for (const int signal_number : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGXFSZ,
                                  SIGUSR1, SIGPWR, SIGRTMIN, SIGRTMAX}) {
    SCOPED_TRACE(strsignal(signal_number));
    PseudoTerminal terminal;
    const pid_t pid = fork();
    if (pid == 0) {
      // The default action takes over after the guard's handler (a sanitizer's would not).
      signal(signal_number, SIG_DFL);
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      RawModeGuard guard(terminal.Slave(), terminal.Slave(), kLeavingRow);
      raise(signal_number);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_TRUE(SameSettings(terminal.Settings(), terminal.Original()));
    EXPECT_EQ(terminal.Shown(), kLeavingRow) << "the row is left as at any other end";
  }
}

TEST(RawModeGuardTest, StoppedWithCtrlZTheTerminalIsRestoredAndRawAgainAfter) {
  PseudoTerminal terminal;
  const pid_t pid = StartGuarded(terminal, [&terminal](RawModeGuard& guard) {
    for (int i = 0; i < 500; ++i) {
      if (guard.TakeResumed()) return IsRaw(terminal.Settings()) ? 0 : 3;
      std::this_thread::sleep_for(10ms);
    }
    return 2;
  });
  ASSERT_TRUE(WaitForRaw(terminal));
  kill(pid, SIGTSTP);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  EXPECT_TRUE(SameSettings(terminal.Settings(), terminal.Original()));
  kill(pid, SIGCONT);
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "raw again and told of the resumption";
  EXPECT_TRUE(SameSettings(terminal.Settings(), terminal.Original()));
}

}  // namespace
}  // namespace velmorin::console
