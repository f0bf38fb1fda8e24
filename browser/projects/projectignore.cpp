// SPDX-License-Identifier: GPL-3.0-or-later
/* The ignore and exclude rules shared by every walk over a project folder. */
#include "browser/projects/projectignore_internal.h"

#include <cstring>

#include "browser/projects/projectcategories_internal.h"
#include "browser/projects/projectsearchpaths_internal.h"
#include "zol_dictionary.h"
#include "zol_path.h"

namespace {

// A "package.json" reading as a dictionary with both "name" and "version" marks a package,
// whose files belong to the package, not to the project.
bool is_package(int16_t folder)
{
    // Tested first, so that a folder without the file is not handed to dictionary_read.
    if (!path_exists(folder, "package.json")) return false;
    t_dictionary *d = nullptr;
    if (dictionary_read("package.json", folder, &d) != ZOL_ERR_NONE || !d) return false;
    const bool package =
        dictionary_hasentry(d, gensym("name")) && dictionary_hasentry(d, gensym("version"));
    object_free(d);
    return package;
}

bool holds_other_slot(t_project *x, int16_t folder)
{
    if (!x || !x->searchpaths) return false;
    for (long i = 0;; ++i) {
        const t_pathslot *slot = project_getslot(x, i);
        if (!slot) return false;
        // The test asks whether the slot's folder lies in this one, not the reverse. A slot
        // without a resolved folder (path 0) shuts nothing out.
        if (!slot->projectfolder && slot->path && path_inpath(slot->path, folder)) return true;
    }
}

}  // namespace

int32_t project_isignoredname(const char *name) noexcept
{
    // The leading dot also takes out "." and "..". The comparisons below respect case:
    // "discarded-old" is ignored, "Discarded" is not.
    if (!name || !*name || *name == '.') return 1;
    static const char *const ignored[] = {"CVS", "_DeletedItems", "node_modules"};
    for (const char *each : ignored) {
        if (std::strcmp(name, each) == 0) return 1;
    }
    return std::strncmp(name, "discarded", 9) == 0 || std::strncmp(name, "duplicates", 10) == 0
               ? 1
               : 0;
}

int32_t project_isignoredfolder(int16_t parent, const char *name) noexcept
{
    if (project_isignoredname(name)) return 1;
    int16_t sub = 0;
    if (path_subfolder(parent, name, &sub) != 0 || !sub) return 1;
    return path_exists(sub, ".zolignore") ? 1 : 0;
}

int32_t project_isexcludedfolder(t_project *x, int16_t parent, const char *name,
                                 int32_t package) noexcept
{
    if (project_isignoredfolder(parent, name)) return 1;
    int16_t sub = 0;
    if (path_subfolder(parent, name, &sub) != 0) return 1;
    // Comes after the tests by name and marker file, as it may have to read and parse a file.
    if (package && is_package(sub)) return 1;
    return holds_other_slot(x, sub) ? 1 : 0;
}

int32_t project_iscategoryname(const char *name) noexcept
{
    if (!name) return 0;
    char lower[32];
    size_t i = 0;
    for (; name[i]; ++i) {
        // Room is kept for the closing zero, so 31 bytes fit, and a name of 32 or more is answered
        // with 0 before gensym can intern it.
        if (i + 1 >= sizeof lower) return 0;
        const char c = name[i];
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    lower[i] = '\0';
    return project_categorynamed(gensym(lower)) ? 1 : 0;
}
