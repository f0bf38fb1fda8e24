// SPDX-License-Identifier: GPL-3.0-or-later
/* The package registry and its scan. The roots are the application's "packages" folders and
   the user package folder (packages_roots). Every folder in a root is a package,
   named by its "package-info.json" when that gives a name, else by the folder; a later folder
   whose name matches a registered one ignoring case lands on the same key. Translated packages
   stand in for the package of their name, whose own folder stays behind as "basevol". The
   registry is kept with the roots' modification times it was built from, so a package folder
   added or removed is seen by the next lookup. A package that extends another leaves the
   search path with it. Safe mode and a suspended scan keep every package out. Main thread. */
#include "app/prefs/packages/packages_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <system_error>

#include "app/prefs/packages/packages_roots_internal.h"
#include "app/shell/startup.h"
#include "kernel/files/paths/path_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "platform/file_os.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_strutil.h"

namespace {

const char *const factory_names[] = {"Zol", "Vek", "Vyxel", "Zol for Stage", "Qub"};

// The translated packages by folder name, read once per chosen translation.
struct TranslationPackages {
    bool read = false;
    std::map<std::string, std::string> folders;
    int64_t generation = 0;
};

TranslationPackages &translated()
{
    static TranslationPackages kept;
    return kept;
}

struct Registry {
    t_dictionary *records = nullptr;    // name -> record; owns them
    std::vector<t_dictionary *> order;  // by name, ignoring case
    std::vector<std::string> roots;     // what it was built from
    std::vector<int64_t> dates;         // the roots' modification times, ns
    int64_t generation = -1;            // of the translated packages
};

Registry &registry()
{
    static Registry kept;
    return kept;
}

std::vector<t_symbol *> &removed()
{
    static std::vector<t_symbol *> names;
    return names;
}

int64_t modified_ns(const std::string &folder)
{
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) return -1;
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

std::vector<std::string> subfolders(const std::string &folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_directory(error) && entry.path().filename().string()[0] != '.')
            found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool is_factory_name(const char *name)
{
    for (const char *factory : factory_names) {
        if (std::strcmp(factory, name) == 0) return true;
    }
    return false;
}

int32_t packages_domainforroot(const PackageRoot &root, const char *name)
{
    if (root.application) return is_factory_name(name) ? 1 : 32;
    return root.user ? PACKAGE_DOMAIN_USER : PACKAGE_DOMAIN_OTHER;
}

t_atom_long packages_record_long(t_dictionary *record, const char *key, t_atom_long otherwise)
{
    t_atom_long value = otherwise;
    if (record && dictionary_getlong(record, gensym(key), &value) != ZOL_ERR_NONE)
        return otherwise;
    return value;
}

t_symbol *record_text(t_dictionary *record, const char *key)
{
    const char *text = nullptr;
    if (dictionary_getstring(record, gensym(key), &text) == ZOL_ERR_NONE && text)
        return gensym(text);
    t_symbol *value = nullptr;
    if (dictionary_getsym(record, gensym(key), &value) == ZOL_ERR_NONE && value) return value;
    return nullptr;
}

t_dictionary *packages_read_info(const std::string &folder)
{
    int16_t path = path_folderid(folder.c_str(), 0);
    char name[ZOL_PATH_MAX];
    if (!path || path_topathname(path, "package-info.json", name) != 0) return nullptr;
    if (os_file_kind(name) != OS_FILE_FILE) return nullptr;
    t_dictionary *info = nullptr;
    if (dictionary_read("package-info.json", path, &info) != ZOL_ERR_NONE) return nullptr;
    return info;
}

// True when the new record is older than the application's own copy of the package.
bool older_than_application(t_dictionary *record, t_symbol *name,
                            const std::vector<PackageRoot> &roots)
{
    for (const PackageRoot &root : roots) {
        if (!root.application) continue;
        t_dictionary *own = packages_read_info(root.folder + "/" + name->s_name);
        if (!own) return false;
        t_symbol *mine = record_text(record, "version");
        t_symbol *theirs = record_text(own, "version");
        bool older = theirs && (!mine || versioncmp(mine->s_name, theirs->s_name) == 1);
        object_free(own);
        return older;
    }
    return false;
}

t_dictionary *lookup(t_symbol *name)
{
    t_dictionary *found = nullptr;
    if (!registry().records) return nullptr;
    t_object *value = nullptr;
    if (dictionary_getdictionary(registry().records, name, &value) == ZOL_ERR_NONE)
        found = reinterpret_cast<t_dictionary *>(value);
    return found;
}

t_symbol *canonical(t_symbol *name)
{
    Registry &r = registry();
    if (!r.records || !name) return name;
    if (dictionary_hasentry(r.records, name)) return name;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys(r.records, &count, &keys) != ZOL_ERR_NONE) return name;
    t_symbol *found = name;
    for (int32_t i = 0; i < count; ++i) {
        if (strcasecmp(keys[i]->s_name, name->s_name) == 0) {
            found = keys[i];
            break;
        }
    }
    dictionary_freekeys(r.records, count, keys);
    return found;
}

