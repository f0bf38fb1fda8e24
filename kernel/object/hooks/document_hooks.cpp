// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher document's hooks with the plain answers of a kernel on its own: no object is a
   patcher, a patcher is its own top, nothing is marked or shown, no object is a box. The table
   is constant-initialised, so it holds these before any static initialiser runs. */
#include "kernel/object/hooks/document_hooks.h"

namespace {

int32_t no_patcher(t_object *) { return 0; }
t_object *same_patcher(t_object *patcher) { return patcher; }
void no_outletsdisabled(t_object *, int32_t) {}
t_zol_err no_obtrusive_error(t_object *, t_object *, const char *, t_object *, t_atom_long,
                             const char *, const char *, t_symbol *)
{
    return ZOL_ERR_GENERIC;
}
int32_t no_box_origin(t_object *, double *, double *) { return 0; }

}  // namespace

constinit t_document_hooks document_hooks = {
    .jpatcher_is = no_patcher,
    .jpatcher_get_toppatcher = same_patcher,
    .jpatcher_getoutletsdisabled = no_patcher,
    .jpatcher_setoutletsdisabled = no_outletsdisabled,
    .jpatcher_post_obtrusive_error = no_obtrusive_error,
    .box_patching_origin = no_box_origin,
};
