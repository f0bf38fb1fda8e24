// SPDX-License-Identifier: GPL-3.0-or-later
/* The application-version record of patcher dictionaries: the default one given to a
   dictionary that has none while it is restored, and the "modernui" query on a dictionary,
   by default the one being loaded (the value of "#PD"). Documents saved before the modern look
   answer 0, and so take the classes' older defaults. Main thread. */
#include "zol_patcher.h"

#include "kernel/object/objects/liveobject.h"
#include "zol_dictionary.h"

t_dictionary *appversion_default_new(void) noexcept
{
    t_dictionary *version = dictionary_new();
    if (!version) return nullptr;
    dictionary_appendlong(version, gensym("major"), 5);
    dictionary_appendlong(version, gensym("minor"), 0);
    dictionary_appendlong(version, gensym("revision"), 0);
    dictionary_appendsym(version, gensym("architecture"), gensym("x86"));
    return version;
}

t_atom_long jpatcher_dictionary_modernui(t_dictionary *d) noexcept
{
    static t_symbol *const restoring = gensym("#PD");
    static t_symbol *const dictionary = gensym("dictionary");
    static t_symbol *const appversion = gensym("appversion");
    static t_symbol *const modernui = gensym("modernui");
    if (!d) {
        // The bound value comes from whoever binds "#PD": only a live dictionary is read.
        t_object *loading = restoring->s_thing;
        if (!loading || !liveobject_check(loading) ||
            object_classname(loading) != dictionary)
            return 1;
        d = reinterpret_cast<t_dictionary *>(loading);
    }
    t_object *version = nullptr;
    if (dictionary_getdictionary(d, appversion, &version) != ZOL_ERR_NONE || !version) return 0;
    t_atom_long modern = 0;
    dictionary_getlong(reinterpret_cast<t_dictionary *>(version), modernui, &modern);
    return modern;
}
