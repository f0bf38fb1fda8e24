// SPDX-License-Identifier: GPL-3.0-or-later
/* What the application shell and its preferences give the kernel below them: the debugger's
   settings and translations, module loading by class name and module properties, the object
   defaults, packages and text preference files, and collectives. Installed when the library
   loads, before start-up runs. */
#include "app/prefs/collectives/collectives_internal.h"
#include "app/prefs/defaults/defaults_internal.h"
#include "app/prefs/collectives/collectives_object_internal.h"
#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/textprefs_internal.h"
#include "app/prefs/translation/translation_internal.h"
#include "app/shell/debugger_hooks_internal.h"
#include "app/shell/loading/loader.h"
#include "app/shell/loading/moduleprops_internal.h"
#include "app/shell/tracecommand_internal.h"
#include "kernel/files/hooks/collective_hooks.h"
#include "kernel/files/hooks/prefs_hooks.h"
#include "kernel/object/hooks/debugger_hooks.h"
#include "kernel/object/hooks/loader_hooks.h"

namespace {

void after_debugger()
{
    if (t_app_afterdebuggerhook hook = app_afterdebuggerhook()) hook();
}

[[maybe_unused]] const bool installed = [] {
    t_debugger_hooks &d = debugger_hooks;
    d.symbol_tr = symbol_tr;
    d.app_fullenvironment = app_fullenvironment;
    d.app_stoprequested = app_stoprequested;
    d.app_afterdebugger = after_debugger;
    d.tracecommand_afterpause = tracecommand_afterpause;
    d.trace_overdrive_release = trace_overdrive_release;

    loader_hooks.loader_loadclass = loader_loadclass;
    loader_hooks.module_readproperties = module_readproperties;

    t_prefs_hooks &p = prefs_hooks;
    p.defaults_store = defaults_store;
    p.defaults_addclassattr = defaults_addclassattr;
    p.packages_getpackagepath = packages_getpackagepath;
    p.textpreferences_read = textpreferences_read;

    t_collective_hooks &c = collective_hooks;
    c.xpcoll_locatefile_incontext = xpcoll_locatefile_incontext;
    c.xpcoll_locatefile = xpcoll_locatefile;
    c.xpcoll_locatefile_invol = xpcoll_locatefile_invol;
    c.xpcoll_findbyname = xpcoll_findbyname;
    c.xpcoll_findfile = xpcoll_findfile;
    c.xpcoll_volumepath = xpcoll_volumepath;
    c.xpcoll_isstandalone_for = xpcoll_isstandalone_for;
    c.xpcoll_openfile = xpcoll_openfile;
    return true;
}();

}  // namespace
