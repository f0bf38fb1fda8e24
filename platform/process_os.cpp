// SPDX-License-Identifier: GPL-3.0-or-later
/* Processes through /proc, pidfds and posix_spawn. Children started here are kept in a table
   until they end: their reaper thread first reads the exit status without reaping
   (WNOWAIT), records it, and only then reaps, so whoever finds the child gone also finds its
   code in the table. Ended entries are forgotten oldest first past a bound, as their ids come
   back into use. One mutex guards the table; nothing is called while holding it. */
#include "platform/process_os.h"

#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

extern char **environ;

namespace {

struct Child {
    bool ended = false;
    int32_t code = 0;
    bool signalled = false;  /* ended by a signal: code is 128 + the signal */
};

constexpr size_t ended_children_kept = 1024;

std::mutex children_lock;
std::unordered_map<int32_t, Child> children;  // guarded by children_lock
std::deque<int32_t> ended_order;              // guarded by children_lock; oldest first

int32_t exit_code_of(const siginfo_t &info)
{
    if (info.si_code == CLD_EXITED) return info.si_status;
    return 128 + info.si_status;  // ended by a signal, as shells report it
}

void record_end(int32_t pid, int32_t code, bool signalled)
{
    std::scoped_lock guard(children_lock);
    auto found = children.find(pid);
    if (found == children.end() || found->second.ended) return;
    found->second = Child{true, code, signalled};
    ended_order.push_back(pid);
    while (ended_order.size() > ended_children_kept) {
        children.erase(ended_order.front());
        ended_order.pop_front();
    }
}

void reap(int32_t pid)
{
    siginfo_t info {};
    int result = 0;
    while ((result = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT)) < 0 &&
           errno == EINTR) {
    }
    if (result == 0) record_end(pid, exit_code_of(info), info.si_code != CLD_EXITED);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// The child's end as the table knows it, else as a look without reaping shows it.
bool child_end(int32_t pid, int32_t *code, bool *signalled)
{
    for (int round = 0; round < 2; ++round) {
        {
            std::scoped_lock guard(children_lock);
            auto found = children.find(pid);
            if (found == children.end()) return false;
            if (found->second.ended) {
                *code = found->second.code;
                *signalled = found->second.signalled;
                return true;
            }
        }
        siginfo_t info {};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0) {
            if (info.si_pid == 0) return false;  // still running
            *code = exit_code_of(info);
            *signalled = info.si_code != CLD_EXITED;
            return true;
        }
        // Reaped meanwhile: the reaper recorded the code before it reaped; look again.
    }
    return false;
}

int pidfd_open_for(int32_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

// Without pidfds: the state letter of /proc/<pid>/stat, after the command's closing ')'.
bool proc_has_ended(int32_t pid)
{
    char name[64];
    std::snprintf(name, sizeof name, "/proc/%d/stat", pid);
    int fd = open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    char text[512];
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return true;
    text[n] = '\0';
    const char *end = std::strrchr(text, ')');
    if (!end || end[1] != ' ') return true;
    return end[2] == 'Z' || end[2] == 'X';
}

bool identity(const char *path, dev_t *device, ino_t *inode)
{
    struct stat info {};
    if (stat(path, &info) != 0) return false;
    *device = info.st_dev;
    *inode = info.st_ino;
    return true;
}

}  // namespace

