// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's console listings of what is loaded and where things are looked for: the box
   classes that came from module files, the folder lists, the modules under the support folder
   that are not the maker's own, and one property of a class's module. Main thread. */
#include "app/shell/receiver/receiver_handlers_internal.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "app/shell/loading/moduleprops_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

constexpr t_fourcc folder_type = ZOL_FOURCC('f', 'o', 'l', 'd');
constexpr const char module_suffix[] = ".zxt64";

void receiver_externs(t_object *) noexcept
{
    post("%s", symbol_tr(gensym("Installed external objects"))->s_name);
    int32_t count = 0;
    t_symbol **names = nullptr;
    if (class_namespace_getclassnames(gensym("box"), &count, &names) != ZOL_ERR_NONE) return;
    t_symbol *collective = symbol_tr(gensym("installed from a collective"));
    for (int32_t i = 0; i < count; ++i) {
        t_class *c = class_getifloaded(gensym("box"), names[i]);
        const int16_t path = c ? class_getpath(c) : 0;
        if (path == 0) continue;  // built in: no module file
        char line[ZOL_PATH_MAX + 256];
        if (path > 0) {
            std::snprintf(line, sizeof line, "%s (%s)", names[i]->s_name, collective->s_name);
        } else {
            char folder[ZOL_PATH_MAX] = {};
            path_topotentialname(path, "", folder, 0);
            const size_t length = std::strlen(folder);
            const char *slash = length > 0 && folder[length - 1] == '/' ? "" : "/";
            std::snprintf(line, sizeof line, "%s%s%s", folder, slash, names[i]->s_name);
        }
        post(" %s", line);
    }
    sysmem_freeptr(names);
}

void receiver_paths(t_object *) noexcept
{
    post("-- startup paths:");
    path_post_startupfolder();
    post("-- search paths:");
    pathlist_post(pathlist_searchlist());
    post("-- help paths:");
    pathlist_post(pathlist_helplist());
    post("-- action paths:");
    pathlist_post(pathlist_startuplist());  // list number 2, the action list, is the start-up list
    post("-- current default paths:");
    pathlist_post(pathlist_defaultlist());
}

// Walks a folder for module files, following each subfolder name to the folder of that name
// along the search path. A folder is walked once, so a name that leads back up cannot loop.
void report_folder(int16_t path, std::set<int16_t> &walked)
{
    if (path == 0 || !walked.insert(path).second) return;
    t_folderlist *listing = path_openfolder(path);
    if (!listing) return;
    t_symbol *factory = gensym("q58factoryexternal");
    t_fourcc type = 0;
    char name[ZOL_PATH_MAX];
    std::set<std::string> subfolders;
    while (path_foldernextfile(listing, &type, name, 0)) {
        if (type == folder_type) {
            subfolders.insert(name);
        } else if (type == ZOL_FILETYPE_MODULE) {
            t_symbol *value = module_getproperty(gensym(name), path, factory);
            if (value != gensym("yes")) post("%s: non-factory external\n", name);
        }
    }
    path_closefolder(listing);
    for (const std::string &subfolder : subfolders) {
        int16_t found = 0;
        if (nameinpath(subfolder.c_str(), &found) == 0) report_folder(found, walked);
    }
}

void receiver_reportnonfactoryexternals(t_object *) noexcept
{
    try {
        std::set<int16_t> walked;
        report_folder(path_getsupportpath(), walked);
    } catch (...) {
        // memory ran short: the report ends where it got to
    }
}

void receiver_printproperty(t_object *, t_symbol *classname, t_symbol *key) noexcept
{
    if (!classname || !key) return;
    t_class *c = class_findbyname(gensym("box"), classname);
    if (!c || !c->c_filename) return;
    char file[ZOL_PATH_MAX];
    std::snprintf(file, sizeof file, "%s%s", c->c_filename->s_name, module_suffix);
    t_symbol *value = module_getproperty(gensym(file), class_getpath(c), key);
    if (value) post("property %s of %s is %s", key->s_name, classname->s_name, value->s_name);
}

const receiver_handler listings_handlers[] = {
    {"externs", as_method(receiver_externs)},
    {"paths", as_method(receiver_paths)},
    {"reportnonfactoryexternals", as_method(receiver_reportnonfactoryexternals)},
    {"printproperty", as_method(receiver_printproperty)},
};

}  // namespace

method receiver_listings_handler(const char *name) noexcept
{
    return receiver_handler_find(listings_handlers, name);
}
