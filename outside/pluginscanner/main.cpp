// SPDX-License-Identifier: GPL-3.0-or-later
/* The plug-in scanner program, ZolPlugInScanner, started by the runtime as
   "ZolPlugInScanner <preferences folder> [--partial|--full|--reset]". It connects to the
   runtime's pipe "__ZolPlugInScanner__" (a socket in the user's runtime folder), walks the
   plug-in folders ($HOME/.vst and /usr/lib/vst for VST, $HOME/.vst3 and /usr/lib/vst3 for
   VST3) by file name only, never loading a plug-in, and writes one JSON object per line with
   "status", "format", "current" and "progress" (0 to 1). Its findings go to the caches
   "VST_Scanned_64.xml" and "VST3_Scanned_64.xml" in the preferences folder, each written to a
   temporary file and renamed over the old one. "--reset" removes the caches and dead files
   instead. It stands alone: it links nothing of the runtime. Exit status 0 when done, 1 on bad
   arguments, 2 when a cache cannot be written. */
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct Plugin {
    std::string name, file, manufacturer;
};

struct Kind {
    const char *format;
    const char *suffix;
    const char *home_folder;
    const char *system_folder;
    const char *cache;
    const char *dead;
};

const Kind kinds[] = {
    {"VST", ".so", "/.vst", "/usr/lib/vst", "VST_Scanned_64.xml", "VST_Dead_64.txt"},
    {"VST3", ".vst3", "/.vst3", "/usr/lib/vst3", "VST3_Scanned_64.xml", "VST3_Dead_64.txt"},
};

bool private_folder(const char *name)
{
    struct stat info {};
    if (lstat(name, &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// The runtime's pipe, as the runtime names it; -1 when nobody listens.
int connect_pipe()
{
    std::string folder;
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && private_folder(runtime))
        folder = runtime;
    else
        folder = "/tmp/zol-" + std::to_string(getuid());
    if (!private_folder(folder.c_str())) return -1;
    std::string name = folder + "/__ZolPlugInScanner__";
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (name.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string json_text(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string xml_text(const std::string &text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

void tell(int pipe, const char *status, const char *format, const std::string &current,
          double progress)
{
    if (pipe < 0) return;
    char number[32];
    std::snprintf(number, sizeof number, "%.4f", progress);
    std::string line = std::string("{\"status\":") + json_text(status) +
                       ",\"format\":" + json_text(format) + ",\"current\":" + json_text(current) +
                       ",\"progress\":" + number + "}\n";
    const char *bytes = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t sent = send(pipe, bytes, left, MSG_NOSIGNAL);
        if (sent <= 0) return;  // the runtime stopped listening: the scan goes on without it
        bytes += sent;
        left -= static_cast<size_t>(sent);
    }
}

bool ends_with(const std::string &text, const char *suffix)
{
    size_t n = std::strlen(suffix);
    return text.size() > n && text.compare(text.size() - n, n, suffix) == 0;
}

// Plug-in files below folder; a VST3 folder counts as one plug-in. Each folder once.
void walk(const std::string &folder, const Kind &kind, std::set<std::pair<dev_t, ino_t>> &seen,
          std::vector<Plugin> &found)
{
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    if (!seen.insert({info.st_dev, info.st_ino}).second) return;
    DIR *listing = opendir(folder.c_str());
    if (!listing) return;
    std::vector<std::string> names;
    while (dirent *entry = readdir(listing)) {
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    closedir(listing);
    std::sort(names.begin(), names.end());
    std::string manufacturer = folder.substr(folder.find_last_of('/') + 1);
    for (const std::string &name : names) {
        std::string full = folder + "/" + name;
        struct stat item {};
        if (stat(full.c_str(), &item) != 0) continue;
        bool plugin = ends_with(name, kind.suffix);
        if (S_ISDIR(item.st_mode) && !(plugin && std::strcmp(kind.format, "VST3") == 0)) {
            walk(full, kind, seen, found);
            continue;
        }
        if (plugin)
            found.push_back({name.substr(0, name.size() - std::strlen(kind.suffix)), full,
                             manufacturer});
    }
}

// A stable identifier from the file's name: 32-bit FNV-1a, in hexadecimal.
std::string uid_of(const std::string &file)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : file) {
        hash ^= c;
        hash *= 16777619u;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%x", hash);
    return text;
}

bool write_cache(const std::string &preferences, const Kind &kind,
                 const std::vector<Plugin> &plugins)
{
    std::string target = preferences + "/" + kind.cache;
    std::string temporary = target + ".part";
    FILE *file = std::fopen(temporary.c_str(), "w");
    if (!file) return false;
    std::fprintf(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KNOWNPLUGINS>\n");
    for (const Plugin &plugin : plugins) {
        std::fprintf(file,
                     "  <PLUGIN name=\"%s\" category=\"Effect\" file=\"%s\" format=\"%s\" "
                     "manufacturer=\"%s\" uid=\"%s\"/>\n",
                     xml_text(plugin.name).c_str(), xml_text(plugin.file).c_str(), kind.format,
                     xml_text(plugin.manufacturer).c_str(), uid_of(plugin.file).c_str());
    }
    std::fprintf(file, "</KNOWNPLUGINS>\n");
    bool written = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: ZolPlugInScanner <preferences folder> "
                             "[--partial|--full|--reset]\n");
        return 1;
    }
    std::string preferences = argv[1];
    std::string option = argc == 3 ? argv[2] : "";
    if (!option.empty() && option != "--partial" && option != "--full" && option != "--reset") {
        std::fprintf(stderr, "ZolPlugInScanner: unknown option %s\n", option.c_str());
        return 1;
    }
    int pipe = connect_pipe();
    if (option == "--reset") {
        for (const Kind &kind : kinds) {
            std::remove((preferences + "/" + kind.cache).c_str());
            std::remove((preferences + "/" + kind.dead).c_str());
        }
        tell(pipe, "finished", "", "", 1.0);
        if (pipe >= 0) close(pipe);
        return 0;
    }
    const char *home = std::getenv("HOME");
    std::vector<Plugin> found[2];
    for (int k = 0; k < 2; ++k) {
        std::set<std::pair<dev_t, ino_t>> seen;
        if (home && *home) walk(std::string(home) + kinds[k].home_folder, kinds[k], seen, found[k]);
        walk(kinds[k].system_folder, kinds[k], seen, found[k]);
    }
    size_t total = found[0].size() + found[1].size(), done = 0;
    int result = 0;
    for (int k = 0; k < 2; ++k) {
        for (const Plugin &plugin : found[k]) {
            tell(pipe, "scanning", kinds[k].format, plugin.name,
                 total ? static_cast<double>(done) / static_cast<double>(total) : 0.0);
            ++done;
        }
        if (!write_cache(preferences, kinds[k], found[k])) result = 2;
    }
    tell(pipe, "finished", "", "", 1.0);
    if (pipe >= 0) close(pipe);
    return result;
}
