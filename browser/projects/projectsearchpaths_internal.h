// SPDX-License-Identifier: GPL-3.0-or-later
/* A project's own search path: an ordered list of folder slots, the project folder's slot
   always first while the project has a folder, and a fast path cache over the folders of the
   enabled slots through which the project finds files by name. One folder never has two
   slots. The slots are edited and the cache rebuilt on the main thread; look-ups may come
   from any thread (browser/projects/projectcontext_internal.h), so the cache is only reached
   through project_cachelookup, inside a ProjectLookup (below). */
#pragma once

#include "browser/projects/project_internal.h"
#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct pathslot {
    t_project *owner;
    t_symbol *pathname;         /* the folder as entered; "<none>" when the slot has none */
    int16_t path;               /* the folder, 0 when the name does not resolve */
    char recursive;             /* its subfolders count too */
    char enabled;               /* takes part in look-ups */
    char projectfolder;         /* the project folder's own slot */
    char includeincollective;   /* goes into collectives built from the project */
    t_symbol *label;            /* the empty symbol when none */
    t_dictionary *kept;         /* the entry read for a folder that does not resolve; owned */
} t_pathslot;

/* Adds a slot for path (a full folder name; null, empty or "<none>" makes a placeholder) at
   index (negative: the end); a folder that has a slot already moves it. kept (may be null) is
   copied into a slot whose folder does not resolve, which then stays to be tried again at
   every rebuild; without it such a path makes no slot. The list index of the slot, or -1. */
ZOL_INTERNAL long project_addsearchpath(t_project *x, t_symbol *path, long recursive,
                                        long index, long enabled, long includeincollective,
                                        t_symbol *label, t_dictionary *kept) ZOL_NOEXCEPT;
/* Puts the project folder's slot first again (recursive, enabled, never in the collective). */
ZOL_INTERNAL void project_addfolderslot(t_project *x) ZOL_NOEXCEPT;
/* Builds the cache again from the slots. */
ZOL_INTERNAL void project_rebuildsearchpath(t_project *x) ZOL_NOEXCEPT;
/* Frees the cache. */
ZOL_INTERNAL void project_freesearchpath(t_project *x) ZOL_NOEXCEPT;
/* Frees the cache, every slot and the list (the project's free). */
ZOL_INTERNAL void project_freesearchpaths(t_project *x) ZOL_NOEXCEPT;
/* Makes the empty slot list and lets look-ups enter the project (the project's constructor). */
ZOL_INTERNAL void project_initsearchpaths(t_project *x) ZOL_NOEXCEPT;
/* The first step of the project's free: no look-up enters it any more, and the ones inside
   have ended when it returns. */
ZOL_INTERNAL void project_endlookups(t_project *x) ZOL_NOEXCEPT;
/* True while look-ups may enter x; asked inside a ProjectLookup, it never reads x. */
ZOL_INTERNAL int32_t project_canlookup(const t_project *x) ZOL_NOEXCEPT;
/* Declares the slot messages, "getsearchpath" and the "projectsearchpaths" command. */
ZOL_INTERNAL void project_declaresearchpathmethods(void) ZOL_NOEXCEPT;
/* Finds name (ZOL_PATH_MAX bytes, rewritten to the name on disk) through the project's cache:
   0 with *path (and *type when given), else -1. Any thread, inside a ProjectLookup. */
ZOL_INTERNAL int16_t project_cachelookup(t_project *x, char *name, int16_t *path,
                                         t_fourcc *type) ZOL_NOEXCEPT;
/* The slot at a list index, or null. */
ZOL_INTERNAL t_pathslot *project_getslot(t_project *x, long index) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

#ifdef __cplusplus
/* Look-ups on any thread hold the project lock shared for their whole length, so a project,
   its slots and its cache are not freed or swapped meanwhile; a look-up inside a look-up on
   the same thread takes it no second time. The main thread holds it alone only to swap or
   free, never while it calls out (a look-up would wait on itself). */
class ZOL_INTERNAL ProjectLookup {
public:
    ProjectLookup() noexcept;
    ~ProjectLookup();
    ProjectLookup(const ProjectLookup &) = delete;
    ProjectLookup &operator=(const ProjectLookup &) = delete;
};
#endif