int32_t os_process_spawn(const char *program, const std::vector<std::string> &argv,
                         int32_t *pid) noexcept
{
    if (!program || !*program || argv.empty()) return EINVAL;
    try {
        std::vector<char *> vector;
        vector.reserve(argv.size() + 1);
        // posix_spawn takes char *const[] for the C interface's sake; it writes to none.
        for (const std::string &argument : argv) vector.push_back(const_cast<char *>(argument.c_str()));
        vector.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        if (posix_spawn_file_actions_init(&actions) != 0) return ENOMEM;
        posix_spawn_file_actions_addclosefrom_np(&actions, 3);
        pid_t child = 0;
        // The table entry goes in under the lock before the child can be looked up, so a
        // caller that has its id always finds it.
        std::unique_lock guard(children_lock);
        int code = posix_spawnp(&child, program, &actions, nullptr, vector.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (code != 0) return code;
        children[child] = Child {};
        guard.unlock();
        if (pid) *pid = child;
        try {
            std::thread(reap, static_cast<int32_t>(child)).detach();
        } catch (...) {
            // No thread to spare: the child stays a zombie until this process ends.
        }
        return 0;
    } catch (...) {
        return ENOMEM;
    }
}

t_process_state os_process_state(int32_t pid) noexcept
{
    t_process_state state {false, false, 0, false};
    if (pid <= 0) return state;
    int32_t code = 0;
    bool signalled = false;
    if (child_end(pid, &code, &signalled)) {
        state.exit_known = true;
        state.exit_code = code;
        state.signalled = signalled;
        return state;
    }
    state.running = os_process_waitended(pid, 0) == 0;
    return state;
}

int32_t os_process_self() noexcept
{
    return static_cast<int32_t>(getpid());
}

int os_process_endfd(int32_t pid) noexcept
{
    if (pid <= 0) return -1;
    return pidfd_open_for(pid);
}

int os_process_waitended(int32_t pid, int timeout_ms) noexcept
{
    if (pid <= 0) return 1;
    int fd = pidfd_open_for(pid);
    if (fd < 0) {
        if (errno == ESRCH) return 1;
        if (errno != ENOSYS) return -1;
        // No pidfds: look every 10 ms.
        for (int waited = 0; !proc_has_ended(pid); waited += 10) {
            if (timeout_ms >= 0 && waited >= timeout_ms) return 0;
            usleep(10000);
        }
        return 1;
    }
    pollfd entry {fd, POLLIN, 0};
    int result = 0;
    while ((result = poll(&entry, 1, timeout_ms)) < 0 && errno == EINTR) {
    }
    close(fd);
    if (result < 0) return -1;
    return result > 0 ? 1 : 0;
}

int os_process_signal(int32_t pid, int signal) noexcept
{
    if (pid <= 0) return ESRCH;
    return kill(pid, signal) == 0 ? 0 : errno;
}

bool os_process_executable(int32_t pid, std::string *path) noexcept
{
    if (pid <= 0 || !path) return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/%d/exe", pid);
    char target[4096];
    ssize_t n = readlink(link, target, sizeof target);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof target)) return false;
    try {
        path->assign(target, static_cast<size_t>(n));
    } catch (...) {
        return false;
    }
    return true;
}

int32_t os_process_findbyfile(const char *path) noexcept
{
    dev_t device = 0;
    ino_t inode = 0;
    if (!path || !*path || !identity(path, &device, &inode)) return 0;
    DIR *folder = opendir("/proc");
    if (!folder) return 0;
    int32_t found = 0;
    while (dirent *entry = readdir(folder)) {
        const char *name = entry->d_name;
        if (*name < '1' || *name > '9') continue;
        char *end = nullptr;
        long pid = std::strtol(name, &end, 10);
        if (*end || pid <= 0 || pid > INT32_MAX) continue;
        char link[64];
        std::snprintf(link, sizeof link, "/proc/%ld/exe", pid);
        dev_t other_device = 0;
        ino_t other_inode = 0;
        if (!identity(link, &other_device, &other_inode)) continue;  // kernel thread, or not ours
        if (other_device == device && other_inode == inode) {
            found = static_cast<int32_t>(pid);
            break;
        }
    }
    closedir(folder);
    return found;
}

bool os_file_fitsarch(const char *path) noexcept
{
    if (!path) return false;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    unsigned char header[EI_NIDENT + 4] {};
    ssize_t n = read(fd, header, sizeof header);
    close(fd);
    if (n != static_cast<ssize_t>(sizeof header)) return false;
    if (std::memcmp(header, ELFMAG, SELFMAG) != 0) return false;
    const int word_class = sizeof(void *) == 8 ? ELFCLASS64 : ELFCLASS32;
    const int byte_order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    if (header[EI_CLASS] != word_class || header[EI_DATA] != byte_order) return false;
    // e_type (2 bytes) then e_machine, in the file's byte order, which is ours.
    uint16_t machine = 0;
    std::memcpy(&machine, header + EI_NIDENT + 2, sizeof machine);
#if defined(__x86_64__)
    return machine == EM_X86_64;
#elif defined(__aarch64__)
    return machine == EM_AARCH64;
#elif defined(__i386__)
    return machine == EM_386;
#elif defined(__arm__)
    return machine == EM_ARM;
#else
    return false;
#endif
}
