// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel's table of upward hooks with the plain answers it gives when no upper layer is
   there: nothing subscribed, no class file, no document, no debugger, nothing open or found.
   The table is constant-initialised, so it holds these before any static initialiser runs. */
#include "kernel/object/kernel_hooks.h"

namespace {

void no_error_dispatch(t_object *, const char *) {}
t_zol_err no_loadclass(t_symbol *) { return ZOL_ERR_GENERIC; }

// Serves two entries: for jpatcher_is the 0 says the object is no patcher, for
// jpatcher_getoutletsdisabled it says the outlets are not disabled. A change made for one entry
// changes the other too.
int32_t no_patcher(t_object *) { return 0; }
// Hands its argument back instead of null, so a caller asking for the top patcher keeps the
// pointer it had: with no nesting known, each patcher is its own top.
t_object *same_patcher(t_object *patcher) { return patcher; }
void no_outletsdisabled(t_object *, int32_t) {}
void no_obtrusive_error(t_object *, t_object *, const char *, t_object *) {}

t_symbol *untranslated(t_symbol *text) { return text; }
int32_t off() { return 0; }
// Shared by four entries that take no arguments and owe no answer, so a caller can call them
// without asking first whether a debugger or trace view exists.
void nothing() {}
void no_reveal(t_object *, int32_t) {}

// Leaves name, path and type unwritten, so after a nonzero answer the caller still holds what it
// passed in. Failure is 1 in some of these lookups and -1 in others; test for nonzero, not for one
// value.
int16_t no_collective_incontext(char *, int16_t *, t_fourcc *, const t_fourcc *, int16_t)
{
    return 1;
}
int16_t no_collective_file(char *, int16_t, int16_t *, t_fourcc *, const t_fourcc *, int16_t,
                           int32_t *)
{
    return 1;
}
int16_t no_collective_entry(const char *, int16_t, const t_fourcc *, int16_t, t_extfileinfo *)
{
    return -1;
}
t_object *no_collective(t_symbol *) { return nullptr; }
int16_t no_collective_cache(t_object *, const char *, int16_t *, t_fourcc *) { return 1; }
int16_t no_collective_volume(int16_t, int16_t *, char *) { return -1; }
int16_t no_collective_open(const char *, int16_t, struct sysfile **, int16_t) { return -1; }
// Here 0 is a plain "no", unlike the collective lookups around it, where 0 would mean success.
int32_t not_standalone(const char *) { return 0; }

t_object *no_project() { return nullptr; }
int16_t no_project_file(t_object *, char *, int16_t *, uint32_t *, const uint32_t *, int16_t,
                        int32_t, int32_t)
{
    return 1;
}
// With no return value the outputs are the whole answer, so they have to be written. Either
// pointer may be null when the caller wants only one of the folders.
void no_project_folders(int16_t *projects, int16_t *devices)
{
    if (projects) *projects = 0;
    if (devices) *devices = 0;
}

int16_t no_package(const char *) { return 0; }
int32_t no_properties(const char *, int16_t, t_hashtab *) { return 0; }
int32_t no_textpreferences(const char *, int16_t, int32_t) { return -1; }
void no_singleton(const char *) {}
int32_t no_singleton_record(const char *) { return 0; }
// Answers as if the user had cancelled, so a caller needs no separate path for running without a
// user interface.
int16_t no_dialog(char *, int16_t *, t_fourcc *, const t_fourcc *, int16_t) { return 1; }
int32_t no_open_dialog(const t_fourcc *, int16_t, const char *, char *, size_t) { return 1; }
int32_t no_folder_dialog(char *, size_t) { return 1; }

juce::AudioFormat *no_rawformat() { return nullptr; }
juce::AudioFormatWriter *no_rawwriter(juce::OutputStream *, double, uint32_t, int32_t, int32_t)
{
    return nullptr;
}

t_object *no_defaults_store()
{
    return nullptr;
}

void no_defaults_attr(t_symbol *, t_object *) {}

// x and y stay unwritten here, so the caller must look at the result before reading them.
int32_t no_box_origin(t_object *, double *, double *) { return 0; }

}  // namespace

// Designated initialisers must follow the order of the struct's members, so a new hook goes at the
// same place in both. A member left out would be a null pointer, and callers that call through the
// table untested would crash.
t_kernel_hooks kernel_hooks = {
    .error_dispatch = no_error_dispatch,
    .loader_loadclass = no_loadclass,
    .jpatcher_is = no_patcher,
    .jpatcher_get_toppatcher = same_patcher,
    .jpatcher_getoutletsdisabled = no_patcher,
    .jpatcher_setoutletsdisabled = no_outletsdisabled,
    .jpatcher_post_obtrusive_error = no_obtrusive_error,
    .symbol_tr = untranslated,
    .app_fullenvironment = off,
    .app_stoprequested = off,
    .app_afterdebugger = nothing,
    .tracecommand_afterpause = nothing,
    .trace_overdrive_release = nothing,
    .object_reveal = no_reveal,
    .wiretap_freeall = nothing,
    .xpcoll_locatefile_incontext = no_collective_incontext,
    .xpcoll_locatefile = no_collective_file,
    .xpcoll_locatefile_invol = no_collective_entry,
    .xpcoll_findbyname = no_collective,
    .xpcoll_findfile = no_collective_cache,
    .xpcoll_volumepath = no_collective_volume,
    .xpcoll_isstandalone_for = not_standalone,
    .xpcoll_openfile = no_collective_open,
    .project_fromcontext = no_project,
    .project_locatefile = no_project_file,
    .projects_userfolders = no_project_folders,
    .packages_getpackagepath = no_package,
    .module_readproperties = no_properties,
    .textpreferences_read = no_textpreferences,
    .userdb_singleton_add = no_singleton,
    .userdb_singleton_exists = no_singleton_record,
    .userdb_singleton_remove = no_singleton,
    .defaults_store = no_defaults_store,
    .defaults_addclassattr = no_defaults_attr,
    .saveasdialog = no_dialog,
    .opendialog_choose = no_open_dialog,
    .folderdialog_choose = no_folder_dialog,
    .rawaudioformat_new = no_rawformat,
    .rawaudioformat_newwriter = no_rawwriter,
    .box_patching_origin = no_box_origin,
};
