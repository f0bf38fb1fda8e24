// SPDX-License-Identifier: GPL-3.0-or-later
/* Where the content menus of the File and Extras menus find their files, and how one of their
   items is opened: the folders of patcher fragments offered for pasting with the label each
   is shown under, the type of a snippet file, and the document load shared by the Examples
   and Extras menus. Main thread. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/internal_api.h"
#include "zol_fileformat.h"
#include "zol_object.h"

/* A folder of clippings: its path id, the label of its submenu and the folder id that keeps
   submenus of equal labels apart. */
struct clippings_folder {
    int16_t path = 0;
    std::string label;
    int16_t id = 0;
};

/* The packages' "clippings" folders (the application's own first), then the "snippets"
   folder of the user's runtime folder when it exists, then the packages' "snippets" folders.
   Labelled by the folder's parent: "User Snippets" for the user's runtime folder (id: the
   parent), "Q58" for the resources folder (id: the parent), else the parent's own name (id:
   the parent's parent). Empty without memory. */
ZOL_INTERNAL std::vector<clippings_folder> clippings_folders(void) ZOL_NOEXCEPT;

/* The type of snippet file name of folder path: the string under "type" of "snippetinfo" of
   "patcher" in its JSON dictionary; the empty symbol for a file that cannot be read or has no
   such string. A file read before is read again only once its time, size or identity changed;
   asked while a folder listing hands out that file, the listing's status serves. */
ZOL_INTERNAL t_symbol *snippet_gettype(const char *name, int16_t path) ZOL_NOEXCEPT;
/* Forgets the types read (the next asks read every file). */
ZOL_INTERNAL void snippet_forgettypes(void) ZOL_NOEXCEPT;

/* Opens a file through the document loader (an open window reused) and shows it; the
   document, or null when it did not load (the loader reports why). */
ZOL_INTERNAL t_object *contentfolders_openshown(const char *name, int16_t path,
                                                t_fourcc type) ZOL_NOEXCEPT;
/* Opens a content menu's file as contentfolders_openshown does and keeps a patcher out of the
   Window menu list; the document, or null when it did not
   load (the loader reports why). */
ZOL_INTERNAL t_object *contentfolders_open(const char *name, int16_t path,
                                           t_fourcc type) ZOL_NOEXCEPT;

/* The template folders in search order. */
ZOL_INTERNAL std::vector<int16_t> contentfolders_templatefolders(void);
