// SPDX-License-Identifier: GPL-3.0-or-later
/* The system's own descriptions: uname for the kernel, the os-release file for the
   distribution (shell-style KEY=value lines, the value possibly quoted), sysconf for memory,
   and /proc/self/cmdline (NUL-separated) for the argument vector. */
#include "platform/sysinfo_os.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

std::string os_kernelrelease()
{
    struct utsname names {};
    if (uname(&names) != 0) return {};
    return names.release;
}

namespace {

// Drops one pair of matching outer quotes and the backslashes that escape characters in them.
std::string unquoted(const std::string &value)
{
    if (value.size() < 2) return value;
    char quote = value.front();
    if ((quote != '"' && quote != '\'') || value.back() != quote) return value;
    std::string out;
    for (size_t i = 1; i + 1 < value.size(); ++i) {
        if (quote == '"' && value[i] == '\\' && i + 2 < value.size()) ++i;
        out += value[i];
    }
    return out;
}

std::string prettyname_in(const char *path)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        static const std::string key = "PRETTY_NAME=";
        if (line.compare(0, key.size(), key) == 0) return unquoted(line.substr(key.size()));
    }
    return {};
}

}  // namespace

std::string os_distributionname(const char *path)
{
    try {
        if (path) return prettyname_in(path);
        std::string name = prettyname_in("/etc/os-release");
        return name.empty() ? prettyname_in("/usr/lib/os-release") : name;
    } catch (...) {
        return {};
    }
}

uint64_t os_physicalmemory()
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || size <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(size);
}

std::vector<std::string> os_process_arguments()
{
    std::vector<std::string> arguments;
    try {
        std::ifstream file("/proc/self/cmdline", std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\0', start);
            if (end == std::string::npos) end = all.size();
            arguments.emplace_back(all, start, end - start);
            start = end + 1;
        }
    } catch (...) {
        arguments.clear();
    }
    return arguments;
}

int os_wordbits()
{
    return static_cast<int>(sizeof(void *) * 8);
}
