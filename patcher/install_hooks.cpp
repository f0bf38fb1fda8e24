// SPDX-License-Identifier: GPL-3.0-or-later
/* What the patcher layer gives the kernel below it: the patcher document behind an object or a
   cord, and the error subscribers that hear console errors. Installed when the library loads,
   before start-up runs. */
#include "kernel/object/kernel_hooks.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/objects/errorsubscribe_internal.h"
#include "zol_patcher.h"

namespace {

[[maybe_unused]] const bool installed = [] {
    t_kernel_hooks &k = kernel_hooks;
    k.error_dispatch = error_dispatch;
    k.jpatcher_is = jpatcher_is;
    k.jpatcher_get_toppatcher = jpatcher_get_toppatcher;
    k.jpatcher_getoutletsdisabled = jpatcher_getoutletsdisabled;
    k.jpatcher_setoutletsdisabled = jpatcher_setoutletsdisabled;
    k.jpatcher_post_obtrusive_error = jpatcher_post_obtrusive_error;
    k.box_patching_origin = jbox_patching_origin;
    return true;
}();

}  // namespace
