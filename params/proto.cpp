// SPDX-License-Identifier: GPL-3.0-or-later
/* The object prototype table. The first file found under a prototype name wins: earlier
   packages before later ones, and within a folder the listing's sorted order. A class folder
   named again by a later package is added to the class's folders and scanned after the ones
   before it (those, scanned already, would only give names the class holds, since the table
   is made once); a file whose name the class holds is skipped. Older prototypes kept as message
   text are listed but not read here: their users evaluate them. Messages those older files
   send to "#XXX" land in a sink that ignores them. The scan leaves the search path as it
   found it. A walk below a class folder follows links, so it remembers the folders it has
   been in (by their identity on disk) and stops at a depth of 32 as well. */
#include "params/proto_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/prefs/packages/packages_subpaths.h"
#include "kernel/object/classes/method_cast.h"
#include "platform/folder_os.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

struct ClassEntry {
    t_symbol *classname;
    std::vector<t_proto_record> prototypes;
    std::unordered_map<t_symbol *, size_t> byName;  // prototype name -> index in prototypes
    std::vector<int16_t> folders;
    size_t scanned = 0;  // folders already scanned, from the front
};

struct Table {
    bool scanned = false;
    std::vector<std::unique_ptr<ClassEntry>> classes;  // in the order first found
    std::unordered_map<t_symbol *, ClassEntry *> byClass;
};

Table &table()
{
    static Table t;
    return t;
}

const t_fourcc accepted[] = {ZOL_FOURCC('J', 'S', 'O', 'N'), ZOL_FOURCC('z', 'o', 'l', 'b'),
                             ZOL_FOURCC('T', 'E', 'X', 'T'), ZOL_FOURCC('Q', 'u', 'b', 'X'),
                             ZOL_FOURCC('z', 'P', 'r', 'j'), ZOL_FOURCC('z', 'Z', 'i', 'p'),
                             ZOL_FOURCC('z', 'L', 's', 'n'), ZOL_FOURCC('z', 'P', 'a', 'k')};
constexpr int16_t accepted_count = sizeof accepted / sizeof accepted[0];
constexpr const char *json_suffix = ".zolproto";

const t_fourcc folder_type = ZOL_FOURCC('f', 'o', 'l', 'd');

bool is_accepted(t_fourcc type)
{
    return std::find(std::begin(accepted), std::end(accepted), type) != std::end(accepted);
}

bool has_json_suffix(const std::string &name)
{
    const size_t n = std::strlen(json_suffix);
    if (name.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = name[name.size() - n + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != json_suffix[i]) return false;
    }
    return true;
}

// The id of folder's subfolder name, or 0.
int16_t subfolder(int16_t folder, const char *name)
{
    int16_t id = 0;
    return path_subfolder(folder, name, &id) == 0 ? id : 0;
}

// A folder as the disk knows it, whatever link leads to it.
struct FolderIdentity {
    uint64_t device;
    uint64_t inode;
    bool operator==(const FolderIdentity &) const = default;
};

// The folders one walk below a class folder has been in.
struct Walk {
    std::vector<FolderIdentity> seen;
    // True the first time folder is met; a folder whose identity cannot be had is walked once
    // by its id only, as the depth limit still bounds it.
    bool enter(int16_t folder)
    {
        char full[ZOL_PATH_MAX];
        t_os_file_status status;
        if (path_topathname(folder, "", full) != 0 || os_file_status(full, &status) != 0)
            return true;
        const FolderIdentity id{status.device, status.inode};
        if (std::find(seen.begin(), seen.end(), id) != seen.end()) return false;
        seen.push_back(id);
        return true;
    }
};

// Calls fn with the type and name of each item of folder, in sorted order.
template <typename Fn>
void each_item(int16_t folder, Fn fn)
{
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return;
    std::vector<std::pair<t_fourcc, std::string>> items;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, ZOL_FOLDERNEXT_BUNDLE_AS_FOLDER))
        items.emplace_back(type, name);
    path_closefolder(listing);
    for (auto &[t, n] : items) fn(t, n);
}

ClassEntry &entry_of(t_symbol *classname)
{
    Table &t = table();
    if (auto found = t.byClass.find(classname); found != t.byClass.end()) return *found->second;
    t.classes.push_back(std::make_unique<ClassEntry>());
    ClassEntry &made = *t.classes.back();
    made.classname = classname;
    t.byClass.emplace(classname, &made);
    return made;
}

void proto_scanfolder(ClassEntry &entry, int16_t folder, Walk &walk, int depth)
{
    if (depth > 32 || !walk.enter(folder)) return;  // a folder linked into itself
    each_item(folder, [&](t_fourcc type, const std::string &name) {
        // This file format table may not know the suffix of prototypes kept as JSON.
        if (has_json_suffix(name)) type = ZOL_FILETYPE_JSON;
        if (is_accepted(type)) {
            char shown[ZOL_PATH_MAX];
            std::snprintf(shown, sizeof shown, "%s", name.c_str());
            if (has_json_suffix(name)) shown[name.size() - std::strlen(json_suffix)] = '\0';
            else fileformat_stripsuffix_fortypes(shown, accepted, accepted_count, 0);
            t_symbol *protoname = gensym(shown);
            if (!entry.byName.emplace(protoname, entry.prototypes.size()).second) return;
            entry.prototypes.push_back({gensym(name.c_str()), protoname, folder});
        } else if (type == folder_type) {
            if (int16_t sub = subfolder(folder, name.c_str()))
                proto_scanfolder(entry, sub, walk, depth + 1);
        }
    });
}

