#pragma once
// A home of its own for a test program or a benchmark: HOME, the XDG folders (configuration,
// state, data, cache) and a runtime folder, made fresh in a temporary folder and pointed to by
// the environment, so that the settings, the resume points, the recent list and the desktop's
// file-type registration of whatever runs (and of the programs it starts) never reach the
// user's own, nor another run's. The folder goes when its owner is destroyed; when the owner
// ends without that (a kill, a crash, a time limit), a small process of its own removes it:
// it waits on a pipe that only the owner holds, outside the owner's session and process tree,
// so neither a terminal's Ctrl-C nor a killer of the tree reaches it.
//
// Plain POSIX and the standard library: the test launcher uses it without Qt, and a benchmark
// makes one first thing in main(), before anything reads the environment or starts a thread
// (the janitor is forked). The environment is not put back afterwards: a home is for the whole
// run of a program.

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace od {

namespace private_home {

// Removes aName in the folder aParent and everything under it, never following a link nor
// going into another file system (a mount a test left would be removed from, not unmounted);
// a folder a test made read-only is opened up first. True when nothing is left.
inline bool RemoveAt(int aParent, const char* aName, dev_t aDevice) {
  struct stat st;
  if (fstatat(aParent, aName, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return unlinkat(aParent, aName, 0) == 0 || errno == ENOENT;
  if (st.st_dev != aDevice) return false;
  // Tried only: as root, or on a folder of one's own that is already open, it may fail harmlessly.
  [[maybe_unused]] const int opened = fchmodat(aParent, aName, S_IRWXU, 0);
  const int fd = openat(aParent, aName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return false;
  }
  // The names first, then the removals: a folder is not changed while it is read.
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.emplace_back(entry->d_name);
  bool all = true;
  for (const std::string& name : names)
    all = RemoveAt(dirfd(dir), name.c_str(), aDevice) && all;
  closedir(dir);
  return (unlinkat(aParent, aName, AT_REMOVEDIR) == 0 || errno == ENOENT) && all;
}

} // namespace private_home

// Removes the folder aPath and everything under it; true when nothing is left.
inline bool RemoveTree(const std::string& aPath) {
  struct stat st;
  if (lstat(aPath.c_str(), &st) != 0) return errno == ENOENT;
  return private_home::RemoveAt(AT_FDCWD, aPath.c_str(), st.st_dev);
}

class TPrivateHome {
public:
  // Makes the folders and sets HOME, XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_DATA_HOME,
  // XDG_CACHE_HOME and XDG_RUNTIME_DIR to them; isValid() says whether it could.
  TPrivateHome() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        (tmp && *tmp ? std::string(tmp) : std::string("/tmp")) + "/ovrimo-dezire-home-XXXXXX";
    if (!mkdtemp(pattern.data())) return;
    FRoot = pattern;
    if (!StartJanitor()) {
      RemoveTree(FRoot);
      FRoot.clear();
      return;
    }
    // The X server's key stays where it was: X clients look for it in the home when
    // XAUTHORITY does not say (a desktop started with startx), and only read it.
    const char* userHome = std::getenv("HOME");
    if (!std::getenv("XAUTHORITY") && userHome && *userHome) {
      const std::string key = std::string(userHome) + "/.Xauthority";
      if (access(key.c_str(), R_OK) == 0) setenv("XAUTHORITY", key.c_str(), 1);
    }
    const std::string home = FRoot + "/home";
    const struct {
      const char* FName;
      std::string FPath;
    } folders[] = {{"HOME", home},
                   {"XDG_CONFIG_HOME", home + "/.config"},
                   {"XDG_STATE_HOME", home + "/.local/state"},
                   {"XDG_DATA_HOME", home + "/.local/share"},
                   {"XDG_CACHE_HOME", home + "/.cache"},
                   // Owned by the user and closed to others, as the XDG rules ask of it.
                   {"XDG_RUNTIME_DIR", FRoot + "/runtime"}};
    bool made =
        mkdir(home.c_str(), S_IRWXU) == 0 && mkdir((home + "/.local").c_str(), S_IRWXU) == 0;
    for (const auto& folder : folders)
      made = made && (mkdir(folder.FPath.c_str(), S_IRWXU) == 0 || errno == EEXIST) &&
             setenv(folder.FName, folder.FPath.c_str(), 1) == 0;
    if (made)
      FValid = true;
    else
      Remove();
  }
  ~TPrivateHome() { Remove(); }
  TPrivateHome(const TPrivateHome&) = delete;
  TPrivateHome& operator=(const TPrivateHome&) = delete;

  bool isValid() const { return FValid; }
  // The temporary folder that holds the home and the runtime folder.
  const std::string& Root() const { return FRoot; }

  // Removes the folders now; true when nothing is left of them (or they are gone already). A
  // tool the run started in the background may still be writing there: a folder that fills
  // again while it is emptied is tried again, for a second at most.
  bool Remove() {
    if (FRoot.empty()) return true;
    bool removed = RemoveTree(FRoot);
    for (int i = 0; i < 20 && !removed; ++i) {
      usleep(50000);
      removed = RemoveTree(FRoot);
    }
    FRoot.clear();
    // The janitor is told that the folder is seen to; were it told nothing, it would try again.
    if (FJanitor >= 0) {
      const char done = 'd';
      while (write(FJanitor, &done, 1) < 0 && errno == EINTR) {
      }
      close(FJanitor);
      FJanitor = -1;
    }
    return removed;
  }

private:
  // The janitor: a grandchild in a session of its own (so that it is nobody's child once its
  // parent ends), deaf to the signals that end a session, that removes the folder when the pipe
  // closes without a word, which happens only when the owner has ended.
  bool StartJanitor() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    const pid_t middle = fork();
    if (middle < 0) {
      close(ends[0]);
      close(ends[1]);
      return false;
    }
    if (middle == 0) {
      setsid();
      if (fork() != 0) _exit(0);
      for (const int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE})
        std::signal(sig, SIG_IGN);
      // Holding nothing of the owner's: no terminal, no pipe a caller waits to see closed, no
      // folder kept in use.
      [[maybe_unused]] const int moved = chdir("/");
      dup2(ends[0], 0);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 1);
      dup2(null, 2);
      closefrom(3);
      char word;
      ssize_t got;
      while ((got = read(0, &word, 1)) < 0 && errno == EINTR) {
      }
      if (got == 0) {
        // Once more a little later, for what the owner's own background tools wrote after it.
        RemoveTree(FRoot);
        sleep(2);
        RemoveTree(FRoot);
      }
      _exit(0);
    }
    close(ends[0]);
    FJanitor = ends[1];
    int status;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
  }

  std::string FRoot;
  int FJanitor = -1;
  bool FValid = false;
};

} // namespace od
