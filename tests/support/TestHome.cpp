// od_test_home PROGRAM [ARGUMENT]...: runs PROGRAM in a home of its own (PrivateHome.h), made
// fresh for this run and removed when it ends, and ends as PROGRAM ended. CTest runs every test
// through it (each case of a test program is a run of its own, and so is the listing of the
// cases), so that no two tests share a settings file, a resume store, a recent list or a cache
// folder, and nothing is left from one run to the next.
//
// A termination signal is passed on to PROGRAM, and the home goes once PROGRAM and whatever it
// left running have ended: a tool started in the background (the desktop's file-type tools
// that the main window runs, say) still writes into the home after PROGRAM has gone. The
// launcher takes such processes over as their parent's parent and waits for them, at most
// kStragglersMs, then ends them. When this launcher is killed outright (CTest's time limit),
// PROGRAM is killed with it and the home's janitor removes the folder. A home that cannot be
// removed fails the run.

#include "PrivateHome.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

volatile sig_atomic_t gChild = 0;

void PassOn(int aSignal) {
  if (gChild > 0) kill(pid_t(gChild), aSignal);
}

constexpr int kPassedOn[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// How long what the program left running may go on after it: the desktop's tools take well
// under a second; anything still running then is taken for a leftover.
constexpr auto kStragglersMs = std::chrono::milliseconds(5000);

// Kills every process whose parent this launcher is.
void KillChildren() {
  DIR* proc = opendir("/proc");
  if (!proc) return;
  const pid_t self = getpid();
  while (const dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The parent is the second field after the command, which may hold spaces and brackets.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long parent = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == self)
      kill(pid_t(pid), SIGKILL);
  }
  closedir(proc);
}

// Waits for the processes the program left behind (this launcher their parent now), killing
// what is left once kStragglersMs are up.
void EndStragglers() {
  const auto deadline = std::chrono::steady_clock::now() + kStragglersMs;
  bool told = false;
  for (;;) {
    const pid_t reaped = waitpid(-1, nullptr, WNOHANG);
    if (reaped > 0 || (reaped < 0 && errno == EINTR)) continue;
    if (reaped < 0) return; // none left
    if (std::chrono::steady_clock::now() >= deadline) {
      if (!told)
        std::fprintf(stderr, "od_test_home: the run left processes running; they are ended\n");
      told = true;
      KillChildren();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: od_test_home PROGRAM [ARGUMENT]...\n");
    return 64;
  }
  od::TPrivateHome home;
  if (!home.isValid()) {
    std::perror("od_test_home: no home can be made");
    return 70;
  }
  // Only now: the home's janitor must not become one of the processes waited for.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  // Held back until the child is known, so that none is lost between the fork and the handler.
  sigset_t passed, old;
  sigemptyset(&passed);
  for (const int sig : kPassedOn)
    sigaddset(&passed, sig);
  sigprocmask(SIG_BLOCK, &passed, &old);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("od_test_home: fork");
    return 70;
  }
  if (child == 0) {
    // Ends with the launcher, should that be killed outright.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(70);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    execvp(argv[1], argv + 1);
    std::fprintf(stderr, "od_test_home: %s: %s\n", argv[1], std::strerror(errno));
    _exit(127);
  }
  gChild = child;
  struct sigaction action = {};
  action.sa_handler = PassOn;
  for (const int sig : kPassedOn)
    sigaction(sig, &action, nullptr);
  sigprocmask(SIG_SETMASK, &old, nullptr);

  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  gChild = 0;
  EndStragglers();
  const std::string root = home.Root();
  if (!home.Remove()) {
    std::fprintf(stderr, "od_test_home: the run left in %s what cannot be removed\n", root.c_str());
    return 1;
  }
  if (WIFSIGNALED(status)) {
    // Ends by the same signal, without a core of its own beside the program's.
    const int sig = WTERMSIG(status);
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::signal(sig, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    return 128 + sig;
  }
  return WEXITSTATUS(status);
}
