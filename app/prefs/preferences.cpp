// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's preferences. They start from the defaults below, take what the
   preferences file holds (keys no code knows yet are kept, so preferences of modules not
   loaded in this run survive a save), and go back to the file at quit only when a value
   changed: a run that changes nothing leaves the file alone. */
#include "app/prefs/preferences_internal.h"

#include "app/prefs/prefsfile_internal.h"

namespace {

const char *const preferences_file = "zolpreferences.zolpref";
const char *const never_applied[] = {"fallback_fontname", "objectpalette_bgcolor",
                                     "setmixerasyncmode", "politeautocompletion", nullptr};

t_prefstore *store = nullptr;
bool highdpi = false;

void set_long(const char *key, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    prefstore_setdefault(store, gensym(key), 1, &a);
}

void set_float(const char *key, double value)
{
    t_atom a;
    atom_setfloat(&a, value);
    prefstore_setdefault(store, gensym(key), 1, &a);
}

void set_symbol(const char *key, const char *value)
{
    t_atom a;
    atom_setsym(&a, gensym(value));
    prefstore_setdefault(store, gensym(key), 1, &a);
}

}  // namespace

void preferences_setdefaults(void) noexcept
{
    if (!store) store = prefstore_new(preferences_file, "preferences");
    if (!store) return;
    set_long("export_dpi", 96);
    set_long("wiggletime", 350);
    set_long("wheelzoomfactor", 75);
    set_long("autocompletionspace", 1);
    set_long("vstscanmode", 0);
    set_symbol("videoengine", "kinora");
    set_float("defaultcachesize", 0.5);
    set_symbol("glengine", "gl2");
    set_symbol("defaultglcontext", "");
}

void preferences_readearly(void) noexcept
{
    t_dictionary *top = nullptr;
    if (preferences_readdictionary(preferences_file, &top) != ZOL_ERR_NONE) return;
    t_object *values = nullptr;
    t_atom_long on = 0;
    if (dictionary_getdictionary(top, gensym("preferences"), &values) == ZOL_ERR_NONE &&
        dictionary_getlong(reinterpret_cast<t_dictionary *>(values), gensym("highdpirendering"),
                           &on) == ZOL_ERR_NONE)
        highdpi = on != 0;
    object_free(top);
}

int32_t preferences_highdpi(void) noexcept
{
    return highdpi ? 1 : 0;
}

void preferences_read(void) noexcept
{
    if (!store) preferences_setdefaults();
    if (prefstore_read(store, never_applied) != ZOL_ERR_NONE) preferences_setdefaults();
}

void preferences_write(void) noexcept
{
    prefstore_write(store, 0);
}

void preferences_free(void) noexcept
{
    prefstore_free(store);
    store = nullptr;
}

t_zol_err preferences_getatomforkey(t_symbol *key, t_atom *value) noexcept
{
    return prefstore_get(store, key, value);
}

t_zol_err preferences_setatoms(t_symbol *key, int32_t count, const t_atom *atoms) noexcept
{
    if (!store) preferences_setdefaults();
    return prefstore_set(store, key, count, atoms);
}
