// SPDX-License-Identifier: GPL-3.0-or-later
/* Style files and the tables they fill at start-up. A style file is one dictionary in the
   style's dictionary form; its style goes under its own "name" into the library, factory or
   greenroom table, replacing one read earlier. The order of folders is the order of
   precedence: the runtime's own, then the user's folder, the packages', and the user's folder
   once more so its styles win over packages' of the same name. A file that is no style is
   named on the console and left alone, so one bad file costs only itself. The old shared
   styles folder is emptied into the user's by moves, never by deletion of what was not moved.
   Main thread. */
#include "ui/styles/style_sheet.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "app/prefs/packages/packages_subpaths.h"
#include "graphics/context/jfill.h"
#include "kernel/files/paths/specialfolders.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_style.h"
#include "zol_sysfile.h"

// Named: the unity build joins this file with others of the folder.
namespace style_library_local {

constexpr t_ptr_size largest_file = 1 << 20;  // bytes; a style is a few hundred
constexpr int deepest_folder = 32;            // also ends a loop of folder links
constexpr int deepest_value = 8;              // fills hold one level of dictionaries
constexpr t_fourcc folder_type = ZOL_FOURCC('f', 'o', 'l', 'd');

bool is_style_file(const char *name)
{
    return std::strstr(name, ".zolstyle") != nullptr;
}

// Why the atoms of one value are not a style's, or null: a number that is not finite, or a
// dictionary nested past a fill's depth.
const char *value_fault(int32_t count, t_atom *atoms, int depth);

const char *dictionary_fault(t_dictionary *d, int depth)
{
    if (depth > deepest_value) return "its values are nested too deep";
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) return "it cannot be read";
    const char *fault = nullptr;
    for (int32_t i = 0; i < count && !fault; ++i) {
        int32_t n = 0;
        t_atom *av = nullptr;
        if (dictionary_getatoms(d, keys[i], &n, &av) == ZOL_ERR_NONE)
            fault = value_fault(n, av, depth);
    }
    dictionary_freekeys(d, count, keys);
    return fault;
}

const char *value_fault(int32_t count, t_atom *atoms, int depth)
{
    for (int32_t i = 0; i < count; ++i) {
        if (atom_gettype(atoms + i) == atomtype_float && !std::isfinite(atom_getfloat(atoms + i)))
            return "it holds a number that is not finite";
        if (t_dictionary *inner = dictionary_of(atoms + i)) {
            if (const char *fault = dictionary_fault(inner, depth + 1)) return fault;
        }
    }
    return nullptr;
}

// An entry that is absent, or one atom of that type (either number type for a long).
bool is_single(t_dictionary *d, const char *key, e_atomtype type)
{
    int32_t n = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(d, gensym(key), &n, &av) != ZOL_ERR_NONE) return true;
    if (n != 1) return false;
    const auto got = static_cast<e_atomtype>(atom_gettype(av));
    return got == type || (type == atomtype_long && got == atomtype_float);
}

// Why d is not the dictionary form of a style, or null: "name" and "parentstyle" are symbols,
// "multi" a number, every other entry a dictionary of class values.
const char *style_fault(t_dictionary *d)
{
    if (!is_single(d, "name", atomtype_sym)) return "its \"name\" is not a name";
    if (!is_single(d, "parentstyle", atomtype_sym)) return "its \"parentstyle\" is not a name";
    if (!is_single(d, "multi", atomtype_long)) return "its \"multi\" is not a number";
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) return "it cannot be read";
    const char *fault = nullptr;
    for (int32_t i = 0; i < count && !fault; ++i) {
        const char *key = keys[i]->s_name;
        if (!std::strcmp(key, "name") || !std::strcmp(key, "parentstyle") ||
            !std::strcmp(key, "multi"))
            continue;
        t_object *classes = nullptr;
        if (dictionary_getdictionary(d, keys[i], &classes) != ZOL_ERR_NONE || !classes) {
            fault = "an entry of it is not a dictionary of values";
            continue;
        }
        fault = dictionary_fault(reinterpret_cast<t_dictionary *>(classes), 1);
    }
    dictionary_freekeys(d, count, keys);
    if (!fault) {
        int32_t n = 0;
        t_atom *av = nullptr;
        if (dictionary_getatoms(d, gensym("multi"), &n, &av) == ZOL_ERR_NONE)
            fault = value_fault(n, av, 0);
    }
    return fault;
}

// The file's size, or false when it cannot be opened: such a file is skipped unsaid.
bool file_size(const char *name, int16_t folder, t_ptr_size *size)
{
    t_sysfile *file = nullptr;
    if (path_opensysfile(name, folder, &file, 1) != 0 || !file) return false;
    *size = 0;
    const bool known = sysfile_geteof(file, size) == ZOL_ERR_NONE;
    sysfile_close(file);
    return known;
}

