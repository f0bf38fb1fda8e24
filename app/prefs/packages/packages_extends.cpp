// SPDX-License-Identifier: GPL-3.0-or-later
/* Which package a package folder belongs to, and which package a package extends: a package
   whose info names another under "extends" counts as part of it when that one lets itself be
   extended ("extensible"), so disabling the extended package takes the extension's folders
   off the search path too. The answers are cached only while a scan puts folders on the
   search path. Main thread. */
#include "app/prefs/packages/packages_internal.h"

#include <filesystem>
#include <map>
#include <string>
#include <strings.h>

#include "app/prefs/packages/packages_roots_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

// While a scan adds folders: package name -> the package it extends.
std::map<t_symbol *, t_symbol *> *cache = nullptr;

t_symbol *info_name(const std::string &folder)
{
    int16_t path = path_folderid(folder.c_str(), 0);
    t_dictionary *info = nullptr;
    if (!path || !std::filesystem::is_regular_file(folder + "/package-info.json") ||
        dictionary_read("package-info.json", path, &info) != ZOL_ERR_NONE || !info)
        return nullptr;
    t_symbol *name = nullptr;
    const char *text = nullptr;
    if (dictionary_getstring(info, gensym("name"), &text) == ZOL_ERR_NONE && text && *text)
        name = gensym(text);
    else if (dictionary_getsym(info, gensym("name"), &name) != ZOL_ERR_NONE || !name ||
             !*name->s_name)
        name = nullptr;
    object_free(info);
    return name;
}

t_atom_long record_long(t_dictionary *record, const char *key)
{
    t_atom_long value = 0;
    if (!record || dictionary_getlong(record, gensym(key), &value) != ZOL_ERR_NONE) return 0;
    return value;
}

t_symbol *record_symbol(t_dictionary *record, const char *key)
{
    t_symbol *value = nullptr;
    const char *text = nullptr;
    if (dictionary_getsym(record, gensym(key), &value) == ZOL_ERR_NONE && value) return value;
    if (dictionary_getstring(record, gensym(key), &text) == ZOL_ERR_NONE && text)
        return gensym(text);
    return nullptr;
}

}  // namespace

void packages_beginextends(void) noexcept
{
    try {
        delete cache;
        cache = new std::map<t_symbol *, t_symbol *>();
    } catch (...) {
        cache = nullptr;  // out of memory: every answer is worked out afresh
    }
}

void packages_endextends(void) noexcept
{
    delete cache;
    cache = nullptr;
}

t_symbol *packages_resolveextends(t_symbol *name) noexcept
{
    if (!name) return name;
    try {
        if (cache) {
            auto found = cache->find(name);
            if (found != cache->end() && found->second && *found->second->s_name)
                return found->second;
        }
        t_symbol *extended = record_symbol(packages_getentry(name), "extends");
        if (!extended || !*extended->s_name) return name;
        t_dictionary *target = packages_getentry(extended);
        if (!target || record_long(target, "extensible") == 0) return name;
        if (cache) (*cache)[name] = extended;
        return extended;
    } catch (...) {
        return name;
    }
}

t_symbol *packages_findbyname_nocase(t_symbol *name) noexcept
{
    if (!name) return gensym("");
    t_symbol *found = packages_canonicalname(name);
    if (packages_getentry(found)) return found;
    cpost("packages: unknown package root found: '%s'\n", name->s_name);
    return gensym("");
}

t_symbol *packages_ownername(int16_t folder) noexcept
{
    try {
        std::string full = packages_foldername(folder);
        if (full.empty()) return gensym("");
        std::filesystem::path parent = std::filesystem::path(full).parent_path();
        std::string parent_name = parent.filename().string();
        if (parent_name.empty()) return gensym("");
        t_symbol *name = info_name(parent.string());
        return packages_findbyname_nocase(name ? name : gensym(parent_name.c_str()));
    } catch (...) {
        return gensym("");
    }
}
