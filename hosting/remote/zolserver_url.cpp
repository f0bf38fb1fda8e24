// SPDX-License-Identifier: GPL-3.0-or-later
/* Where this process's client calls find the peer that hosts it: the remote URL of the
   running server, or, when the command line asked for a server with "/szs <argument>" and none
   runs yet, the URL of the server that the application object's "startzolserver" then makes.
   The command line is kept as given at start-up. Main thread. */
#include <cstring>
#include <mutex>
#include <string>

#include "hosting/remote/zolserver_internal.h"
#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/atoms/thread_buffer.h"
#include "zol_binbuf.h"
#include "zol_remote.h"

namespace {

std::mutex commandline_lock;
std::string commandline;  // guarded by commandline_lock

/* The first atom after "/szs " on the command line, or false when there is none. */
bool server_argument(t_atom *argument)
{
    std::string text;
    {
        std::scoped_lock hold(commandline_lock);
        size_t at = commandline.find("/szs ");
        if (at == std::string::npos) return false;
        text = commandline.substr(at + 5);
    }
    struct Token;
    char *token = thread_buffer<Token, ZOL_READATOM_TOKEN_SIZE>();
    if (!token) return false;
    char *source = text.data();
    t_atom_long position = 0;
    return readatom(token, &source, &position, static_cast<t_atom_long>(text.size()),
                    argument) != 0;
}

}  // namespace

void zolserver_setcommandline(const char *joined) noexcept
{
    try {
        std::scoped_lock hold(commandline_lock);
        commandline = joined ? joined : "";
    } catch (...) {
        // Without memory the switch is simply not seen.
    }
}

t_symbol *zolserver_getremoteurl(void) noexcept
{
    if (t_object *server = zolserver_instance()) return zolserver_remoteurl(server);
    t_atom argument;
    try {
        if (!server_argument(&argument)) return nullptr;
    } catch (...) {
        return nullptr;
    }
    if (atom_gettype(&argument) == atomtype_obj) {
        object_free(atom_getobj(&argument));  // a long word: not an argument this takes
        return nullptr;
    }
    t_object *application = gensym("zol")->s_thing;
    if (!application || !liveobject_check(application)) return nullptr;
    object_method_typed(application, gensym("startzolserver"), 1, &argument, nullptr);
    t_object *server = zolserver_instance();
    return server ? zolserver_remoteurl(server) : nullptr;
}
