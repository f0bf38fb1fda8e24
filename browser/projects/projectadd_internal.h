// SPDX-License-Identifier: GPL-3.0-or-later
/* Adding files and folders to a project: the one road by which a file becomes an item
   (project_addfile), the folder walk, dropped files, the category folders inside the project
   folder, and the file-usage messages with which objects report the files they use. A folder
   added or dropped skips what the organising scan never enters (dot folders, "node_modules",
   ".zolignore" folders and the like), so a version-control or package tree does not become
   thousands of items. Main thread. */
#pragma once

#include "browser/projects/projectcontents_internal.h"
#include "platform/internal_api.h"

ZOL_EXTERN_C_BEGIN

/* Adds file name of folder path (a path id above 0 is refused) as an item of the category of
   its kind; position, when a key of that category, is the item the new one goes before. 1
   with *item (may be null) when a new item was made, else 0: a second file of an existing
   item's name makes that item explicit and adds nothing; a missing item of the name is
   replaced. */
ZOL_INTERNAL int32_t project_addfile(t_project *x, const char *name, int16_t path,
                                     t_symbol *position, t_projectitem **item) ZOL_NOEXCEPT;
/* Adds every file of folder path and of its subfolders that are not ignored: 0, or -1 when
   the folder cannot be listed. */
ZOL_INTERNAL int32_t project_addfolder(t_project *x, int16_t path) ZOL_NOEXCEPT;
/* The category's folder in the project folder, made when missing; 0 when the project has no
   folder or it cannot be made. */
ZOL_INTERNAL int16_t project_getcategoryfolder(t_project *x,
                                               const t_categoryref *category) ZOL_NOEXCEPT;
/* The category of the kind of file name in folder path ("folder" for a plain folder, "file"
   when no kind is bound), with the kind into *kind (may be null). */
ZOL_INTERNAL t_categoryref *project_categoryforfile(const char *name, int16_t path,
                                                    t_symbol **kind) ZOL_NOEXCEPT;
/* Module properties of a file, asked for the refusals of the "externals" category. The
   application's reader unless a test puts its own in place. */
typedef t_symbol *(*t_project_moduleproperty)(t_symbol *name, int16_t path, t_symbol *key);
ZOL_INTERNAL extern t_project_moduleproperty project_moduleproperty;

/* Declares the adding messages ("add", "addfolder", "dropfiles", "candropfiles", "addfile",
   ...) and commands of the project class. */
ZOL_INTERNAL void project_declareaddmethods(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
