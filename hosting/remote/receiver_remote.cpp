// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's switches of the remote-object server: "startzolserver" makes the one server
   and starts it listening (a second start does nothing; one that cannot listen is freed),
   "stopzolserver" frees it, and "debugipc" turns the remote protocol's trace lines on or off.
   Main thread. */
#include "hosting/remote/zolserver_internal.h"

#include "app/shell/receiver/receiver_handler_table.h"
#include "hosting/remote/zolremote_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_post.h"

namespace {

void receiver_startzolserver(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    cpost("zol_startzolserver\n");
    if (zolserver_instance()) return;
    t_object *server = zolserver_new();
    if (!server) return;
    // Only the first atom says where to listen: a port number, else the local socket. A server
    // that cannot listen (it said why) goes, so a later start can try again.
    if (zolserver_start(server, ac > 0 && av ? 1 : 0, ac > 0 ? av : nullptr) != ZOL_ERR_NONE)
        object_free(server);
}

void receiver_stopzolserver(t_object *) noexcept
{
    if (t_object *server = zolserver_instance()) object_free(server);
}

void receiver_debugipc(t_object *, t_atom_long on) noexcept
{
    zolremote_setdebugipc(on != 0 ? 1 : 0);
}

const receiver_handler handlers[] = {
    {"startzolserver", as_method(receiver_startzolserver)},
    {"stopzolserver", as_method(receiver_stopzolserver)},
    {"debugipc", as_method(receiver_debugipc)},
};

}  // namespace

method receiver_remote_handler(const char *name) noexcept
{
    return receiver_handler_find(handlers, name);
}
