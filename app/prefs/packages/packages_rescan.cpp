// SPDX-License-Identifier: GPL-3.0-or-later
/* Scanning again and telling who cares: a rescan rebuilds the registry and the search path and
   may tell the package manager (whatever is bound to "##ternwick_pman##") that packages
   changed; the packages' Extras menu finds its folders again after every rescan. Scanning can
   be suspended while the previous version's user folder is copied; the copy's end resumes it,
   runs the pending installs and scans. Once the start-up install pass has begun, scanning can
   no longer be suspended. Main thread. */
#include "app/prefs/packages/packages_internal.h"

#include "app/prefs/packages/packageinstall_internal.h"
#include "app/shell/menu_hooks.h"
#include "zol_object.h"

namespace {

bool suspended = false;

}  // namespace

void packages_notifychanged(void) noexcept
{
    t_object *manager = gensym("##ternwick_pman##")->s_thing;
    if (manager) object_method(manager, gensym("package_changed"));
}

void packages_rescan(int32_t notify) noexcept
{
    packages_scan();
    menu_hooks.extras_refreshpackages();
    if (notify) packages_notifychanged();
}

int32_t packages_suspendscan(void) noexcept
{
    if (packages_installpassbegun()) return -1;
    suspended = true;
    return 0;
}

int32_t packages_scansuspended(void) noexcept
{
    return suspended ? 1 : 0;
}

void packages_rescan_deferred(void) noexcept
{
    suspended = false;
    packages_install_pending();
    packages_scan();
    menu_hooks.extras_refreshpackages();
}
