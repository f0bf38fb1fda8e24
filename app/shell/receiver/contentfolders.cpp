// SPDX-License-Identifier: GPL-3.0-or-later
/* The folders of the clippings menus, snippet types and the opening of content menu items.
   Main thread. */
#include "app/shell/receiver/contentfolders.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <new>
#include <string>

#include "app/prefs/packages_subpaths.h"
#include "app/prefs/templates_internal.h"
#include "app/shell/loading/loaddoc_internal.h"
#include "kernel/files/specialfolders_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"

namespace {

clippings_folder labelled(int16_t folder)
{
    clippings_folder entry;
    entry.path = folder;
    char name[ZOL_PATH_MAX] = "";
    int16_t parent = 0;
    if (path_getname(folder, name, &parent) != 0 || !parent) return entry;
    int16_t grandparent = 0;
    char label[ZOL_PATH_MAX] = "";
    path_getname(parent, label, &grandparent);
    if (parent == path_userzolfolder()) {
        entry.label = "User Snippets";
        entry.id = parent;
    } else if (parent == path_getsupportpath()) {
        entry.label = "Q58";
        entry.id = parent;
    } else {
        entry.label = label;
        entry.id = grandparent;
    }
    return entry;
}

}  // namespace

std::vector<clippings_folder> clippings_folders(void) noexcept
{
    std::vector<clippings_folder> folders;
    try {
        std::vector<int16_t> paths = packages_createsubpathlist("clippings", 1);
        int16_t user = path_userzolfolder();
        int16_t snippets = 0;
        if (user && path_getpath(user, "snippets", &snippets) == 0 && snippets)
            paths.push_back(snippets);
        for (int16_t folder : packages_createsubpathlist("snippets")) paths.push_back(folder);
        for (int16_t folder : paths)
            if (folder) folders.push_back(labelled(folder));
    } catch (const std::bad_alloc &) {
        folders.clear();
    }
    return folders;
}

namespace {

// A snippet's type as last read, kept while the file keeps its time and size: the three
// clippings menus read every snippet, and fill again after each change anywhere.
struct KnownType {
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    t_symbol *type = nullptr;
};

std::map<std::string, KnownType> &known_types()
{
    static auto *all = new std::map<std::string, KnownType>;  // outlives quit-time callers
    return *all;
}

t_symbol *read_type(const char *name, int16_t path)
{
    t_symbol *none = gensym("");
    t_dictionary *d = nullptr;
    if (dictionary_read(name, path, &d) != ZOL_ERR_NONE || !d) return none;
    t_symbol *type = none;
    t_dictionary *patcher = nullptr;
    t_dictionary *info = nullptr;
    t_symbol *found = nullptr;
    if (dictionary_getdictionary(d, gensym("patcher"), reinterpret_cast<t_object **>(&patcher)) ==
            ZOL_ERR_NONE &&
        patcher &&
        dictionary_getdictionary(patcher, gensym("snippetinfo"),
                                 reinterpret_cast<t_object **>(&info)) == ZOL_ERR_NONE &&
        info && dictionary_getsym(info, gensym("type"), &found) == ZOL_ERR_NONE && found)
        type = found;
    object_free(d);
    return type;
}

}  // namespace

t_symbol *snippet_gettype(const char *name, int16_t path) noexcept
{
    if (!name || !*name) return gensym("");
    char full[ZOL_PATH_MAX] = "";
    if (path_toabsolutesystempath(path, name, full) != 0) return read_type(name, path);
    try {
        std::error_code error;
        KnownType now;
        now.written = std::filesystem::last_write_time(full, error);
        if (!error) now.size = std::filesystem::file_size(full, error);
        if (error) return read_type(name, path);
        auto found = known_types().find(full);
        if (found != known_types().end() && found->second.written == now.written &&
            found->second.size == now.size)
            return found->second.type;
        now.type = read_type(name, path);
        known_types()[full] = now;
        return now.type;
    } catch (...) {
        return read_type(name, path);
    }
}

void snippet_forgettypes(void) noexcept
{
    known_types().clear();
}

t_object *contentfolders_openshown(const char *name, int16_t path, t_fourcc type) noexcept
{
    t_object *document = loader_openbypath(name, path, type, 1);
    if (document) object_method(document, gensym("vis"));
    return document;
}

std::vector<int16_t> contentfolders_templatefolders(void)
{
    return templates_folders();
}

t_object *contentfolders_open(const char *name, int16_t path, t_fourcc type) noexcept
{
    t_object *document = contentfolders_openshown(name, path, type);
    if (!document) return nullptr;
    if (jpatcher_is(document)) {
        t_object *view = jpatcher_get_firstview(document);
        if (view) object_attr_setchar(view, gensym("listwindow"), 0);
    }
    return document;
}
