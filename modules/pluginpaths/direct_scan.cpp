// SPDX-License-Identifier: GPL-3.0-or-later
/* Preparing the information folders, once per run: with the scanner chosen ("vstscanmode" on)
   a default scan is requested; without it the standard plug-in folders are walked here and an
   information file is written for each plug-in file found, and files of plug-ins no longer
   found are deleted. Both folders then join the search list. A VST plug-in is a ".so" file; a
   VST3 plug-in is a "*.vst3" folder holding the shared object (or such a file), counted as one
   plug-in and not entered. Every folder is walked once. Main thread. */
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "pluginpaths_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysinfo.h"

namespace {

constexpr t_fourcc folder_type = ZOL_FOURCC('f', 'o', 'l', 'd');

bool ends_with(const std::string &text, const char *suffix)
{
    size_t n = std::strlen(suffix);
    return text.size() > n && text.compare(text.size() - n, n, suffix) == 0;
}

// The standard folders of a kind that exist, as full names.
std::vector<std::string> standard_folders(PluginKind kind)
{
    std::vector<std::string> names;
    if (kind == PLUGIN_VST) {
        if (t_symbol *value = sysinfo_registry_getstring("HKEY_LOCAL_MACHINE", "Software\\VST",
                                                         "VstPluginsPath"))
            names.emplace_back(value->s_name);
    }
    const char *home = std::getenv("HOME");
    if (home && *home)
        names.push_back(std::string(home) + (kind == PLUGIN_VST ? "/.vst" : "/.vst3"));
    names.emplace_back(kind == PLUGIN_VST ? "/usr/lib/vst" : "/usr/lib/vst3");
    return names;
}

struct Walk {
    PluginKind kind;
    int16_t infofolder;
    std::set<std::string> *existing;
    std::set<std::string> present;        /* files of the information folder, for their checks */
    std::unordered_set<int16_t> visited;  /* every folder once, links or not */
};

bool write_entry(Walk &walk, int16_t folder, const char *name, const std::string &file)
{
    const PluginKindInfo &info = plugin_kinds[walk.kind];
    char full[ZOL_PATH_MAX];
    bool have_path = path_topathname(folder, name, full) == 0;
    if (!have_path) cpost("could not scan %s plugin: %s\n", info.name, name);
    char folder_name[ZOL_PATH_MAX] = "";
    int16_t parent = 0;
    path_getname(folder, folder_name, &parent);
    std::string plug_name(name, std::strlen(name) - std::strlen(info.plugin_suffix));
    const char *manu_name = std::strcmp(folder_name, info.name) == 0 ? "" : folder_name;

    t_dictionary *d = dictionary_new();
    if (!d) return false;
    const PluginSymbols &s = pluginpaths_symbols;
    if (have_path) dictionary_appendstring(d, s.juce_id, full);
    dictionary_appendstring(d, s.plug_name, plug_name.c_str());
    dictionary_appendstring(d, s.manu_name, manu_name);
    std::string target = pluginfiles_fullname(walk.infofolder, file);
    bool written = dictionary_write_unsynced(d, target.c_str(), walk.infofolder) == ZOL_ERR_NONE;
    if (!written) cpost("could not write scanned %s plugin: %s\n", info.name, name);
    object_free(d);
    return written;
}

void found_plugin(Walk &walk, int16_t folder, const char *name)
{
    const PluginKindInfo &info = plugin_kinds[walk.kind];
    std::string file = pluginfiles_encode(
        std::string(name, std::strlen(name) - std::strlen(info.plugin_suffix)) + info.info_suffix);
    walk.existing->erase(file);
    if (pluginfiles_matches(walk.infofolder, walk.present, file.c_str(), nullptr, nullptr,
                            nullptr))
        return;
    if (write_entry(walk, folder, name, file)) walk.present.insert(file);
}

void walk_folder(Walk &walk, int16_t folder)
{
    if (folder == 0 || !walk.visited.insert(folder).second) return;
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return;
    std::vector<std::string> subfolders;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    const char *suffix = plugin_kinds[walk.kind].plugin_suffix;
    while (path_foldernextfile(listing, &type, name, ZOL_FOLDERNEXT_BUNDLE_AS_FOLDER)) {
        bool plugin = ends_with(name, suffix);
        if (type == folder_type && !(plugin && walk.kind == PLUGIN_VST3)) {
            subfolders.emplace_back(name);
            continue;
        }
        if (plugin) found_plugin(walk, folder, name);
    }
    path_closefolder(listing);
    for (const std::string &sub : subfolders) {
        int16_t inner = 0;
        if (path_getpath(folder, sub.c_str(), &inner) == 0) walk_folder(walk, inner);
    }
}

}  // namespace

void pluginpaths_directscan(PluginKind kind, int16_t infofolder, std::set<std::string> &existing)
{
    Walk walk {kind, infofolder, &existing, existing, {}};
    for (const std::string &name : standard_folders(kind)) {
        int16_t folder = 0;
        char item[ZOL_PATH_MAX];
        if (name.size() >= ZOL_PATH_MAX || path_frompathname(name.c_str(), &folder, item) != 0 ||
            *item)
            continue;  // missing, or not a folder
        walk_folder(walk, folder);
    }
}

void pluginpaths_prepare(void)
{
    if (pluginpaths_pathsdone.load(std::memory_order_acquire)) return;
    t_object *application = gensym("zol")->s_thing;
    bool scanner = application && object_attr_getlong(application, pluginpaths_symbols.vstscanmode);
    int16_t folders[2] = {pluginfiles_folder(PLUGIN_VST), pluginfiles_folder(PLUGIN_VST3)};
    std::set<std::string> existing[2] = {pluginfiles_list(folders[0], PLUGIN_VST),
                                         pluginfiles_list(folders[1], PLUGIN_VST3)};
    if (scanner) {
        t_atom mode {};
        atom_setlong(&mode, 0);
        pluginpaths_scan(&mode);
    } else {
        for (PluginKind kind : {PLUGIN_VST, PLUGIN_VST3})
            if (folders[kind]) pluginpaths_directscan(kind, folders[kind], existing[kind]);
        for (PluginKind kind : {PLUGIN_VST, PLUGIN_VST3})
            if (folders[kind]) pluginfiles_delete(folders[kind], existing[kind]);
    }
    for (int16_t folder : folders) {
        char full[ZOL_PATH_MAX];
        if (folder && path_topathname(folder, "", full) == 0) path_addnamed(1, full, 1);
    }
    pluginpaths_pathsdone.store(true, std::memory_order_release);
}
