// SPDX-License-Identifier: GPL-3.0-or-later
/* Shared by the listening connections: where a pipe's socket lives, and how an accepted
   connection reaches the server. Pipe names come from callers and peers, so they are checked
   to be plain file names before they become part of a path: no name can point outside the
   user's runtime folder. A serving thread owns nothing but its small start record; the
   connection belongs to the server from the moment "handleconnection" is sent. Serving threads
   are capped, so a flood of idle peers cannot take the process's threads and memory; each
   served peer keeps its idle limit. */
#include "hosting/connections/connection_listen.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "hosting/remote/zolremote_internal.h"
#include "platform/localsocket_os.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

struct Handoff {
    t_object *server;
    t_object *connection;
};

// Peers served at once on threads of their own, over every listener; past the most, a peer is
// closed at once. Counters: relaxed is enough. The refusal is posted once until the count has
// dropped below the most again, so a flood of peers makes one console line, not one each.
std::atomic<int32_t> serving{0};
std::atomic<int32_t> serving_max{connection_serving_default};
std::atomic<bool> refusal_posted{false};
std::atomic<int32_t> reply_wait{connection_replywait_default_ms};
std::atomic<int32_t> idle_limit{connection_idle_ms};

void *serve_main(void *argument) noexcept
{
    auto *handoff = static_cast<Handoff *>(argument);
    object_method(handoff->server, gensym("handleconnection"), handoff->connection);
    sysmem_freeptr(handoff);
    if (serving.fetch_sub(1, std::memory_order_relaxed) <=
        serving_max.load(std::memory_order_relaxed))
        refusal_posted.store(false, std::memory_order_relaxed);
    return nullptr;
}

// Takes a place for one more serving thread; false, after closing the connection and saying
// so once, when all are taken.
bool take_place(t_object *connection)
{
    int32_t most = serving_max.load(std::memory_order_relaxed);
    if (serving.fetch_add(1, std::memory_order_relaxed) < most) return true;
    serving.fetch_sub(1, std::memory_order_relaxed);
    if (!refusal_posted.exchange(true, std::memory_order_relaxed))
        error("remote connections: %d are served already; further peers are refused", most);
    object_free(connection);  // closed: the peer learns at once
    return false;
}

}  // namespace

int32_t connection_servingcount(void) noexcept
{
    return serving.load(std::memory_order_relaxed);
}

void connection_setservingmax(int32_t most) noexcept
{
    serving_max.store(most > 0 ? most : connection_serving_default, std::memory_order_relaxed);
    refusal_posted.store(false, std::memory_order_relaxed);
}

int32_t connection_replywait(void) noexcept
{
    return reply_wait.load(std::memory_order_relaxed);
}

void connection_setreplywait(int32_t ms) noexcept
{
    reply_wait.store(ms > 0 ? ms : connection_replywait_default_ms, std::memory_order_relaxed);
}

int32_t connection_idlelimit(void) noexcept
{
    return idle_limit.load(std::memory_order_relaxed);
}

void connection_setidlelimit(int32_t ms) noexcept
{
    idle_limit.store(ms > 0 ? ms : connection_idle_ms, std::memory_order_relaxed);
}

int32_t connection_socketname(const char *prefix, const char *name, char *out,
                              size_t size) noexcept
{
    if (!prefix || !name || !out || size == 0) return -1;
    char file[512];
    int written = std::snprintf(file, sizeof file, "%s%s", prefix, name);
    if (written <= 0 || static_cast<size_t>(written) >= sizeof file) return -1;
    if (std::strchr(file, '/') || std::strcmp(file, ".") == 0 || std::strcmp(file, "..") == 0)
        return -1;
    char folder[256];
    if (os_runtimefolder(folder, sizeof folder) != 0) return -1;
    written = std::snprintf(out, size, "%s/%s", folder, file);
    return written > 0 && static_cast<size_t>(written) < size ? 0 : -1;
}

void connection_handoff(t_object *server, t_object *connection, bool immediate,
                        bool tcp_traces) noexcept
{
    if (!connection) return;
    if (!server) {
        object_free(connection);
        return;
    }
    if (immediate) {
        if (tcp_traces) zolremote_trace("tcpconnection_listenthread: calling handleconnection\n");
        object_method(server, gensym("handleconnection"), connection);
        return;
    }
    if (!take_place(connection)) return;
    if (tcp_traces) zolremote_trace("tcpconnection_listenthread: calling systhread_create\n");
    auto *handoff = reinterpret_cast<Handoff *>(sysmem_newptr(sizeof(Handoff)));
    t_systhread thread = 0;
    t_zol_err err = ZOL_ERR_OUT_OF_MEMORY;
    if (handoff) {
        *handoff = Handoff{server, connection};
        err = systhread_create(serve_main, handoff, 0, 0, 0, &thread);
    }
    if (err != ZOL_ERR_NONE) {
        if (tcp_traces) {
            zolremote_trace("tcpconnection_listenthread: systhread_create returned error %x\n",
                            static_cast<unsigned>(err));
        }
        sysmem_freeptr(handoff);
        serving.fetch_sub(1, std::memory_order_relaxed);
        object_free(connection);  // nobody else holds it; closing tells the waiting client
        return;
    }
    systhread_detach(thread);
}
