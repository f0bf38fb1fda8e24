// SPDX-License-Identifier: GPL-3.0-or-later
/* Shared by the listening connections: where a pipe's socket lives, and how an accepted
   connection reaches the server. Pipe names come from callers and peers, so they are checked
   to be plain file names before they become part of a path: no name can point outside the
   user's runtime folder. A serving thread owns nothing but its small start record; the
   connection belongs to the server from the moment "handleconnection" is sent. */
#include "hosting/connections/connection_listen.h"

#include <cstdio>
#include <cstring>

#include "hosting/remote/zolremote_internal.h"
#include "platform/localsocket_os.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

struct Handoff {
    t_object *server;
    t_object *connection;
};

void *serve_main(void *argument) noexcept
{
    auto *handoff = static_cast<Handoff *>(argument);
    object_method(handoff->server, gensym("handleconnection"), handoff->connection);
    sysmem_freeptr(handoff);
    return nullptr;
}

}  // namespace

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
        object_free(connection);  // nobody else holds it; closing tells the waiting client
        return;
    }
    systhread_detach(thread);
}
