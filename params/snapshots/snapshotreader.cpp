// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot reader: it checks a snapshot dictionary (its kind, version and names) and hands
   out copies of its payload and list. Readers come from dictionaries or from ".zolsnap" files;
   a part that a dictionary lacks is read from the file its "fileref" names. Newer versions
   than 2 are refused; what a snapshot carries beyond the checked keys is passed on as it is.
   Main thread. */
#include <cstdio>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "params/snapshots/snapshot_format_internal.h"
#include "zol_atomarray.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysfile.h"
#include "zol_sysmem.h"

struct snapshotreader {
    t_object ob;
    t_dictionary *dictionary;  /* the whole snapshot; owned */
    t_dictionary *payload;     /* "snapshot", borrowed from dictionary; null when absent */
    t_dictionary *list;        /* "snapshotlist", borrowed; null when absent */
    t_symbol *filetype;
    t_symbol *type;
    t_symbol *subtype;
    t_atom_long version;
    t_atom_long minorversion;
    t_symbol *name;
    t_symbol *origin;
    t_symbol *filename;        /* from "fileref" */
    t_symbol *filepath;        /* from "fileref": the folder's full name */
    t_atom_long filepos;       /* from "fileref", -1 by default */
    t_atom_long zipped;        /* "snapshot_is_zipped": kept, never acted on */
};

