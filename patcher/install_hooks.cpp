// SPDX-License-Identifier: GPL-3.0-or-later
/* What the patcher layer gives the kernel below it: the patcher document behind an object or a
   cord, and the error subscribers that hear console errors. Installed when the library loads,
   before start-up runs. */
#include "kernel/object/hooks/console_hooks.h"
#include "kernel/object/hooks/document_hooks.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/objects/errorsubscribe_internal.h"
#include "zol_patcher.h"

namespace {

[[maybe_unused]] const bool installed = [] {
    t_document_hooks &d = document_hooks;
    d.jpatcher_is = jpatcher_is;
    d.jpatcher_get_toppatcher = jpatcher_toppatcher_of;
    d.jpatcher_getoutletsdisabled = jpatcher_getoutletsdisabled;
    d.jpatcher_setoutletsdisabled = jpatcher_setoutletsdisabled;
    d.jpatcher_post_obtrusive_error = jpatcher_post_obtrusive_error;
    d.box_patching_origin = jbox_patching_origin;

    console_hooks.error_dispatch = error_dispatch;
    return true;
}();

}  // namespace
