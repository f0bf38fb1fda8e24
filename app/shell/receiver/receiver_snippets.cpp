// SPDX-License-Identifier: GPL-3.0-or-later
/* "zolpat_to_zolsnip": converts the JSON patchers of a chosen folder tree into snippet files in
   a new folder on the Desktop ("Converted Snippets", else that name numbered), keeping the
   tree's subfolders. Each patcher is copied under its new name, loaded from the copy and saved
   over it, so the source tree is only read. The new folder is left out of the walk should it
   lie inside the chosen tree (the Desktop itself chosen), and the walk is bounded in depth, so
   a folder that holds itself through a link ends. Main thread. */
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/shell/receiver/receiver_handler_table.h"
#include "app/shell/receiver/receiver_handlers_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/files/jpatcher_filewatch_internal.h"
#include "zol_fileformat.h"
#include "zol_loader.h"
#include "zol_object.h"
#include "zol_path.h"
#include "zol_strutil.h"

namespace {

constexpr int depth_max = 64;
constexpr size_t snippet_name_max = 512;  // bytes of a new name, its zero included

bool exists(int16_t folder, const char *name)
{
    char fullname[ZOL_PATH_MAX];
    if (path_topotentialname(folder, name, fullname, 0) != 0) return false;
    std::error_code failed;
    return std::filesystem::exists(fullname, failed);
}

int16_t folder_of(int16_t parent, const char *name)
{
    char fullname[ZOL_PATH_MAX];
    if (path_topathname(parent, name, fullname) != 0) return 0;
    return path_folderid(fullname, 0);
}

void convert_patcher(int16_t source, const char *name, int16_t destination)
{
    char renamed[snippet_name_max];
    string_copywhole(renamed, sizeof renamed, name);  // a longer name is cut, as the snippet is
    const t_fourcc json = ZOL_FILETYPE_JSON;
    fileformat_stripsuffix_fortypes(renamed, &json, 1, 0);
    std::string snippet = std::string(renamed) + ".zolsnip";
    if (snippet.size() >= snippet_name_max) snippet.resize(snippet_name_max - 1);
    path_copyfile(source, name, destination, snippet.c_str());
    if (!exists(destination, snippet.c_str())) return;
    t_object *patcher =
        jpatcher_load_namespace(snippet.c_str(), destination, 0, nullptr, gensym("box"));
    if (!patcher) return;
    object_method(patcher, gensym("vis"));
    jpatcher_saveto(patcher, nullptr, snippet.c_str(), destination);
    object_free(patcher);
}

void convert_folder(int16_t source, int16_t destination, int16_t made, int depth)
{
    if (depth > depth_max) return;
    t_folderlist *listing = path_openfolder(source);
    if (!listing) return;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, 0)) {
        if (type == ZOL_FILETYPE_FOLDER) {
            int16_t inner = folder_of(source, name);
            if (!inner || inner == made) continue;
            int16_t copy = 0;
            if (path_createfolder(destination, name, &copy) != 0 || !copy) continue;
            convert_folder(inner, copy, made, depth + 1);
        } else if (type == ZOL_FILETYPE_JSON) {
            convert_patcher(source, name, destination);
        }
    }
    path_closefolder(listing);
}

void receiver_zolpat_to_zolsnip(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    int16_t source = 0;
    if (getfolder(&source) != 0) return;
    int16_t desktop = path_desktopfolder();
    if (!desktop) return;
    const char *base = "Converted Snippets";
    char name[snippet_name_max];
    std::snprintf(name, sizeof name, "%s", base);
    for (int n = 1; exists(desktop, name); ++n) std::snprintf(name, sizeof name, "%s %d", base, n);
    int16_t made = 0;
    if (path_createfolder(desktop, name, &made) != 0 || !made) return;
    convert_folder(source, made, made, 0);
}

const receiver_handler snippets_handlers[] = {
    {"zolpat_to_zolsnip", as_method(receiver_zolpat_to_zolsnip)},
};

}  // namespace

method receiver_snippets_handler(const char *name) noexcept
{
    return receiver_handler_find(snippets_handlers, name);
}
