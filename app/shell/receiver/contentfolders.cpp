// SPDX-License-Identifier: GPL-3.0-or-later
/* The folders of the clippings menus, snippet types and the opening of content menu items.
   Main thread. */
#include "app/shell/receiver/contentfolders.h"

#include <cstdint>
#include <new>
#include <string>
#include <unordered_map>

#include "app/prefs/packages/packages_subpaths.h"
#include "app/prefs/templates/templates_internal.h"
#include "app/shell/loading/loaddoc_internal.h"
#include "kernel/files/folders/folderlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "platform/file_os.h"
#include "platform/folder_os.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_json.h"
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

// A snippet's type as last read, kept while the file keeps its time, size and identity: the
// three clippings menus ask for every snippet, and fill again after each change anywhere.
struct KnownType {
    int64_t modified = 0;  // seconds
    int32_t modified_ns = 0;
    uint64_t size = 0;
    uint64_t inode = 0;  // a save by rename gives a new one
    t_symbol *type = nullptr;
};

std::unordered_map<std::string, KnownType> &known_types()
{
    static auto *all = new std::unordered_map<std::string, KnownType>;  // outlives quit callers
    return *all;
}

constexpr uint64_t read_max = 64u << 20;  // bytes; a larger file goes through the loader

t_symbol *type_in(t_dictionary *d)
{
    t_symbol *type = gensym("");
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
    return type;
}

// Through the file layer: collectives, names in another case.
t_symbol *read_type(const char *name, int16_t path)
{
    t_dictionary *d = nullptr;
    if (dictionary_read(name, path, &d) != ZOL_ERR_NONE || !d) return gensym("");
    t_symbol *type = type_in(d);
    object_free(d);
    return type;
}

// The file whose status is known, read straight by its full name.
t_symbol *read_type_at(const std::string &full, uint64_t size)
{
    std::string text(size + 1, '\0');
    size_t got = 0;
    if (os_file_readinto(full.c_str(), text.data(), size, &got) != 0) return gensym("");
    text.resize(got);
    // One reader for every file: a reader's first parse sets up tables the later ones reuse.
    static t_jsonreader *const reader = jsonreader_new();  // kept for the process
    if (!reader) return gensym("");
    t_atom parsed{};
    if (object_method(reader, gensym("parse"), text.c_str(), &parsed) != nullptr)
        return gensym("");
    if (parsed.a_type != atomtype_obj || !parsed.a_w.w_obj) return gensym("");
    t_object *top = parsed.a_w.w_obj;
    t_symbol *type = object_classname_compare(top, gensym("dictionary"))
                         ? type_in(reinterpret_cast<t_dictionary *>(top))
                         : gensym("");
    object_free(top);
    return type;
}

}  // namespace

t_symbol *snippet_gettype(const char *name, int16_t path) noexcept
{
    if (!name || !*name) return gensym("");
    char full_name[ZOL_PATH_MAX] = "";
    if (path_topotentialname(path, name, full_name, 0) != 0) return read_type(name, path);
    try {
        const std::string full = full_name;
        t_os_file_status status{};
        // Inside a folder listing the status is the one the listing read.
        if (path_folderlastitem(path, name, &status) != 0 &&
            os_file_status(full.c_str(), &status) != 0)
            return read_type(name, path);
        if (status.kind != OS_FILE_FILE) return gensym("");
        if (status.size > read_max) return read_type(name, path);
        KnownType &known = known_types()[full];
        if (known.type && known.modified == status.modified &&
            known.modified_ns == status.modified_ns && known.size == status.size &&
            known.inode == status.inode)
            return known.type;
        known.type = read_type_at(full, status.size);
        known.modified = status.modified;
        known.modified_ns = status.modified_ns;
        known.size = status.size;
        known.inode = status.inode;
        return known.type;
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