void proto_addfolder(t_symbol *classname, int16_t folder)
{
    ClassEntry &entry = entry_of(classname);
    if (folder && std::find(entry.folders.begin(), entry.folders.end(), folder) ==
                      entry.folders.end())
        entry.folders.push_back(folder);
    // A folder scanned before would only give names the entry holds: the table is made once,
    // and files added meanwhile are not looked for.
    for (; entry.scanned < entry.folders.size(); ++entry.scanned) {
        Walk walk;
        proto_scanfolder(entry, entry.folders[entry.scanned], walk, 0);
    }
}

void proto_scanpackage(int16_t folder)
{
    each_item(folder, [&](t_fourcc type, const std::string &name) {
        if (type != folder_type) return;
        int16_t sub = subfolder(folder, name.c_str());
        if (!sub) return;
        if (name == "zol" || name == "z4l") {
            each_item(sub, [&](t_fourcc inner, const std::string &classname) {
                if (inner != folder_type) return;
                if (int16_t c = subfolder(sub, classname.c_str()))
                    proto_addfolder(gensym(classname.c_str()), c);
            });
        } else {
            proto_addfolder(gensym(name.c_str()), sub);
        }
    });
}

void *sink_anything(t_object *, t_symbol *, int32_t, t_atom *) noexcept
{
    return nullptr;
}

void make_sink()
{
    static t_class *sink_class = nullptr;
    if (!sink_class) {
        sink_class = class_new("protoxxx", nullptr, nullptr, sizeof(t_object), nullptr,
                               ZOL_ARG_CANT, 0);
        if (!sink_class) return;
        class_addmethod(sink_class, as_method(sink_anything), "anything", ZOL_ARG_GIMME, 0);
    }
    static t_object *sink = nullptr;
    if (!sink) sink = static_cast<t_object *>(object_alloc(sink_class));
    if (sink) gensym("#XXX")->s_thing = sink;
}

const t_proto_record *find_in(const ClassEntry &entry, t_symbol *name)
{
    auto found = entry.byName.find(name);
    return found == entry.byName.end() ? nullptr : &entry.prototypes[found->second];
}

}  // namespace

void proto_init(void) noexcept
{
    Table &t = table();
    if (t.scanned) return;
    try {
        std::vector<int16_t> folders = packages_createsubpathlist("object-prototypes", 1);
        if (folders.empty()) return;
        make_sink();
        t.scanned = true;
        for (int16_t folder : folders) proto_scanpackage(folder);
    } catch (...) {
        t.byClass.clear();  // short of memory: no prototypes rather than half of them
        t.classes.clear();
    }
}

void proto_reset(void) noexcept
{
    table().byClass.clear();
    table().classes.clear();
    table().scanned = false;
}

const t_proto_record *proto_find(t_symbol *classname, t_symbol *name) noexcept
{
    if (!classname || !name) return nullptr;
    proto_init();
    auto found = table().byClass.find(classname);
    return found == table().byClass.end() ? nullptr : find_in(*found->second, name);
}

t_zol_err proto_read(t_symbol *classname, t_symbol *name, t_dictionary **out) noexcept
{
    if (!out) return ZOL_ERR_GENERIC;
    *out = nullptr;
    if (!name) return ZOL_ERR_GENERIC;
    proto_init();
    const t_proto_record *record = nullptr;
    if (classname) {
        record = proto_find(classname, name);
    } else {
        for (auto &entry : table().classes)
            if ((record = find_in(*entry, name))) break;
    }
    if (!record || !std::strstr(record->file->s_name, json_suffix)) return ZOL_ERR_GENERIC;
    // A file gone since the scan is no prototype any more, and nothing to tell the user of.
    t_extfileinfo info;
    if (path_fileinfo(record->file->s_name, record->folder, &info) != 0) return ZOL_ERR_GENERIC;
    const t_zol_err err = dictionary_read(record->file->s_name, record->folder, out);
    if (err != ZOL_ERR_NONE || !*out) {
        if (*out) object_free(*out);
        *out = nullptr;
        error("prototype %s: %s is not a readable JSON dictionary", name->s_name,
              record->file->s_name);
        return ZOL_ERR_GENERIC;
    }
    return ZOL_ERR_NONE;
}

int32_t proto_file(t_symbol *classname, t_symbol *name, t_symbol **file, int16_t *folder) noexcept
{
    const t_proto_record *record = proto_find(classname, name);
    if (!record) return 0;
    if (file) *file = record->file;
    if (folder) *folder = record->folder;
    return 1;
}
