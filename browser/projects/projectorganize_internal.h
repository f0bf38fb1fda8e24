// SPDX-License-Identifier: GPL-3.0-or-later
/* Keeping a project folder in order: the organising scan moves every file that belongs to a
   category into that category's folder, deals with files of the same name (identical copies
   are merged, a differing copy in the root goes to a time-stamped folder inside "duplicates",
   any other is reported), and never enters the folders the ignore rules leave out
   (browser/projects/projectignore_internal.h). A forced scan (at load) moves every file; an
   unforced one (a watcher's) only the project's items, and waits while a document of the
   project is open. Moves never replace a file; a move that fails leaves the file and is
   reported. Six folder watchers (the project folder, "patchers", "media", "data", "code",
   "other") exist while autoorganize is on. Main thread. */
#pragma once

#include "browser/projects/project_internal.h"
#include "platform/internal_api.h"

ZOL_EXTERN_C_BEGIN

enum { ZOL_PROJECT_WATCHER_COUNT = 6 };

/* Runs the scan: 1 when it moved or reported anything, else 0. */
ZOL_INTERNAL int32_t project_organize(t_project *x, int32_t forced) ZOL_NOEXCEPT;
/* Nothing before the project has its search path; else the scan while autoorganize is on,
   and the watchers freed while it is off. */
ZOL_INTERNAL void project_applyautoorganize(t_project *x, int32_t forced) ZOL_NOEXCEPT;
/* While autoorganize is on and the project is not being freed: a started watcher for each of
   the six folders that exists, none for one that does not. */
ZOL_INTERNAL void project_startwatchers(t_project *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void project_stopwatchers(t_project *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void project_freewatchers(t_project *x) ZOL_NOEXCEPT;
/* The watcher of the project folder (index 0) or of a category folder, or null. */
ZOL_INTERNAL t_object *project_getwatcher(t_project *x, int32_t index) ZOL_NOEXCEPT;

/* Declares "releaseresources". */
ZOL_INTERNAL void project_declareorganizemethods(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
