// SPDX-License-Identifier: GPL-3.0-or-later
/* A second windowed launch hands its command line to the running instance of the same
   program, user, display and home folder, and only to that one: the running instance listens
   on a Unix socket of its own in the user's private runtime folder, named for the rest.
   A message is a 32-bit length and that many bytes of UTF-8; longer messages and silent peers
   are dropped, and only processes of the same user are heard (the folder and the peer's
   credentials both say so). The listener thread only reads: what it gets goes to the
   receive function, which hands it to the main thread. */
#include "app/shell/system/instancelink_internal.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <thread>
#include <unistd.h>

#include "app/shell/application.h"
#include "platform/localsocket_os.h"
#include "zol_path.h"

struct instancelink {
    std::string name;
    int32_t listener;
    t_instancelink_receive receive;
    void *context;
    int32_t idle_ms;
    std::atomic<bool> stopping;  // set by close; the thread reads it between waits
    std::thread thread;
};

namespace {

constexpr int32_t accept_wait_ms = 100;  // how soon the thread sees a close

// FNV-1a over each text and the byte after it: short, stable names.
uint64_t name_hash(std::initializer_list<const char *> texts)
{
    uint64_t hash = 14695981039346656037ull;
    for (const char *text : texts) {
        for (const char *c = text ? text : ""; *c; ++c) {
            hash ^= static_cast<unsigned char>(*c);
            hash *= 1099511628211ull;
        }
        hash ^= 0x1f;  // a separator, so "ab" then "c" differs from "a" then "bc"
        hash *= 1099511628211ull;
    }
    return hash;
}

void serve_one(instancelink *link, int32_t peer)
{
    uint32_t length = 0;
    if (os_socket_readall(peer, &length, sizeof length) != 0 || length > INSTANCELINK_TEXT_MAX)
        return;
    std::string text(length, '\0');
    if (os_socket_readall(peer, text.data(), length) != 0) return;
    if (std::memchr(text.data(), '\0', length)) return;  // not a command line
    char taken = 1;
    os_socket_writeall(peer, &taken, 1);
    link->receive(link->context, text.c_str());
}

void listen_loop(instancelink *link)
{
    while (!link->stopping.load(std::memory_order_acquire)) {
        int32_t peer = os_localsocket_accept(link->listener, accept_wait_ms, link->idle_ms);
        if (peer < 0) continue;
        try {
            serve_one(link, peer);
        } catch (...) {
            // Out of memory for one message: that launch's files are not opened.
        }
        os_socket_close(peer);
    }
}

bool is_file_argument(const std::string &argument)
{
    return !argument.empty() && argument[0] != '-' && argument[0] != '/' &&
           argument != "/szs" && argument.rfind("qdr_", 0) != 0;
}

}  // namespace

int32_t instancelink_name(char *out, size_t size) noexcept
{
    char folder[ZOL_PATH_MAX];
    if (!out || os_runtimefolder(folder, sizeof folder) != 0) return -1;
    // One running copy per executable, home folder and display: a launch with another
    // ZOL_HOME or on another display runs on its own.
    const uint64_t hash = name_hash({main_get_appfilename(), std::getenv("ZOL_HOME"),
                                     std::getenv("DISPLAY")});
    int written = std::snprintf(out, size, "%s/zol-%016llx.sock", folder,
                                static_cast<unsigned long long>(hash));
    return written > 0 && static_cast<size_t>(written) < size ? 0 : -1;
}

int32_t instancelink_send(const char *name, const char *text) noexcept
{
    if (!name || !text) return -1;
    size_t length = std::strlen(text);
    if (length > INSTANCELINK_TEXT_MAX) return -1;
    int32_t socket = os_localsocket_connect(name, INSTANCELINK_IDLE_MS);
    if (socket < 0) return -1;
    auto header = static_cast<uint32_t>(length);
    char taken = 0;
    bool ok = os_socket_writeall(socket, &header, sizeof header) == 0 &&
              os_socket_writeall(socket, text, length) == 0 &&
              os_socket_readall(socket, &taken, 1) == 0 && taken == 1;
    os_socket_close(socket);
    return ok ? 0 : -1;
}

t_instancelink *instancelink_listen(const char *name, t_instancelink_receive receive,
                                    void *context, int32_t idle_ms) noexcept
{
    if (!name || !receive) return nullptr;
    int32_t listener = os_localsocket_listen(name);
    if (listener < 0) return nullptr;
    try {
        auto *link = new instancelink{name, listener, receive, context,
                                      idle_ms > 0 ? idle_ms : INSTANCELINK_IDLE_MS, {false}, {}};
        try {
            link->thread = std::thread(listen_loop, link);
        } catch (...) {
            os_localsocket_unlisten(listener, name);
            delete link;
            return nullptr;
        }
        return link;
    } catch (...) {
        os_localsocket_unlisten(listener, name);
        return nullptr;
    }
}

void instancelink_close(t_instancelink *link) noexcept
{
    if (!link) return;
    link->stopping.store(true, std::memory_order_release);
    if (link->thread.joinable()) link->thread.join();
    os_localsocket_unlisten(link->listener, link->name.c_str());
    delete link;
}

std::string instancelink_commandline(const std::vector<std::string> &arguments)
{
    std::string folder;
    char here[ZOL_PATH_MAX];
    if (getcwd(here, sizeof here)) folder = here;
    std::string line;
    for (const std::string &argument : arguments) {
        std::string item = argument;
        if (is_file_argument(argument) && !folder.empty()) item = folder + "/" + argument;
        if (!line.empty()) line += ' ';
        if (item.find_first_of(" \t\r\n") != std::string::npos) line += '"' + item + '"';
        else line += item;
    }
    return line;
}