// Records the package, or keeps the one already there (the user's, or a newer one).
void packages_register(t_dictionary *records, t_symbol *name, t_dictionary *record,
                     int32_t domain, const std::vector<PackageRoot> &roots)
{
    // The installer's own mark in the info file stays; application packages always have it.
    if (domain & 0x21) dictionary_appendlong(record, gensym("q58install"), 1);
    dictionary_appendlong(record, gensym("domain"), domain);
    dictionary_appendlong(record, gensym("removable"), domain == PACKAGE_DOMAIN_USER ? 1 : 0);
    dictionary_appendlong(record, gensym("enable"), packages_isenabled(name));
    dictionary_appendsym(record, gensym("type"), gensym("package"));
    int32_t stored = packages_storeddomain(name);
    t_object *value = nullptr;
    t_dictionary *existing = nullptr;
    if (dictionary_getdictionary(records, name, &value) == ZOL_ERR_NONE)
        existing = reinterpret_cast<t_dictionary *>(value);
    t_atom_long domains = packages_record_long(existing, "domains", 0);
    if (existing) {
        t_atom_long old_domain = packages_record_long(existing, "domain", -1);
        bool keep = (!(domain == 1 || domain == 32) &&
                     older_than_application(record, name, roots)) ||
                    (old_domain >= 0 && old_domain < domain && stored != domain);
        if (keep) {
            dictionary_appendlong(existing, gensym("domains"), domain | domains);
            object_free(record);
            return;
        }
    }
    dictionary_appendlong(record, gensym("domains"), domain | domains);
    dictionary_appenddictionary(records, name, reinterpret_cast<t_object *>(record));
}

// A translated package's record: its own info file, where it has one, with its folder.
t_dictionary *folder_record(const char *name, const std::string &folder)
{
    t_dictionary *record = packages_read_info(folder);
    if (!record) record = dictionary_new();
    if (!record) return nullptr;
    if (!dictionary_hasentry(record, gensym("name")))
        dictionary_appendsym(record, gensym("name"), gensym(name));
    dictionary_appendstring(record, gensym("path"), folder.c_str());
    dictionary_appendlong(record, gensym("vol"), path_folderid(folder.c_str(), 0));
    return record;
}