namespace {

t_class *reader_class = nullptr;

void reader_free(t_snapshotreader *x) noexcept
{
    if (x->dictionary) object_free(x->dictionary);
    x->dictionary = nullptr;
}

t_class *snapshotreader_initclass()
{
    if (reader_class) return reader_class;
    t_class *c = class_new("snapshotreader", nullptr, as_method(reader_free),
                           sizeof(t_snapshotreader), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return nullptr;
    class_register(gensym("nobox"), c);
    reader_class = c;
    return c;
}

t_snapshotreader *snapshotreader_new()
{
    t_class *c = snapshotreader_initclass();
    auto *x = c ? static_cast<t_snapshotreader *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->filetype = x->type = x->subtype = x->name = x->origin = gensym("");
    x->filename = x->filepath = gensym("");
    x->filepos = -1;
    return x;
}

// A required symbol: absent or another kind fails (leaving the empty symbol).
bool required_symbol(t_dictionary *d, const char *key, t_symbol **out)
{
    *out = gensym("");
    return dictionary_getsym(d, gensym(key), out) == ZOL_ERR_NONE && *out;
}

t_symbol *optional_symbol(t_dictionary *d, const char *key)
{
    t_symbol *s = nullptr;
    return dictionary_getsym(d, gensym(key), &s) == ZOL_ERR_NONE && s ? s : gensym("");
}

t_dictionary *optional_dictionary(t_dictionary *d, const char *key)
{
    t_object *o = nullptr;
    return dictionary_getdictionary(d, gensym(key), &o) == ZOL_ERR_NONE
               ? reinterpret_cast<t_dictionary *>(o)
               : nullptr;
}

void read_fileref(t_snapshotreader *x, t_dictionary *ref)
{
    x->filename = optional_symbol(ref, "filename");
    const char *folder = nullptr;  // written as text; a symbol is read all the same
    x->filepath = dictionary_getstring(ref, gensym("filepath"), &folder) == ZOL_ERR_NONE && folder
                      ? gensym(folder)
                      : gensym("");
    if (dictionary_getlong(ref, gensym("filepos"), &x->filepos) != ZOL_ERR_NONE) x->filepos = -1;
}

// The reading rules, in order; the first that fails ends the reading.
int32_t snapshotreader_parse(t_snapshotreader *x, t_dictionary *d)
{
    if (!required_symbol(d, "filetype", &x->filetype)) return -1;
    if (!required_symbol(d, "type", &x->type)) return -1;
    t_atom version;
    if (dictionary_getatom(d, gensym("version"), &version) != ZOL_ERR_NONE ||
        atom_gettype(&version) != atomtype_long)
        return -1;
    x->version = atom_getlong(&version);
    if (dictionary_getlong(d, gensym("minorversion"), &x->minorversion) != ZOL_ERR_NONE)
        x->minorversion = 0;
    if (x->version > 2) return -1;
    if (!required_symbol(d, "name", &x->name)) return -1;
    x->origin = optional_symbol(d, "origin");
    x->subtype = optional_symbol(d, "subtype");
    if (dictionary_getlong(d, gensym("snapshot_is_zipped"), &x->zipped) != ZOL_ERR_NONE)
        x->zipped = 0;
    x->payload = optional_dictionary(d, "snapshot");
    x->list = optional_dictionary(d, "snapshotlist");
    if (t_dictionary *ref = optional_dictionary(d, "fileref")) read_fileref(x, ref);
    return 0;
}

// Takes d over: it is freed with the reader, also when the reading fails.
t_snapshotreader *reader_over(t_dictionary *d)
{
    if (!d) return nullptr;
    t_snapshotreader *x = snapshotreader_new();
    if (!x) {
        object_free(d);
        return nullptr;
    }
    x->dictionary = d;
    if (snapshotreader_parse(x, d) != 0) {
        object_free(x);
        return nullptr;
    }
    return x;
}

// A reference may name only a file of the Snapshots folders.
t_snapshotreader *snapshotreader_openfileref(t_snapshotreader *x)
{
    if (!x->filepath || !*x->filepath->s_name || !x->filename || !*x->filename->s_name)
        return nullptr;
    const int16_t path = snapshot_folderpath(x->filepath);
    if (!path || !snapshot_fileallowed(x->filename->s_name, path)) return nullptr;
    return snapshotreader_fromfile(x->filename->s_name, path);
}

// How many file references a part is followed through: a file naming itself, or files naming
// each other, would otherwise be read without end.
constexpr int kSnapshotFileRefDepth = 8;
thread_local int snapshotreader_refdepth = 0;

// A copy of the part, else the same part of the referenced file.
void copy_part(t_snapshotreader *x, t_dictionary *part, void (*ask)(t_snapshotreader *, t_dictionary **),
               t_dictionary **out)
{
    if (!out) return;
    *out = nullptr;
    if (!x) return;
    if (x->dictionary && part) {
        *out = dictionary_clone(part);
        return;
    }
    if (snapshotreader_refdepth >= kSnapshotFileRefDepth) {
        if (snapshotreader_refdepth++ == kSnapshotFileRefDepth)
            error("snapshot file %s refers to itself: not followed", x->filename->s_name);
        return;
    }
    if (t_snapshotreader *file = snapshotreader_openfileref(x)) {
        const int depth = snapshotreader_refdepth++;
        ask(file, out);
        snapshotreader_refdepth = depth;
        object_free(file);
    }
}

bool one_of(t_symbol *type, int32_t count, t_symbol **types)
{
    for (int32_t i = 0; types && i < count; ++i)
        if (types[i] == type) return true;
    return false;
}

int16_t locate(char *name, int16_t *path)
{
    t_fourcc type = 0;
    t_fourcc types[1] = {ZOL_SNAPSHOT_FILETYPE};
    return locatefile_extended(name, path, &type, types, 1);
}

}  // namespace

t_snapshotreader *snapshotreader_from_dictionary(t_dictionary *d) noexcept
{
    return d ? reader_over(dictionary_clone(d)) : nullptr;
}

t_snapshotreader *snapshotreader_fromfile(const char *name, int16_t path) noexcept
{
    // Read as text, so that a file saved as UTF-16 (with its byte order mark) reads like one
    // in UTF-8; what cannot be read or parsed gives null quietly: the caller reports it.
    if (!name) return nullptr;
    t_sysfile *file = nullptr;
    if (path_opensysfile(name, path, &file, 1) != 0 || !file) return nullptr;
    t_handle text = sysmem_newhandle(0);
    // The terminator goes on after the conversion: read along, it would be half a UTF-16 unit.
    const bool read = text && sysfile_readtextfile(file, text, 0, 0) == ZOL_ERR_NONE &&
                      sysmem_nullterminatehandle(text) == ZOL_ERR_NONE;
    sysfile_close(file);
    t_dictionary *d = read ? dictionary_fromjsontext(*text) : nullptr;
    if (text) sysmem_freehandle(text);
    return d ? reader_over(d) : nullptr;
}

t_snapshotreader *snapshotreader_from_userpath(t_symbol *given) noexcept
{
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    if (given && *given->s_name) {
        std::snprintf(name, 512, "%s", given->s_name);
        path_normalizename(name);
        if (locate(name, &path) != 0) {
            if (std::strchr(name, '.')) return nullptr;
            std::strncat(name, ".zolsnap", sizeof name - std::strlen(name) - 1);
            if (locate(name, &path) != 0) return nullptr;
        }
    } else {
        t_fourcc type = 0;
        t_fourcc types[1] = {ZOL_SNAPSHOT_FILETYPE};
        if (open_dialog(name, &path, &type, types, 1) != 0) return nullptr;
    }
    t_snapshotreader *x = snapshotreader_fromfile(name, path);
    char folder[ZOL_PATH_MAX] = "";
    if (x && path_topotentialname(path, "", folder, 0) == 0)
        snapshot_appendfileref(x->dictionary, x->name, gensym(name), gensym(folder), x->origin, -1);
    return x;
}

int32_t snapshotreader_fitstype(t_snapshotreader *x, int32_t count, t_symbol **types,
                                int32_t list) noexcept
{
    if (!x) return 0;
    if (list && x->type == gensym("list")) {
        t_object *entries = nullptr;
        if (!x->list ||
            dictionary_getatomarray(x->list, gensym("entries"), &entries) != ZOL_ERR_NONE)
            return 1;
        t_atom_long n = 0;
        t_atom *av = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(entries), &n, &av);
        for (t_atom_long i = 0; i < n; ++i) {
            if (atom_gettype(&av[i]) != atomtype_obj) continue;
            auto *entry = static_cast<t_dictionary *>(atom_getobj(&av[i]));
            if (object_classname(entry) != gensym("dictionary")) continue;
            t_snapshotreader *one = snapshotreader_from_dictionary(entry);
            if (!one) continue;
            const int32_t fits = snapshotreader_fitstype(one, count, types, 0);
            object_free(one);
            if (!fits) return 0;
        }
        return 1;
    }
    return count > 0 && one_of(x->type, count, types);
}

int32_t snapshotreader_haspayload(t_snapshotreader *x) noexcept
{
    return x && x->dictionary && x->payload;
}

int32_t snapshotreader_haslist(t_snapshotreader *x) noexcept
{
    return x && x->dictionary && x->list;
}

void snapshotreader_getpayload(t_snapshotreader *x, t_dictionary **out) noexcept
{
    copy_part(x, x ? x->payload : nullptr, snapshotreader_getpayload, out);
}

void snapshotreader_getlist(t_snapshotreader *x, t_dictionary **out) noexcept
{
    copy_part(x, x ? x->list : nullptr, snapshotreader_getlist, out);
}

void snapshotreader_getdictionary(t_snapshotreader *x, t_dictionary **out) noexcept
{
    copy_part(x, x ? x->dictionary : nullptr, snapshotreader_getdictionary, out);
}

t_symbol *snapshotreader_getname(t_snapshotreader *x) noexcept
{
    return x ? x->name : gensym("");
}

t_symbol *snapshotreader_getorigin(t_snapshotreader *x) noexcept
{
    return x ? x->origin : gensym("");
}

t_symbol *snapshotreader_getfileid(t_snapshotreader *x) noexcept
{
    return x ? snapshot_getfileid(x->dictionary) : gensym("");
}
