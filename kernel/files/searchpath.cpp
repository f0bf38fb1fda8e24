// SPDX-License-Identifier: GPL-3.0-or-later
/* Start-up's search path in its least form: the support folder first, then its standard
   subfolders in the order that decides which of two same-named files is found, then the
   application folder. Each folder is listed by itself; walking their subfolders comes with the
   full path lists. Packages add their own folders afterwards. Main thread. */
#include "kernel/files/searchpath_internal.h"

#include "kernel/files/pathlist_internal.h"
#include "kernel/files/specialfolders_internal.h"
#include "zol_path.h"

namespace {

const char *const standard_subfolders[] = {
    "devices", "examples", "extensions", "externals", "patchers", "help", "interfaces",
    "java-classes", "scriptobjextensions", "scriptobjui", "media", "misc", "docs", "lessons",
    "clippings", "javascript", "code", "extras", "tours", "object-icons",
};

// ZOL_ERR_DUPLICATE is not a failure here: a folder keeps its first place.
void add(int16_t path)
{
    if (path) pathlist_search_add(path);
}

}  // namespace

void searchpath_build(void) noexcept
{
    int16_t support = path_getsupportpath();
    add(support);
    char fullname[ZOL_PATH_MAX];
    for (const char *name : standard_subfolders) {
        if (!support || path_topathname(support, name, fullname) != 0) continue;
        add(path_folderid(fullname, 0));
    }
    add(path_getapppath());
}
