// SPDX-License-Identifier: GPL-3.0-or-later
/* What is asked of a snapshot dictionary without a reader: its names, its embed flag, the file
   reference that says which file it belongs to and that file's identity, and where an export
   of it goes. File names come from messages and documents: they are only ever resolved through
   the path calls, never handed to a shell. Main thread. */
#include <cstdio>
#include <cstring>
#include <string>

#include "params/snapshots/snapshot_format_internal.h"
#include "zol_compression.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

t_symbol *symbol_of(t_dictionary *d, const char *key)
{
    t_symbol *s = nullptr;
    if (!d || dictionary_getsym(d, gensym(key), &s) != ZOL_ERR_NONE || !s) return gensym("");
    return s;
}

t_dictionary *fileref_of(t_dictionary *d)
{
    t_object *ref = nullptr;
    if (!d || dictionary_getdictionary(d, gensym("fileref"), &ref) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_dictionary *>(ref);
}

bool empty(t_symbol *s)
{
    return !s || !*s->s_name;
}

}  // namespace

t_symbol *snapshot_getname(t_dictionary *d) noexcept { return symbol_of(d, "name"); }
t_symbol *snapshot_getorigin(t_dictionary *d) noexcept { return symbol_of(d, "origin"); }
t_symbol *snapshot_gettype(t_dictionary *d) noexcept { return symbol_of(d, "type"); }
t_symbol *snapshot_getsubtype(t_dictionary *d) noexcept { return symbol_of(d, "subtype"); }

int32_t snapshot_getembed(t_dictionary *d) noexcept
{
    t_atom_long embed = 0;
    if (!d || dictionary_getlong(d, gensym("embed"), &embed) != ZOL_ERR_NONE) return 0;
    return embed != 0;
}

t_symbol *snapshot_getfileid(t_dictionary *d) noexcept
{
    return symbol_of(fileref_of(d), "snapshotfileid");
}

int16_t snapshot_folderpath(t_symbol *folder) noexcept
{
    if (empty(folder)) return 0;
    // A stored folder may be written relative to a known folder ("~/..."): made absolute first.
    char absolute[ZOL_PATH_MAX] = "";
    if (path_nameconform(folder->s_name, absolute, 0, 1) != 0) return 0;
    int16_t path = 0;
    return path_frompathname(absolute, &path, nullptr) == 0 ? path : 0;
}

t_symbol *snapshot_makefileid(const char *filename, int16_t path, t_symbol *origin,
                              t_atom_long position) noexcept
{
    char full[ZOL_PATH_MAX] = "";
    path_topotentialname(path, filename ? filename : "", full, 0);
    char number[32];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(position));
    try {
        std::string text = std::string(full) + (origin ? origin->s_name : "") + number;
        char *hex = nullptr;
        if (memory_md5hex(text.data(), text.size(), &hex) != ZOL_ERR_NONE || !hex)
            return gensym("");
        t_symbol *id = gensym(hex);
        sysmem_freeptr(hex);
        return id;
    } catch (...) {
        return gensym("");
    }
}

void snapshot_appendfileref(t_dictionary *d, t_symbol *name, t_symbol *filename,
                            t_symbol *folder, t_symbol *origin, t_atom_long position) noexcept
{
    if (!d) return;
    t_dictionary *ref = dictionary_new();
    if (!ref) return;
    dictionary_appendsym(ref, gensym("name"), name ? name : gensym(""));
    dictionary_appendsym(ref, gensym("filename"), filename ? filename : gensym(""));
    char conformed[ZOL_PATH_MAX] = "";
    if (!empty(folder)) path_nameconform(folder->s_name, conformed, 0, 10);
    dictionary_appendstring(ref, gensym("filepath"), conformed);
    dictionary_appendlong(ref, gensym("filepos"), position);
    dictionary_appendsym(ref, gensym("snapshotfileid"),
                         snapshot_makefileid(filename ? filename->s_name : "",
                                             snapshot_folderpath(folder), origin, position));
    dictionary_deleteentry(d, gensym("fileref"));
    dictionary_appenddictionary(d, gensym("fileref"), reinterpret_cast<t_object *>(ref));
}

int16_t snapshot_choosesavefile(t_symbol *filename, t_symbol *defaultname, char *name,
                                int16_t *path) noexcept
{
    if (!name || !path) return -1;
    if (!empty(filename)) return path_frompotentialpathname(filename->s_name, path, name) == 0 ? 0 : -1;
    std::snprintf(name, 512, "%s", defaultname ? defaultname->s_name : "");
    if (char *dot = std::strrchr(name, '.'); dot && dot != name) *dot = '\0';
    std::strncat(name, ".zolsnap", ZOL_PATH_MAX - std::strlen(name) - 1);
    t_fourcc type = ZOL_SNAPSHOT_FILETYPE;
    t_fourcc types[1] = {ZOL_SNAPSHOT_FILETYPE};
    *path = 0;
    return saveasdialog_extended(name, path, &type, types, 1);
}
