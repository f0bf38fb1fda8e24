// SPDX-License-Identifier: GPL-3.0-or-later
/* What the application shell and its preferences give the kernel below them: module loading by
   class name, collectives, packages, module properties, text preference files, translations and
   the debugger's settings. Installed when the library loads, before start-up runs. */
#include "app/prefs/collectives_internal.h"
#include "app/prefs/defaults_internal.h"
#include "app/prefs/collectives_object_internal.h"
#include "app/prefs/packages_internal.h"
#include "app/prefs/textprefs_internal.h"
#include "app/prefs/translation_internal.h"
#include "app/shell/debugger_hooks_internal.h"
#include "app/shell/loading/loader.h"
#include "app/shell/loading/moduleprops_internal.h"
#include "app/shell/tracecommand_internal.h"
#include "kernel/object/kernel_hooks.h"

namespace {

void after_debugger()
{
    if (t_app_afterdebuggerhook hook = app_afterdebuggerhook()) hook();
}

[[maybe_unused]] const bool installed = [] {
    t_kernel_hooks &k = kernel_hooks;
    k.loader_loadclass = loader_loadclass;
    k.symbol_tr = symbol_tr;
    k.app_fullenvironment = app_fullenvironment;
    k.app_stoprequested = app_stoprequested;
    k.app_afterdebugger = after_debugger;
    k.tracecommand_afterpause = tracecommand_afterpause;
    k.trace_overdrive_release = trace_overdrive_release;
    k.xpcoll_locatefile_incontext = xpcoll_locatefile_incontext;
    k.xpcoll_locatefile = xpcoll_locatefile;
    k.xpcoll_locatefile_invol = xpcoll_locatefile_invol;
    k.xpcoll_findbyname = xpcoll_findbyname;
    k.xpcoll_findfile = xpcoll_findfile;
    k.xpcoll_volumepath = xpcoll_volumepath;
    k.xpcoll_isstandalone_for = xpcoll_isstandalone_for;
    k.xpcoll_openfile = xpcoll_openfile;
    k.packages_getpackagepath = packages_getpackagepath;
    k.module_readproperties = module_readproperties;
    k.textpreferences_read = textpreferences_read;
    k.defaults_store = defaults_store;
    k.defaults_addclassattr = defaults_addclassattr;
    return true;
}();

}  // namespace
