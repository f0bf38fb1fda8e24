// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's options and its ways out: "setoption" with the switches that standalone
   applications and start-up files set, the quit requests, "clean", which marks every window's
   patcher as saved so quitting asks nothing, and the relaunch. "quit" may come from any thread
   and always goes through the queue; the rest runs on the main thread. */
#include <string_view>

#include "app/shell/appoptions_internal.h"
#include "app/shell/receiver/receiver_handlers_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/system/relaunch_internal.h"
#include "app/shell/windowlist.h"
#include "kernel/files/search/locatefile_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/hooks/console_hooks.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_app.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sched.h"
#include "zol_string.h"

namespace {

// The option's name: a symbol, or the text of a string object; anything else names nothing.
t_symbol *option_name(const t_atom *a)
{
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a);
    if (atom_gettype(a) == atomtype_obj) {
        auto *x = static_cast<t_object *>(atom_getobj(a));
        if (x && !object_isnogood(x) && object_classname(x) == gensym("string")) {
            const char *text = string_getptr(reinterpret_cast<t_string *>(x));
            return gensym(text ? text : "");
        }
    }
    return gensym("");
}

// Only a number is a value; a symbol, even "5", counts as 0.
t_atom_long option_value(const t_atom *a)
{
    short type = atom_gettype(a);
    return type == atomtype_long || type == atomtype_float ? atom_getlong(a) : 0;
}

void receiver_setoption(t_object *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return;
    std::string_view name = option_name(av)->s_name;
    t_atom_long value = ac > 1 ? option_value(av + 1) : 0;
    if (name == "cantclosetoplevelpatchers") {
        appoptions_setcantclosetoplevelpatchers(static_cast<int32_t>(value));
    } else if (name == "usesearchpath") {
        if (value != 0) path_build(pathlist_searchlist(), path_getapppath(), 1);
    } else if (name == "noloadbangdisable") {
        noloadbangdisable_set(static_cast<int32_t>(value));
    } else if (name == "searchformissingfiles") {
        locatefile_setsearchformissingfiles(value != 0 ? 1 : 0);
    } else if (name == "overdrive") {
        object_attr_setlong(x, gensym("overdrive"), value);
    } else if (name == "zolwindowvisible") {
        object_attr_setlong(x, gensym("zolatstartup"), value);
        console_hooks.zolwindow_openatstartup();
    }
}

void receiver_dotryquit(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    zol_tryquit();
}

// Always through the queue, also on the main thread: a patch asking to quit finishes its own
// message first, and a worker thread never runs the quit itself.
void receiver_quit(t_object *x, t_symbol *, int16_t, t_atom *) noexcept
{
    defer_low(x, as_method(receiver_dotryquit), nullptr, 0, nullptr);
}

void receiver_quitnow(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    zol_tryquit();
}

void receiver_clean(t_object *) noexcept
{
    windowlist_markallclean();
}

void *receiver_relaunchzol(t_object *) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(zol_relaunch()));
}

const receiver_handler options_handlers[] = {
    {"setoption", as_method(receiver_setoption)},
    {"quit", as_method(receiver_quit)},
    {"quitnow", as_method(receiver_quitnow)},
    {"clean", as_method(receiver_clean)},
    {"relaunchzol", as_method(receiver_relaunchzol)},
};

}  // namespace

method receiver_options_handler(const char *name) noexcept
{
    return receiver_handler_find(options_handlers, name);
}