// One folder of a root: its record, stood in for by a translated package of its name.
void scan_folder(t_dictionary *records, const PackageRoot &root, const std::string &entry,
                 const std::vector<PackageRoot> &roots)
{
    std::string folder = root.folder + "/" + entry;
    t_dictionary *info = packages_read_info(folder);
    std::string name = entry;
    t_symbol *info_name = info ? record_text(info, "name") : nullptr;
    if (info_name && *info_name->s_name && strcasecmp(info_name->s_name, entry.c_str()) != 0) {
        cpost("packages: package name (%s) is different from folder name (%s)\n",
              info_name->s_name, entry.c_str());
        t_object *held = nullptr;
        if (dictionary_getdictionary(records, info_name, &held) == ZOL_ERR_NONE && held &&
            packages_record_long(reinterpret_cast<t_dictionary *>(held), "domain", -1) ==
                packages_domainforroot(root, info_name->s_name))
            cpost("packages: package of the same name (%s) is already installed\n",
                  info_name->s_name);
        name = std::string(info_name->s_name).substr(0, 511);
    }
    // The canonical name among what this scan registered so far.
    t_symbol *key = gensym(name.c_str());
    {
        int32_t count = 0;
        t_symbol **keys = nullptr;
        if (dictionary_getkeys(records, &count, &keys) == ZOL_ERR_NONE) {
            for (int32_t i = 0; i < count; ++i) {
                if (strcasecmp(keys[i]->s_name, key->s_name) == 0) key = keys[i];
            }
            dictionary_freekeys(records, count, keys);
        }
    }
    const TranslationPackages &t = translated();
    auto stand_in = t.folders.find(key->s_name);
    t_dictionary *record = nullptr;
    if (stand_in != t.folders.end()) {
        if (info) object_free(info);
        info = nullptr;
        record = folder_record(key->s_name, stand_in->second);
        if (!record) return;
        dictionary_appendstring(record, gensym("basepath"), folder.c_str());
        dictionary_appendlong(record, gensym("basevol"), path_folderid(folder.c_str(), 0));
    } else {
        record = info ? info : dictionary_new();
        if (!record) return;
        if (!dictionary_hasentry(record, gensym("name")))
            dictionary_appendsym(record, gensym("name"), key);
        dictionary_appendstring(record, gensym("path"), folder.c_str());
        dictionary_appendlong(record, gensym("vol"), path_folderid(folder.c_str(), 0));
    }
    if (!packages_checkplatform(key, record)) {
        object_free(record);
        return;
    }
    packages_register(records, key, record, packages_domainforroot(root, key->s_name), roots);
}

void sort_registry(Registry &r)
{
    r.order.clear();
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys(r.records, &count, &keys) != ZOL_ERR_NONE) return;
    std::vector<std::pair<std::string, t_dictionary *>> sorted;
    for (int32_t i = 0; i < count; ++i) {
        t_dictionary *record = lookup(keys[i]);
        t_symbol *name = record ? record_text(record, "name") : nullptr;
        sorted.emplace_back(name ? name->s_name : "", record);
    }
    dictionary_freekeys(r.records, count, keys);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        return strcasecmp(a.first.c_str(), b.first.c_str()) < 0;
    });
    for (const auto &entry : sorted) r.order.push_back(entry.second);
}

void build_registry()
{
    Registry &r = registry();
    packages_initclass();
    std::vector<PackageRoot> roots = packages_roots();
    t_dictionary *records = dictionary_new();
    if (!records) return;
    for (const char *factory : factory_names) {
        if (t_dictionary *record = dictionary_new()) {
            dictionary_appendsym(record, gensym("name"), gensym(factory));
            packages_register(records, gensym(factory), record, 1, roots);
        }
    }
    for (const PackageRoot &root : roots) {
        for (const std::string &entry : subfolders(root.folder))
            scan_folder(records, root, entry, roots);
    }
    for (const auto &[name, folder] : translated().folders) {
        if (dictionary_hasentry(records, gensym(name.c_str()))) continue;
        if (t_dictionary *record = folder_record(name.c_str(), folder)) {
            PackageRoot none;
            packages_register(records, gensym(name.c_str()), record,
                              packages_domainforroot(none, ""), roots);
        }
    }
    for (t_symbol *name : removed()) dictionary_deleteentry(records, name);
    if (r.records) object_free(r.records);
    r.records = records;
    r.roots.clear();
    r.dates.clear();
    for (const PackageRoot &root : roots) {
        r.roots.push_back(root.folder);
        r.dates.push_back(modified_ns(root.folder));
    }
    r.generation = translated().generation;
    sort_registry(r);
}

bool registry_current()
{
    Registry &r = registry();
    if (!r.records || r.generation != translated().generation) return false;
    std::vector<PackageRoot> roots = packages_roots();
    if (roots.size() != r.roots.size()) return false;
    for (size_t i = 0; i < roots.size(); ++i) {
        if (roots[i].folder != r.roots[i] || modified_ns(roots[i].folder) != r.dates[i])
            return false;
    }
    return true;
}

// The registry as the roots now stand; false in safe mode.
bool ensure_registry()
{
    if (startup_getsafemode()) return false;
    if (!registry_current()) build_registry();
    return registry().records != nullptr;
}


}  // namespace

