// SPDX-License-Identifier: GPL-3.0-or-later
/* The scanner's caches turned into information files: one small JSON file per plug-in in the
   kind's information folder of the preferences folder, named after the plug-in (with its
   category when two share a name), plus "_Blacklisted.json". A file whose three identifying
   values are unchanged is left alone; files of plug-ins the caches no longer hold are deleted.
   Names are encoded so that none leaves its folder. The files are rebuilt from the caches
   whenever one is lost or incomplete, so they are written without waiting for the disk. Main
   thread. */
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pluginpaths_internal.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"
#include "zol_xmltree.h"

const PluginKindInfo plugin_kinds[2] = {
    {"VST", "VSTs", ".vstinfo", "VST_Scanned_64.xml", "VST_Dead_64.txt", ".so", "Q58_VST:/"},
    {"VST3", "VST3s", ".vst3info", "VST3_Scanned_64.xml", "VST3_Dead_64.txt", ".vst3",
     "Q58_VST3:/"},
};

namespace {

const char *const blacklist_file = "_Blacklisted.json";

bool ends_with(const std::string &text, const char *suffix)
{
    size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// An attribute's text exactly as written, empty when absent.
std::string attribute(t_xmltree_element *element, const char *name)
{
    t_xmltree_attribute *node = xmltree_element_getattributenode(element, gensym(name));
    if (!node) return {};
    char *text = nullptr;
    t_atom_long length = 0;
    if (xmltree_node_getnodevalasstring(reinterpret_cast<t_xmltree_node *>(node), &length,
                                        &text) != ZOL_ERR_NONE || !text)
        return {};
    std::string value(text, static_cast<size_t>(length));
    sysmem_freeptr(text);
    return value;
}

struct CacheEntry {
    std::string name, category, file, format, manufacturer, uid;
};

// The "uid" as "%x" reads it: its leading hexadecimal digits, kept as a signed 32-bit value;
// 0 when it has none.
t_atom_long plug_id(const std::string &uid)
{
    unsigned int value = 0;
    if (std::sscanf(uid.c_str(), "%x", &value) != 1) return 0;
    return static_cast<int32_t>(value);
}

int16_t preferences_folder()
{
    int16_t folder = 0;
    return preferences_path("", 0, &folder) == 0 ? folder : 0;
}

bool write_cache_entry(int16_t folder, const std::string &file, const CacheEntry &entry)
{
    t_dictionary *d = dictionary_new();
    if (!d) return false;
    const PluginSymbols &s = pluginpaths_symbols;
    dictionary_appendstring(d, s.plug_name, entry.name.c_str());
    dictionary_appendstring(d, s.manu_name, entry.manufacturer.c_str());
    dictionary_appendstring(d, s.juce_id, entry.file.c_str());
    dictionary_appendstring(d, s.category, entry.category.c_str());
    dictionary_appendlong(d, s.plug_id, plug_id(entry.uid));
    std::string target = pluginfiles_fullname(folder, file);
    bool written = dictionary_write_unsynced(d, target.c_str(), folder) == ZOL_ERR_NONE;
    object_free(d);
    return written;
}

// The file name part of an id the path layer can split, else the id itself.
std::string blacklisted_name(const std::string &id)
{
    int16_t folder = 0;
    char name[ZOL_PATH_MAX];
    if (id.size() < ZOL_PATH_MAX && path_frompathname(id.c_str(), &folder, name) == 0 && *name)
        return name;
    return id;
}

void write_blacklist(int16_t folder, const std::vector<std::string> &ids)
{
    t_atomarray *list = atomarray_new(0, nullptr);
    if (!list) return;
    for (const std::string &id : ids) {
        t_atom a {};
        atom_setsym(&a, gensym(blacklisted_name(id).c_str()));
        atomarray_appendatom(list, &a);
    }
    t_dictionary *d = dictionary_new();
    if (!d) {
        object_free(list);
        return;
    }
    dictionary_appendatomarray(d, pluginpaths_symbols.blacklist,
                               reinterpret_cast<t_object *>(list));
    std::string target = pluginfiles_fullname(folder, blacklist_file);
    dictionary_write_unsynced(d, target.c_str(), folder);
    object_free(d);
}

std::vector<t_xmltree_element *> elements(t_linklist *list)
{
    std::vector<t_xmltree_element *> found;
    if (!list) return found;
    t_atom_long n = linklist_getsize(list);
    for (t_atom_long i = 0; i < n; ++i)
        found.push_back(static_cast<t_xmltree_element *>(linklist_getindex(list, i)));
    return found;
}

// One cache into the information folders; each file met is taken off existing.
void convert_cache(PluginKind kind, int16_t preferences, const int16_t folders[2],
                   std::set<std::string> existing[2], std::set<std::string> present[2])
{
    const PluginKindInfo &info = plugin_kinds[kind];
    if (path_exists(folders[kind], blacklist_file)) path_deletefile(blacklist_file, folders[kind]);
    t_xmltree_document *document = nullptr;
    if (xmltree_document_readfromfile(info.cache, preferences, &document) != ZOL_ERR_NONE) {
        if (document) object_free(document);
        return;
    }
    t_linklist *known_list =
        xmltree_document_getelementsbytagname(document, gensym("KNOWNPLUGINS"));
    std::vector<t_xmltree_element *> known = elements(known_list);
    if (known.empty()) {
        if (known_list) object_free(known_list);
        object_free(document);
        return;
    }
    t_linklist *plugin_list = xmltree_element_getelementsbytagname(known[0], gensym("PLUGIN"));
    t_linklist *black_list = xmltree_element_getelementsbytagname(known[0], gensym("BLACKLISTED"));
    std::vector<CacheEntry> entries;
    std::map<std::string, int> name_count;
    for (t_xmltree_element *element : elements(plugin_list)) {
        CacheEntry entry {attribute(element, "name"), attribute(element, "category"),
                          attribute(element, "file"), attribute(element, "format"),
                          attribute(element, "manufacturer"), attribute(element, "uid")};
        ++name_count[entry.name];
        entries.push_back(std::move(entry));
    }
    for (const CacheEntry &entry : entries) {
        if (entry.name.empty()) continue;
        int target = entry.format == "VST" ? PLUGIN_VST : entry.format == "VST3" ? PLUGIN_VST3 : -1;
        if (target < 0 || folders[target] == 0) continue;
        std::string base = entry.name;
        if (name_count[entry.name] > 1) base += "_" + entry.category;
        std::string file = pluginfiles_encode(base) + plugin_kinds[target].info_suffix;
        existing[target].erase(file);
        if (pluginfiles_matches(folders[target], present[target], file.c_str(),
                                entry.name.c_str(), entry.manufacturer.c_str(),
                                entry.file.c_str()))
            continue;
        if (write_cache_entry(folders[target], file, entry)) present[target].insert(file);
    }
    std::vector<t_xmltree_element *> blacklisted = elements(black_list);
    if (!blacklisted.empty()) {
        std::vector<std::string> ids;
        for (t_xmltree_element *element : blacklisted) {
            std::string id = attribute(element, "id");
            if (!id.empty()) ids.push_back(std::move(id));
        }
        write_blacklist(folders[kind], ids);
    }
    for (t_linklist *list : {known_list, plugin_list, black_list})
        if (list) object_free(list);
    object_free(document);
}

// The saves of a conversion as one batch, ended however the conversion ends.
struct SaveBatch {
    SaveBatch() { path_savebatch_begin(); }
    ~SaveBatch() { path_savebatch_end(); }
    SaveBatch(const SaveBatch &) = delete;
    SaveBatch &operator=(const SaveBatch &) = delete;
};

}  // namespace

int16_t pluginfiles_folder(PluginKind kind)
{
    int16_t folder = 0;
    return preferences_path(plugin_kinds[kind].folder, 1, &folder) == 0 ? folder : 0;
}

std::set<std::string> pluginfiles_list(int16_t folder, PluginKind kind)
{
    std::set<std::string> names;
    t_folderlist *listing = folder ? path_openfolder(folder) : nullptr;
    if (!listing) return names;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, 0)) {
        if (type != ZOL_FOURCC('f', 'o', 'l', 'd') &&
            ends_with(name, plugin_kinds[kind].info_suffix))
            names.insert(name);
    }
    path_closefolder(listing);
    return names;
}

