// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's preferences file, zolpreferences.zolpref. The application object gets the
   start-up defaults when it is made; the early read applies only the high-resolution switch;
   the main read sets the application object's attributes from the file (keys no code defines
   are kept as attributes of their own) and keeps the file's values for
   preferences_getatomforkey; a file it cannot use is moved aside and the defaults are written
   in its place at once. From then on a watcher attached to the application object hears
   every change of a saved preference and sets one queue element, so changes made within one
   pass of the main thread share one write. Main thread; the watcher's notification may come on
   any thread and only sets the element. */
#include "app/prefs/preferences_internal.h"

#include "app/prefs/prefsfile_internal.h"
#include "app/prefs/translation/translation_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "platform/file_os.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jdisplay.h"
#include "zol_path.h"
#include "zol_sched.h"

namespace {

const char *const preferences_file = "zolpreferences.zolpref";

struct PreferencesWatcher {
    t_object ob;
    t_qelem *write; /* runs preferences_write on the main thread */
};

t_class *watcher_class = nullptr;
PreferencesWatcher *watcher = nullptr;
t_dictionary *read_file = nullptr;    // the file as read at start-up, owned
t_dictionary *read_values = nullptr;  // its "preferences" member, owned by read_file
bool highdpi = false;

void set_long(t_object *app, const char *name, t_atom_long value)
{
    object_attr_setlong(app, gensym(name), value);
}

void set_symbol(t_object *app, const char *name, const char *value)
{
    object_attr_setsym(app, gensym(name), gensym(value));
}

void set_float(t_object *app, const char *name, double value)
{
    object_attr_setfloat(app, gensym(name), value);
}

void write_task(void *) noexcept
{
    preferences_write();
}

void *watcher_notify(PreferencesWatcher *x, t_symbol *, t_symbol *message, void *,
                     void *data) noexcept
{
    if (message != gensym("attr_modified") || !data) return nullptr;
    if (object_attr_getlong(data, gensym("save")) != 0) qelem_set(x->write);
    return nullptr;
}

void *watcher_new() noexcept
{
    auto *x = static_cast<PreferencesWatcher *>(object_alloc(watcher_class));
    if (!x) return nullptr;
    x->write = qelem_new(x, as_method(write_task));
    if (t_object *app = zol_receiver()) object_attach_byptr(x, app);
    return x;
}

void watcher_free(PreferencesWatcher *x) noexcept
{
    if (t_object *app = zol_receiver()) object_detach_byptr(x, app);
    qelem_free(x->write);
}

void make_watcher()
{
    if (watcher) return;
    if (!watcher_class) {
        t_class *c = class_new("preferences_watcher", as_method(watcher_new),
                               as_method(watcher_free), sizeof(PreferencesWatcher), nullptr,
                               ZOL_ARG_CANT, 0);
        if (!c) return;
        class_addmethod(c, as_method(watcher_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        watcher_class = c;
    }
    watcher = static_cast<PreferencesWatcher *>(
        object_new(gensym("nobox"), gensym("preferences_watcher")));
}

bool file_exists(int16_t folder)
{
    char fullname[ZOL_PATH_MAX];
    return path_topathname(folder, preferences_file, fullname) == 0 &&
           os_file_kind(fullname) != OS_FILE_NONE;
}

void forget_read()
{
    object_free(read_file);
    read_file = nullptr;
    read_values = nullptr;
}

}  // namespace

void preferences_setdefaults(void) noexcept
{
    t_object *app = zol_receiver();
    if (!app) return;
    set_long(app, "export_dpi", 96);
    set_long(app, "wiggletime", 350);
    set_long(app, "wheelzoomfactor", 75);
    set_long(app, "autocompletionspace", 1);
    set_long(app, "vstscanmode", 0);
    set_symbol(app, "videoengine", "kinora");
    set_float(app, "defaultcachesize", 0.5);
    set_symbol(app, "glengine", "gl2");
    set_symbol(app, "defaultglcontext", "");
    // Names no definition gives: these reach only keys kept from the file.
    set_symbol(app, "default_fontname", "Arial");
    set_float(app, "default_fontsize", 12.0);
    set_symbol(app, "system_fontname", "Lato Regular");
    set_symbol(app, "twobytesourcemode", "Autodetect");
}

void preferences_readearly(void) noexcept
{
    translation_definepreference();
    // The main read reports what is wrong with the file; this one only looks for a switch.
    int16_t folder = 0;
    t_dictionary *top = nullptr;
    if (preferences_path("", 1, &folder) != 0 ||
        prefsfile_readquietly(preferences_file, folder, &top) != ZOL_ERR_NONE)
        return;
    t_object *values = nullptr;
    if (dictionary_getdictionary(top, gensym("preferences"), &values) == ZOL_ERR_NONE) {
        auto *d = reinterpret_cast<t_dictionary *>(values);
        t_atom_long on = 0;
        if (dictionary_hasentry(d, gensym("highdpirendering")) &&
            dictionary_getlong(d, gensym("highdpirendering"), &on) == ZOL_ERR_NONE)
            preferences_sethighdpi(on != 0);
    }
    object_free(top);
}

int32_t preferences_highdpi(void) noexcept
{
    return highdpi ? 1 : 0;
}

void preferences_sethighdpi(int32_t on) noexcept
{
    highdpi = on != 0;
    // Taken while the toolkit has not started; after that the drawing asks for a restart.
    jgraphics_set_highdpi(on != 0 ? 1 : 0);
}

void preferences_read(void) noexcept
{
    int16_t folder = 0;
    if (preferences_path("", 1, &folder) != 0) return;
    t_object *app = zol_receiver();
    if (!app) return;
    forget_read();
    const bool existed = file_exists(folder);
    if (prefs_readattributes(app, preferences_file, gensym("preferences"), folder, &read_file,
                             &read_values) != ZOL_ERR_NONE) {
        preferences_setdefaults();
        // The unreadable file is kept aside: the defaults take its place now, not at quit.
        if (existed && !file_exists(folder)) preferences_write();
    }
    prefwatchers_notify(1, folder);
    make_watcher();
}

void preferences_write(void) noexcept
{
    int16_t folder = 0;
    if (preferences_path("", 1, &folder) != 0) return;
    t_object *app = zol_receiver();
    if (!app) return;
    prefs_writeattributes(app, gensym("preferences"), preferences_file, folder, 0);
    prefwatchers_notify(2, folder);
}

void preferences_free(void) noexcept
{
    object_free(watcher);
    watcher = nullptr;
    forget_read();
}

t_zol_err preferences_getatomforkey(t_symbol *key, t_atom *value) noexcept
{
    if (!key || !value || !read_values) return ZOL_ERR_GENERIC;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(read_values, key, &count, &atoms) != ZOL_ERR_NONE || count < 1 ||
        !atoms)
        return ZOL_ERR_GENERIC;
    *value = atoms[0];
    return ZOL_ERR_NONE;
}