void refuse(const char *name, const char *why)
{
    error("style file %s skipped: %s", name, why);
}

void load_file(const char *name, int16_t folder, int32_t table)
{
    t_ptr_size size = 0;
    if (!file_size(name, folder, &size)) return;
    if (size > largest_file) {
        refuse(name, "it is larger than 1 MB");
        return;
    }
    t_dictionary *d = nullptr;
    if (dictionary_read(name, folder, &d) != ZOL_ERR_NONE || !d) {
        refuse(name, "it is not a dictionary in JSON text");
        return;
    }
    if (const char *fault = style_fault(d)) {
        refuse(name, fault);
        object_free(d);
        return;
    }
    t_object *style = style_fromdictionary(d);
    object_free(d);
    if (!style) return;
    if (style_addtoglobal(table, style_getname(style), style) != ZOL_ERR_NONE)
        object_free(style);
}

void load_folder(int16_t folder, int32_t factory, int32_t greenroom, int depth)
{
    if (depth > deepest_folder) return;
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return;
    // Folders are read after the listing is closed: a listing belongs to one walk at a time.
    std::vector<std::pair<int16_t, bool>> inner;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    const int32_t table = factory ? (greenroom ? 2 : 1) : 0;
    while (path_foldernextfile(listing, &type, name, ZOL_FOLDERNEXT_BUNDLE_AS_FOLDER)) {
        if (is_style_file(name)) {
            if (type != folder_type) load_file(name, folder, table);
        } else if (type == folder_type) {
            int16_t sub = 0;
            if (path_getpath(folder, name, &sub) == 0)
                inner.emplace_back(sub, std::strcmp(name, "greenroom") == 0);
        }
    }
    path_closefolder(listing);
    for (const auto &[sub, isgreen] : inner)
        load_folder(sub, factory, isgreen ? 1 : 0, depth + 1);
}

// The old shared folder's part below the runtime's shared folder, or 0.
int16_t subfolder(int16_t folder, const char *name)
{
    int16_t found = 0;
    if (!folder || !path_isfolder(folder, name, 0) || path_getpath(folder, name, &found) != 0)
        return 0;
    return found;
}

}  // namespace style_library_local

void style_loadfolder(int16_t path, int32_t factory, int32_t greenroom) noexcept
{
    if (!path) return;
    try {
        style_library_local::load_folder(path, factory ? 1 : 0, factory && greenroom ? 1 : 0, 0);
    } catch (...) {
        // out of memory: the styles read so far stay
    }
}

int16_t style_userfolder(void) noexcept
{
    int16_t path = 0;
    return preferences_path("styles", 1, &path) == 0 ? path : 0;
}

void style_migrateoldfolder(int16_t userfolder) noexcept
{
    using namespace style_library_local;
    if (!userfolder) return;
    int16_t packages = subfolder(path_sharedfolder(), "Packages");
    int16_t runtime = subfolder(packages, "Zol");
    int16_t old = subfolder(runtime, "styles");
    if (!old) return;
    try {
        std::vector<std::string> names;
        if (t_folderlist *listing = path_openfolder(old)) {
            char name[ZOL_PATH_MAX];
            while (path_foldernextfile(listing, nullptr, name, 0)) names.emplace_back(name);
            path_closefolder(listing);
        }
        for (const std::string &name : names) {
            // The user's own file of that name is newer than the shared one: both stay.
            if (path_exists(userfolder, name.c_str())) continue;
            if (path_movefile(old, name.c_str(), userfolder, name.c_str()) != 0)
                error("styles: %s stays in the old shared styles folder: it cannot be moved",
                      name.c_str());
        }
    } catch (...) {
        return;  // out of memory: nothing more is moved, nothing deleted
    }
    if (path_isfolderempty(old) && path_deletetree(runtime, "styles") == 0 &&
        path_isfolderempty(runtime))
        path_deletetree(packages, "Zol");
}

void style_loadall(void) noexcept
{
    style_initclass();
    int16_t factory = 0;
    if (path_sysnameinpath("styles", &factory) == 0) style_loadfolder(factory, 1, 0);
    try {
        std::vector<int16_t> folders;
        int16_t user = 0;
        if (preferences_path("styles", 0, &user) == 0 && user) {
            style_migrateoldfolder(user);
            folders.push_back(user);
        }
        for (int16_t folder : packages_createsubpathlist("styles"))
            if (folder != user) folders.push_back(folder);
        for (int16_t folder : folders) style_loadfolder(folder, 0, 0);
        style_loadfolder(style_userfolder(), 0, 0);
    } catch (...) {
        // out of memory: the styles read so far stay
    }
}
