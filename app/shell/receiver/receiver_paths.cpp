// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's search-path messages: folders and slots from the preferences and scripts,
   the help path, and two tests a user can run from a message box ("pathtest" joins a name to
   the default path, "sendapppath" tells an object where the program lives). Main thread. */
#include "app/shell/receiver/receiver_internal.h"

#include <cstring>

#include "kernel/files/search/locatefile_internal.h"
#include "kernel/files/search/pathcache_internal.h"
#include "kernel/files/search/pathslots_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

void receiver_setsearchpath(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    // The final 1 is all that separates this message from "setsearchpath_nonrecursive", which
    // passes 0 with the same atoms.
    path_setsearchpath(ac, av, 1);
}

void receiver_setsearchpath_nonrecursive(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    path_setsearchpath(ac, av, 0);
}

void receiver_sethelppath(t_object *, t_symbol *folder) noexcept
{
    path_sethelppath(folder);
}

void receiver_setactionpath(t_object *, t_symbol *) noexcept
{
}

void receiver_pathtest(t_object *, t_symbol *name, t_atom_long) noexcept
{
    char full[ZOL_PATH_MAX];
    // A null name is joined as the empty string, so s_name is never read through a null pointer.
    int16_t result = path_topotentialname(path_getdefault(), name ? name->s_name : "", full, 1);
    // Folds every failure code into -1, so the console shows either 0 or -1.
    result = result == 0 ? 0 : -1;
    post("result is %d", result);
    // The buffer is printed only after a successful join; the vol figure is a constant 0, not a
    // looked-up value.
    if (result == 0) post("filename is %s and vol is %d", full, 0);
}

void receiver_sendapppath(t_object *, t_symbol *target) noexcept
{
    t_object *to = target ? target->s_thing : nullptr;
    // A symbol can be bound to nothing, and a bound pointer must also pass the live-object check
    // before anything is sent to it.
    if (!to || !liveobject_check(to)) return;
    char full[ZOL_PATH_MAX];
    if (path_topotentialname(path_getapppath(), "", full, 0) != 0) return;
    size_t length = std::strlen(full);
    // Without this return, an empty path would make length - 1 wrap around and index far outside
    // the buffer.
    if (length == 0) return;
    char last = full[length - 1];
    // Appending needs two free places: "/Apps/Zol" has length 9, so the slash goes to index 9 and
    // the terminator to 10. A path too long for both is sent without the slash.
    if (last != '/' && last != '\\' && last != ':' && length + 1 < sizeof full) {
        full[length] = '/';
        full[length + 1] = '\0';
    }
    // The path travels as the message name itself, with no arguments, so the target has to accept
    // an arbitrary selector.
    object_method_typed(to, gensym(full), 0, nullptr, nullptr);
}

void receiver_dumppathcache(t_object *) noexcept
{
    if (pathcache_global()) pathcache_fast_dump();
}

void receiver_useslowbutcompletesearching(t_object *, t_atom_long on) noexcept
{
    // Any nonzero number, negatives included, is passed on as 1.
    locatefile_setslowsearch(on != 0 ? 1 : 0);
}

}  // namespace

void receiver_addpathmethods(t_class *c) noexcept
{
    if (!c) return;
    // The argument types listed here must match each function's parameters after the object,
    // because as_method hides the real signature from the compiler.
    class_addmethod(c, as_method(receiver_setsearchpath), "setsearchpath", ZOL_ARG_GIMME,
                    ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(receiver_setsearchpath_nonrecursive),
                    "setsearchpath_nonrecursive", ZOL_ARG_GIMME, ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(receiver_sethelppath), "sethelppath", ZOL_ARG_DEFSYM,
                    ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(receiver_setactionpath), "setactionpath", ZOL_ARG_DEFSYM,
                    ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(receiver_pathtest), "pathtest", ZOL_ARG_DEFSYM,
                    ZOL_ARG_DEFLONG, ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(receiver_sendapppath), "sendapppath", ZOL_ARG_SYM,
                    ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(receiver_dumppathcache), "dumppathcache", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(receiver_useslowbutcompletesearching),
                    "useslowbutcompletesearching", ZOL_ARG_LONG, ZOL_ARG_NOTHING);
}