std::vector<t_dictionary *> packages_records(void)
{
    if (!ensure_registry()) return {};
    return registry().order;
}

t_dictionary *packages_getentry(t_symbol *name) noexcept
{
    try {
        if (!name || !ensure_registry()) return nullptr;
        return lookup(name);
    } catch (...) {
        return nullptr;
    }
}

t_symbol *packages_canonicalname(t_symbol *name) noexcept
{
    try {
        if (!ensure_registry()) return name;
        return canonical(name);
    } catch (...) {
        return name;
    }
}

int16_t packages_getpackagepath(const char *name) noexcept
{
    if (!name || !*name) return 0;
    t_dictionary *record = packages_getentry(packages_canonicalname(gensym(name)));
    return static_cast<int16_t>(packages_record_long(record, "vol", 0));
}

void packages_forgetregistry(void) noexcept
{
    Registry &r = registry();
    if (r.records) object_free(r.records);
    r.records = nullptr;
    r.order.clear();
    r.roots.clear();
    r.dates.clear();
}

void packages_addremoved(t_symbol *name) noexcept
{
    try {
        if (name && std::find(removed().begin(), removed().end(), name) == removed().end())
            removed().push_back(name);
    } catch (...) {
        // out of memory: the package may come back with the next scan
    }
}

void packages_clearremoved(t_symbol *name) noexcept
{
    auto &names = removed();
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

namespace {

// A folder of an enabled package stays off the search path while the package it extends is
// disabled: the extension is part of it.
bool searched(int16_t folder)
{
    t_symbol *owner = packages_ownername(folder);
    if (!packages_isenabled(owner)) return false;
    t_symbol *extended = packages_resolveextends(owner);
    return extended == owner || packages_isenabled(extended);
}

bool on_program_path(const std::string &folder)
{
    const char *path = std::getenv("PATH");
    if (!path) return false;
    const std::string entries = std::string(":") + path + ":";
    return entries.find(":" + folder + ":") != std::string::npos;
}

// Programs and libraries a package ships in its "support" folder (and the subfolders of it
// named for 64-bit builds) are found by name. A folder named once is not named again, so
// rescans do not make PATH grow.
void put_support_on_program_path()
{
    for (int16_t folder : packages_createsubpathlist("support")) {
        const std::string name = packages_foldername(folder);
        if (name.empty()) continue;
        std::vector<std::string> folders = {name};
        for (const std::string &entry : subfolders(name)) {
            if (entry.size() >= 2 && entry.compare(entry.size() - 2, 2, "64") == 0)
                folders.push_back(name + "/" + entry);
        }
        for (const std::string &each : folders) {
            if (!on_program_path(each)) path_prependtoenvpath(each.c_str());
        }
    }
}

}  // namespace

void packages_scan(void) noexcept
{
    if (startup_getsafemode() || packages_scansuspended()) return;
    packages_watchroots();
    try {
        build_registry();
        std::vector<const char *> names = {"snippets"};
        for (const char *name : packages_standardsubfolders()) names.push_back(name);
        packages_beginextends();
        for (const char *name : names) {
            const bool snippets = std::strcmp(name, "snippets") == 0;  // never searched
            for (int16_t folder : packages_createsubpathlist(name)) {
                if (searched(folder) && !snippets) path_addpath(folder, 1, 0);
            }
        }
        packages_endextends();
        put_support_on_program_path();
    } catch (...) {
        // The packages added so far stay on the search path.
        packages_endextends();
    }
}

void packages_readtranslationpackages(int16_t translation) noexcept
{
    TranslationPackages &t = translated();
    if (t.read) return;
    t.read = true;
    ++t.generation;
    try {
        std::string folder = packages_foldername(translation);
        if (folder.empty()) return;
        std::string root = folder + "/packages";
        for (const std::string &name : subfolders(root)) t.folders[name] = root + "/" + name;
    } catch (...) {
        t.folders.clear();  // out of memory: the packages stay untranslated
    }
}

void packages_forgettranslationpackages(void) noexcept
{
    translated().read = false;
    translated().folders.clear();
    ++translated().generation;
}