std::string pluginfiles_fullname(int16_t folder, const std::string &file)
{
    char name[ZOL_PATH_MAX];
    if (path_topathname(folder, "", name) != 0) return file;
    return std::string(name) + "/" + file;
}

void pluginfiles_delete(int16_t folder, const std::set<std::string> &names)
{
    for (const std::string &name : names)
        path_deletefile(pluginfiles_fullname(folder, name).c_str(), folder);
}

std::string pluginfiles_encode(const std::string &name)
{
    std::string encoded;
    for (char c : name) {
        if (c == '/') encoded += "&#47;";
        else if (c == ':') encoded += "&#58;";
        else if (c == '\\') encoded += "&#92;";
        else encoded += c;
    }
    return encoded;
}

bool pluginfiles_matches(int16_t folder, const std::set<std::string> &present, const char *file,
                         const char *plug_name, const char *manu_name, const char *juce_id)
{
    if (!present.count(file)) return false;
    t_dictionary *d = nullptr;
    if (dictionary_read(pluginfiles_fullname(folder, file).c_str(), folder, &d) != ZOL_ERR_NONE ||
        !d)
        return false;
    const PluginSymbols &s = pluginpaths_symbols;
    bool same = true;
    const std::pair<t_symbol *, const char *> wanted[] = {
        {s.plug_name, plug_name}, {s.manu_name, manu_name}, {s.juce_id, juce_id}};
    for (const auto &[key, value] : wanted) {
        const char *text = nullptr;
        if (dictionary_getstring(d, key, &text) != ZOL_ERR_NONE || !text ||
            (value && std::strcmp(text, value) != 0)) {
            same = false;
            break;
        }
    }
    object_free(d);
    return same;
}

void pluginpaths_convert(void)
{
    int16_t preferences = preferences_folder();
    int16_t folders[2] = {pluginfiles_folder(PLUGIN_VST), pluginfiles_folder(PLUGIN_VST3)};
    std::set<std::string> existing[2] = {pluginfiles_list(folders[0], PLUGIN_VST),
                                         pluginfiles_list(folders[1], PLUGIN_VST3)};
    std::set<std::string> present[2] = {existing[0], existing[1]};
    // Thousands of small files go into two folders: each is looked at once for what cut-off
    // saves left, not once per file.
    SaveBatch batch;
    for (PluginKind kind : {PLUGIN_VST, PLUGIN_VST3}) {
        const PluginKindInfo &info = plugin_kinds[kind];
        if (!preferences || folders[kind] == 0) continue;
        if (!path_exists(preferences, info.cache) || path_exists(preferences, info.dead)) continue;
        convert_cache(kind, preferences, folders, existing, present);
    }
    for (PluginKind kind : {PLUGIN_VST, PLUGIN_VST3})
        if (folders[kind]) pluginfiles_delete(folders[kind], existing[kind]);
}

extern "C" {
/* The conversion as a scan's end runs it, for benchmarks. Main thread. */
ZOL_API void pluginpaths_convertcaches(void) noexcept;
}

void pluginpaths_convertcaches(void) noexcept
{
    try {
        pluginpaths_convert();
    } catch (...) {  // out of memory: the folders stay as far as they got
    }
}
