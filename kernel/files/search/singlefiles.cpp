// SPDX-License-Identifier: GPL-3.0-or-later
/* Single files: files made findable by their full name without putting their folder on the
   search list. The fast cache holds each as a file of its folder with no folder entry, and the
   user database records it, so a file of a folder the cache reads anyway is never taken for
   one. Only files of unmanaged folders qualify: others are found by name already. Folder
   identity is exact-case here, so only the file's own name is lower-cased for the cache.
   Main thread. */
#include <cctype>
#include <cstring>

#include "kernel/files/paths/path_internal.h"
#include "kernel/files/search/pathcache_internal.h"
#include "kernel/files/search/pathslots_internal.h"
#include "kernel/files/search/singlefiles.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/files/hooks/userdb_hooks.h"
#include "zol_path.h"
#include "zol_string.h"

namespace {

// The full name conformed to slash style, absolute: the key of the recorded rows.
bool row_name(const char *fullname, char *out)
{
    return fullname && fullname[0] && path_nameconform(fullname, out, 0, 1) == 0;
}

void lower_ascii(char *text)
{
    for (; *text; ++text)
        *text = static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
}

// The name of a symbol atom or a string object, else null.
const char *atom_name(const t_atom *a)
{
    if (atom_gettype(a) == ZOL_ARG_SYM) return atom_getsym(a)->s_name;
    if (atom_gettype(a) != ZOL_ARG_OBJ) return nullptr;
    t_object *o = static_cast<t_object *>(atom_getobj(a));
    if (!o || object_isnogood(o) || object_classname(o) != gensym("string")) return nullptr;
    return string_getptr(reinterpret_cast<t_string *>(o));
}

}  // namespace

int16_t pathcache_addfile(const char *fullname) noexcept
{
    int16_t folder = 0;
    char item[ZOL_PATH_MAX];
    if (!fullname || path_splitfullpath(fullname, &folder, item) != 0) {
        if (fullname) pathcache_removefile(fullname);
        return -1;
    }
    t_object *cache = pathcache_global();
    if (!cache || !item[0] || !path_isunmanaged(folder)) return -1;
    if (!pathcache_addentry(cache, nullptr, item, folder, nullptr)) return -1;
    char row[ZOL_PATH_MAX];
    if (row_name(fullname, row)) userdb_hooks.userdb_singleton_add(row);
    return 0;
}

int16_t pathcache_removefile(const char *fullname) noexcept
{
    char row[ZOL_PATH_MAX];
    if (!row_name(fullname, row)) return -1;
    int32_t recorded = userdb_hooks.userdb_singleton_exists(row);
    char folder_name[ZOL_PATH_MAX];
    char file[ZOL_PATH_MAX];
    if (path_splitnames(row, folder_name, file) != 0 || !file[0]) {
        if (recorded) userdb_hooks.userdb_singleton_remove(row);
        return -1;
    }
    lower_ascii(file);
    t_pathrecord record;
    int16_t folder = 0;
    if (pathrecord_fromsystemname(&record, folder_name[0] ? folder_name : "/") == 0)
        folder = pathtable_find(&record);
    if (!folder) {
        if (recorded) userdb_hooks.userdb_singleton_remove(row);
        return -1;
    }
    t_object *cache = pathcache_global();
    if (cache && pathcache_hasfolder(cache, folder) && !recorded) return -1;
    int32_t dropped = pathcache_dropfile(file, folder);
    userdb_hooks.userdb_singleton_remove(row);
    return dropped == 0 ? 0 : -1;
}

int32_t path_addfiles(int32_t ac, const t_atom *av) noexcept
{
    int32_t added = 0;
    for (int32_t i = 0; av && i < ac; ++i) {
        const char *name = atom_name(&av[i]);
        if (name && pathcache_addfile(name) == 0) ++added;
    }
    return added;
}

void path_removefiles(int32_t ac, const t_atom *av) noexcept
{
    for (int32_t i = 0; av && i < ac; ++i) {
        if (const char *name = atom_name(&av[i])) pathcache_removefile(name);
    }
}

int32_t path_addfolders(int32_t ac, const t_atom *av) noexcept
{
    if (!pathcache_global()) return 0;
    int32_t added = 0;
    for (int32_t i = 0; av && i < ac; ++i) {
        if (atom_gettype(&av[i]) != ZOL_ARG_SYM) continue;
        t_symbol *name = atom_getsym(&av[i]);
        int16_t folder = 0;
        char item[ZOL_PATH_MAX];
        if (path_splitfullpath(name->s_name, &folder, item) != 0 || item[0]) continue;
        if (!path_isunmanaged(folder)) continue;
        t_atom message[2];
        atom_setsym(&message[0], name);
        int32_t count = 1;
        const char *slash = std::strrchr(name->s_name, '/');
        if (slash && slash[1]) atom_setsym(&message[count++], gensym(slash + 1));
        path_setsearchpath(count, message, 1);
        ++added;
    }
    return added;
}

int32_t pathcache_managesfile(const char *fullpath) noexcept
{
    int16_t folder = 0;
    char item[ZOL_PATH_MAX];
    if (!fullpath || path_splitfullpath(fullpath, &folder, item) != 0 || !folder) return 0;
    return path_isunmanaged(folder) ? 0 : 1;
}
