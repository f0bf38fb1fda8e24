// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's switches, settings and queries: the refresh rate of the system queue, the
   default patcher size, console mirroring, the patcher editor's switches, the dialogs'
   switches, the build state, translation and shortcut definitions, single files on the search
   path, the reference cache and the plug-in scan's progress. Each setting lives with its
   reader; this file only writes and reports it. Flags store 1 for any nonzero integer; values
   out of range are ignored without a word. Main thread. */
#include <cstring>

#include "app/prefs/translation/translation_internal.h"
#include "app/shell/appsettings_internal.h"
#include "app/shell/receiver/receiver_handlers_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/system/shortcut_internal.h"
#include "app/shell/startup.h"
#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "kernel/files/hooks/userdb_hooks.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/sched/queue_internal.h"
#include "zol_attr.h"
#include "zol_path.h"

namespace {

constexpr int16_t least_patcher_size = 100;  // pixels; a size must be greater

// Both sizes are 16-bit: larger numbers wrap first, so 65636 is 100 and is refused.
bool patcher_size_accepted(t_atom_long n, int16_t *size)
{
    *size = static_cast<int16_t>(static_cast<uint16_t>(n));
    return *size > least_patcher_size;
}

int32_t flag(t_atom_long n)
{
    return n != 0 ? 1 : 0;
}

void receiver_refreshrate(t_object *, double rate) noexcept
{
    if (rate != 0.0) sysqelem_setinterval(1000.0 / rate);
}

void receiver_getrefreshrate(t_object *, t_symbol *target) noexcept
{
    double interval = sysqelem_getinterval();
    receiver_reply_float(target, interval == 0.0 ? 0.0 : 1000.0 / interval);
}

void receiver_enablerefresh(t_object *, t_atom_long n) noexcept
{
    appsettings_setrefreshenabled(flag(n));
}

void receiver_getenablerefresh(t_object *, t_symbol *target) noexcept
{
    receiver_reply_long(target, appsettings_getrefreshenabled());
}

void receiver_setdefaultpatcherwidth(t_object *, t_atom_long n) noexcept
{
    int16_t width = 0;
    if (patcher_size_accepted(n, &width)) appsettings_setdefaultpatcherwidth(width);
}

void receiver_getdefaultpatcherwidth(t_object *, t_symbol *target) noexcept
{
    receiver_reply_long(target, appsettings_getdefaultpatcherwidth());
}

void receiver_setdefaultpatcherheight(t_object *, t_atom_long n) noexcept
{
    int16_t height = 0;
    if (patcher_size_accepted(n, &height)) appsettings_setdefaultpatcherheight(height);
}

void receiver_getdefaultpatcherheight(t_object *, t_symbol *target) noexcept
{
    receiver_reply_long(target, appsettings_getdefaultpatcherheight());
}

void receiver_getmirrortoconsole(t_object *, t_symbol *target) noexcept
{
    receiver_reply_long(target, console_getmirror());
}

void receiver_autoboxedit(t_object *, t_atom_long n) noexcept
{
    appsettings_setautoboxedit(flag(n));
}

void receiver_getautoboxedit(t_object *, t_symbol *target) noexcept
{
    receiver_reply_long(target, appsettings_getautoboxedit());
}

void receiver_selecttextonclick(t_object *, t_atom_long n) noexcept
{
    appsettings_setselecttextonclick(flag(n));
}

void receiver_getselecttextonclick(t_object *, t_symbol *target) noexcept
{
    receiver_reply_long(target, appsettings_getselecttextonclick());
}

void receiver_getimportfontscale(t_object *, t_symbol *target) noexcept
{
    receiver_reply_float(target, 1.0);
}

void receiver_setdlgtofilepath(t_object *, t_atom_long n) noexcept
{
    dialog_setdlgtofilepath(flag(n));
}

void receiver_getsetdlgtofilepath(t_object *, t_symbol *target) noexcept
{
    receiver_reply_long(target, dialog_getdlgtofilepath());
}

// The fast path cache is always on.
void receiver_getenablepathcache(t_object *, t_symbol *target) noexcept
{
    receiver_reply_long(target, 1);
}

void receiver_dumpxpcolls(t_object *, t_atom_long n) noexcept
{
    appsettings_setdumpcollectives(flag(n));
}

void receiver_safemode(t_object *, t_atom_long n) noexcept
{
    startup_setsafemode(flag(n));
}

// The value is kept as given, not as a flag: tests tell their runs apart by it.
void receiver_testing_dialogsuppress(t_object *, t_atom_long n) noexcept
{
    dialog_setsuppressed(static_cast<int32_t>(n));
}

void receiver_setpbs(t_object *, t_symbol *state) noexcept
{
    bool development = state && std::strcmp(state->s_name, "development") == 0;
    zol_setbuildstate(gensym(development ? "development" : "production"));
}

// Code only: object_method(receiver, "getpbs") answers the state symbol.
void *receiver_getpbs(t_object *) noexcept
{
    return zol_getbuildstate();
}

// Code only: the separator of names in stored patcher states.
void *receiver_getpattr_separator(t_object *) noexcept
{
    static const char separator[] = "::";
    return const_cast<char *>(separator);
}

void receiver_settranslation(t_object *, t_symbol *name) noexcept
{
    translation_set(name);
}

void receiver_shortcut(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    shortcut_define(ac, av);
}

void receiver_addfiletosearchpath(t_object *, t_symbol *fullname) noexcept
{
    if (fullname) pathcache_addfile(fullname->s_name);
}

void receiver_removefilefromsearchpath(t_object *, t_symbol *fullname) noexcept
{
    if (fullname) pathcache_removefile(fullname->s_name);
}

void receiver_invalidaterefcache(t_object *) noexcept
{
    userdb_hooks.classinfo_provider_clear(userdb_hooks.classinfo_provider_get());
}

void receiver_userdb_purge(t_object *) noexcept
{
    userdb_hooks.userdb_purge();
}

// The plug-in path module binds its progress functions to these names when it loads; each
// is called with 0 and answers a machine word.
void *call_bound(const char *name, void *unbound) noexcept
{
    t_object *bound = gensym(name)->s_thing;
    if (!bound) return unbound;
    auto function = reinterpret_cast<void *(*)(void *)>(reinterpret_cast<void (*)(void)>(bound));
    return function(nullptr);
}

void *receiver_vstscan_getprogress(t_object *) noexcept
{
    return call_bound("##pluginpaths_vstscan_percent##", reinterpret_cast<void *>(-1));
}

void *receiver_vstscan_gettooltip(t_object *) noexcept
{
    return call_bound("##pluginpaths_vstscan_progressmsg##", nullptr);
}

const receiver_handler settings_handlers[] = {
    {"refreshrate", as_method(receiver_refreshrate)},
    {"getrefreshrate", as_method(receiver_getrefreshrate)},
    {"enablerefresh", as_method(receiver_enablerefresh)},
    {"getenablerefresh", as_method(receiver_getenablerefresh)},
    {"setdefaultpatcherwidth", as_method(receiver_setdefaultpatcherwidth)},
    {"getdefaultpatcherwidth", as_method(receiver_getdefaultpatcherwidth)},
    {"setdefaultpatcherheight", as_method(receiver_setdefaultpatcherheight)},
    {"getdefaultpatcherheight", as_method(receiver_getdefaultpatcherheight)},
    {"getmirrortoconsole", as_method(receiver_getmirrortoconsole)},
    {"autoboxedit", as_method(receiver_autoboxedit)},
    {"autoboxedit_patching", as_method(receiver_autoboxedit)},
    {"getautoboxedit", as_method(receiver_getautoboxedit)},
    {"getautoboxedit_patching", as_method(receiver_getautoboxedit)},
    {"selecttextonclick_patching", as_method(receiver_selecttextonclick)},
    {"getselecttextonclick_patching", as_method(receiver_getselecttextonclick)},
    {"getimportfontscale", as_method(receiver_getimportfontscale)},
    {"setdlgtofilepath", as_method(receiver_setdlgtofilepath)},
    {"getsetdlgtofilepath", as_method(receiver_getsetdlgtofilepath)},
    {"getenablepathcache", as_method(receiver_getenablepathcache)},
    {"dumpxpcolls", as_method(receiver_dumpxpcolls)},
    {"safemode", as_method(receiver_safemode)},
    {"testing_dialogsuppress", as_method(receiver_testing_dialogsuppress)},
    {"setpbs", as_method(receiver_setpbs)},
    {"getpbs", as_method(receiver_getpbs)},
    {"getpattr_separator", as_method(receiver_getpattr_separator)},
    {"settranslation", as_method(receiver_settranslation)},
    {"shortcut", as_method(receiver_shortcut)},
    {"addfiletosearchpath", as_method(receiver_addfiletosearchpath)},
    {"removefilefromsearchpath", as_method(receiver_removefilefromsearchpath)},
    {"invalidaterefcache", as_method(receiver_invalidaterefcache)},
    {"userdb.purge", as_method(receiver_userdb_purge)},
    {"vstscan_getprogress", as_method(receiver_vstscan_getprogress)},
    {"vstscan_gettooltip", as_method(receiver_vstscan_gettooltip)},
};

}  // namespace


method receiver_settings_handler(const char *name) noexcept
{
    return receiver_handler_find(settings_handlers, name);
}
