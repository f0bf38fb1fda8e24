// SPDX-License-Identifier: GPL-3.0-or-later
/* A scanner for the plug-in module's tests, put in place of ZolPlugInScanner. What it does is
   chosen by the environment the test gives it:
   ZOL_SCANNER_LOG    a file to which each run appends its arguments after the program, "|"
                      between them, one line per run;
   ZOL_SCANNER_LINES  text written to the runtime's pipe as it is (lines end in "\n");
   ZOL_SCANNER_ACT    "exit:<n>" ends with code n (the default, "exit:0"), "crash" ends by a
                      signal, "wait" stays until it is killed, "failonce" exits with 1 on the
                      first run that finds no earlier run in the log and with 0 after. */
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

int connect_pipe()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime ? runtime : "/tmp/zol-" + std::to_string(getuid());
    std::string name = folder + "/__ZolPlugInScanner__";
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (name.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

int earlier_runs(const char *log)
{
    std::ifstream in(log);
    int runs = 0;
    for (std::string line; std::getline(in, line);) ++runs;
    return runs;
}

}  // namespace

int main(int argc, char **argv)
{
    const char *log = std::getenv("ZOL_SCANNER_LOG");
    const char *act = std::getenv("ZOL_SCANNER_ACT");
    std::string action = act ? act : "exit:0";
    int runs = log ? earlier_runs(log) : 0;
    if (log) {
        std::ofstream out(log, std::ios::app);
        for (int i = 1; i < argc; ++i) out << (i > 1 ? "|" : "") << argv[i];
        out << "\n";
    }
    int pipe = connect_pipe();
    if (const char *lines = std::getenv("ZOL_SCANNER_LINES"); lines && pipe >= 0) {
        size_t left = std::strlen(lines);
        while (left > 0) {
            ssize_t sent = send(pipe, lines, left, MSG_NOSIGNAL);
            if (sent <= 0) break;
            lines += sent;
            left -= static_cast<size_t>(sent);
        }
    }
    if (action == "crash") {
        signal(SIGABRT, SIG_DFL);
        std::abort();
    }
    if (action == "wait") {
        char byte;
        while (pipe >= 0 && recv(pipe, &byte, 1, 0) > 0) {
        }
        pause();
    }
    if (action == "failonce") return runs == 0 ? 1 : 0;
    if (action.rfind("exit:", 0) == 0) return std::atoi(action.c_str() + 5);
    return 0;
}
