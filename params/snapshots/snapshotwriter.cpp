// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot writer: it holds a snapshot's parts (names, kind, embed flag, payload, list and
   the file it belongs to) and builds the snapshot dictionary from them on every request, so a
   changed part (a new origin, another file) always gives a consistent dictionary and file
   identity. The keys come in one fixed order; "fileref" goes only into dictionaries kept in
   memory, never into the file. Main thread. */
#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

#include "kernel/object/classes/method_cast.h"
#include "params/snapshots/snapshot_format_internal.h"
#include "zol_path.h"

// Holds the parts of one snapshot and turns them into a dictionary, JSON-like text or a file. A
// writer starts empty from snapshotwriter_new, or filled from an existing snapshot by
// snapshotwriter_fromsnapshot; setters then change single parts. snapshotwriter_getdictionary,
// snapshotwriter_totext and snapshotwriter_writetopath each rebuild the shared output first, so a
// pointer into it does not outlast the next request. snapshotwriter_writefile also settles a
// missing file name and folder before writing.
struct snapshotwriter {
    t_object ob;
    t_symbol *name;
    t_symbol *origin;
    t_symbol *type;
    t_symbol *subtype;
    t_dictionary *dictionary;  /* the output, rebuilt on every request; owned */
    t_dictionary *payload;     /* owned copy or null */
    t_dictionary *list;        /* owned copy or null */
    t_symbol *filename;
    t_symbol *filepath;        /* the folder's full name */
    t_atom_long filepos;       /* -1: a file of one snapshot */
    char embed;
    char zipped;               /* never set here: no payload is compressed */
};

namespace {

t_class *writer_class = nullptr;

// Frees the output and both part copies. Symbols are not freed, and the null checks cover a writer
// that never got a payload, a list or an output.
void writer_free(t_snapshotwriter *x) noexcept
{
    for (t_dictionary **d : {&x->dictionary, &x->payload, &x->list}) {
        if (*d) object_free(*d);
        *d = nullptr;
    }
}

// Registers the class on first use and keeps it. The static is set only at the end, so a failed
// class_new is tried again by the next writer.
t_class *snapshotwriter_initclass()
{
    if (writer_class) return writer_class;
    t_class *c = class_new("snapshotwriter", nullptr, as_method(writer_free),
                           sizeof(t_snapshotwriter), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return nullptr;
    class_register(gensym("nobox"), c);
    writer_class = c;
    return c;
}

t_symbol *or_empty(t_symbol *s)
{
    return s ? s : gensym("");
}

bool named(t_symbol *s)
{
    return s && *s->s_name;
}

// Puts a copy of d in the slot in place of what it held; null d just empties the slot. The
// argument stays the caller's, while the returned dictionary is the writer's own and lives only
// until the next replacement or the writer's end.
t_dictionary *replace(t_dictionary **slot, t_dictionary *d)
{
    if (*slot) object_free(*slot);
    *slot = d ? dictionary_clone(d) : nullptr;
    return *slot;
}

// Adds a fresh copy, so that clearing the output on the next rebuild leaves the writer's payload
// and list alone. Without a dictionary the key is left out altogether, which a reader sees as an
// absent part.
void append_copy(t_dictionary *out, const char *key, t_dictionary *d)
{
    if (t_dictionary *copy = d ? dictionary_clone(d) : nullptr)
        dictionary_appenddictionary(out, gensym(key), reinterpret_cast<t_object *>(copy));
}

// Rebuilds the output in the fixed key order.
void snapshotwriter_todictionary(t_snapshotwriter *x, bool fileref)
{
    if (!x->dictionary) x->dictionary = dictionary_new();
    t_dictionary *d = x->dictionary;
    if (!d) return;
    // The same dictionary object serves every request; clearing it drops keys of the last build
    // that may no longer apply, such as "fileref" or an old "snapshotlist".
    dictionary_clear(d);
    dictionary_appendsym(d, gensym("filetype"), gensym("Q58Snapshot"));
    dictionary_appendlong(d, gensym("version"), 2);
    dictionary_appendlong(d, gensym("minorversion"), 0);
    dictionary_appendsym(d, gensym("name"), or_empty(x->name));
    dictionary_appendsym(d, gensym("origin"), or_empty(x->origin));
    dictionary_appendsym(d, gensym("type"), or_empty(x->type));
    dictionary_appendsym(d, gensym("subtype"), or_empty(x->subtype));
    dictionary_appendlong(d, gensym("embed"), x->embed ? 1 : 0);
    if (x->zipped) dictionary_appendlong(d, gensym("snapshot_is_zipped"), 1);
    append_copy(d, "snapshot", x->payload);
    append_copy(d, "snapshotlist", x->list);
    if (fileref && named(x->filename))
        snapshot_appendfileref(d, x->name, x->filename, x->filepath, x->origin, x->filepos);
}

// Any dot in the name counts as an extension: "pad" becomes "pad.zolsnap", while "pad.zolsnap" and
// "pad.2" stay as they are. An empty name stays empty, so that snapshotwriter_writefile can still
// tell that none was given.
void snapshotwriter_ensureextension(t_snapshotwriter *x)
{
    if (!named(x->filename) || std::strchr(x->filename->s_name, '.')) return;
    char name[512];
    std::snprintf(name, sizeof name, "%s.zolsnap", x->filename->s_name);
    x->filename = gensym(name);
}

}  // namespace

t_snapshotwriter *snapshotwriter_new(t_symbol *name, t_symbol *origin, const char *type,
                                     const char *subtype, int32_t embed) noexcept
{
    if (!type || !subtype) return nullptr;
    t_class *c = snapshotwriter_initclass();
    auto *x = c ? static_cast<t_snapshotwriter *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->name = or_empty(name);
    x->origin = or_empty(origin);
    x->type = gensym(type);
    x->subtype = gensym(subtype);
    x->filename = x->filepath = gensym("");
    x->filepos = -1;
    x->embed = embed ? 1 : 0;
    return x;
}

// The names come straight from d, but the payload and list come through a reader. When the reader
// refuses d, for example for a version above 2, the writer is still returned, without payload and
// list.
t_snapshotwriter *snapshotwriter_fromsnapshot(t_dictionary *d) noexcept
{
    if (!d) return nullptr;
    t_snapshotwriter *x = snapshotwriter_new(snapshot_getname(d), snapshot_getorigin(d),
                                             snapshot_gettype(d)->s_name,
                                             snapshot_getsubtype(d)->s_name, snapshot_getembed(d));
    if (!x) return nullptr;
    t_object *ref = nullptr;
    if (dictionary_getdictionary(d, gensym("fileref"), &ref) == ZOL_ERR_NONE && ref) {
        auto *r = reinterpret_cast<t_dictionary *>(ref);
        t_symbol *file = nullptr;
        if (dictionary_getsym(r, gensym("filename"), &file) == ZOL_ERR_NONE && file)
            x->filename = file;
        const char *folder = nullptr;
        if (dictionary_getstring(r, gensym("filepath"), &folder) == ZOL_ERR_NONE && folder)
            x->filepath = gensym(folder);
        if (dictionary_getlong(r, gensym("filepos"), &x->filepos) != ZOL_ERR_NONE) x->filepos = -1;
    }
    // The payload and list come from the snapshot, else from the file it names.
    t_dictionary *payload = nullptr, *list = nullptr;
    if (t_snapshotreader *reader = snapshotreader_from_dictionary(d)) {
        snapshotreader_getpayload(reader, &payload);
        snapshotreader_getlist(reader, &list);
        object_free(reader);
    }
    // The reader hands out copies, so they are stored without cloning again and outlive the reader
    // freed above.
    x->payload = payload;
    x->list = list;
    return x;
}

t_dictionary *snapshotwriter_addpayload(t_snapshotwriter *x, t_dictionary *d) noexcept
{
    return x ? replace(&x->payload, d) : nullptr;
}

t_dictionary *snapshotwriter_addlist(t_snapshotwriter *x, t_dictionary *d) noexcept
{
    return x ? replace(&x->list, d) : nullptr;
}

// The caller gets a clone to free, which later rebuilds of the writer's output do not change.
void snapshotwriter_getdictionary(t_snapshotwriter *x, t_dictionary **out) noexcept
{
    if (!out) return;
    *out = nullptr;
    if (!x) return;
    snapshotwriter_todictionary(x, true);
    if (x->dictionary) *out = dictionary_clone(x->dictionary);
}

void snapshotwriter_setfile(t_snapshotwriter *x, t_symbol *filename, t_symbol *folder,
                            t_atom_long position) noexcept
{
    if (!x) return;
    x->filename = or_empty(filename);
    x->filepath = or_empty(folder);
    x->filepos = position;
    snapshotwriter_ensureextension(x);
}

void snapshotwriter_setembed(t_snapshotwriter *x, int32_t embed) noexcept
{
    if (x) x->embed = embed ? 1 : 0;
}

t_zol_err snapshotwriter_totext(t_snapshotwriter *x, t_handle *out) noexcept
{
    if (!out) return ZOL_ERR_INVALID_PTR;
    *out = nullptr;
    if (!x) return ZOL_ERR_INVALID_PTR;
    snapshotwriter_todictionary(x, false);
    if (!x->dictionary) return ZOL_ERR_OUT_OF_MEMORY;
    object_method(x->dictionary, gensym("serializeblob"), out);
    // The message's own result is not looked at: success is judged by whether the handle was
    // filled in.
    return *out ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

t_zol_err snapshotwriter_writetopath(t_snapshotwriter *x, const char *name, int16_t path) noexcept
{
    if (!x || !name || !*name) return ZOL_ERR_INVALID_PTR;
    snapshotwriter_todictionary(x, false);
    if (!x->dictionary) return ZOL_ERR_OUT_OF_MEMORY;
    // Written beside the target and renamed over it, so a failed write keeps the old file.
    return dictionary_write(x->dictionary, name, path);
}

void snapshotwriter_setorigin(t_snapshotwriter *x, t_symbol *origin) noexcept
{
    if (x) x->origin = or_empty(origin);
}

// Returns a name that is free in the target folder, without storing it in the writer. For a
// snapshot "Bass/Lead" it tries "Bass_Lead.zolsnap", then the same with today's date, then with
// the date and _1, _2 and so on. Empty when the folder cannot be found.
t_symbol *snapshotwriter_proposefilename(t_snapshotwriter *x) noexcept
{
    if (!x) return gensym("");
    const int16_t path = snapshot_folderpath(named(x->filepath) ? x->filepath : snapshot_folder());
    if (!path) return gensym("");
    // The base is held to 399 characters so that the underscores, the date, a retry number of up
    // to five digits and the extension still fit in the 512 of name.
    char base[400];
    std::snprintf(base, sizeof base, "%s", x->name->s_name);
    for (char *c = base; *c; ++c)
        if (*c == '/') *c = '_';  // a name is no folder
    char name[512];
    std::snprintf(name, sizeof name, "%s.zolsnap", base);
    char date[40] = "";
    for (t_atom_long retry = 0; path_exists(path, name) && retry < 100000; ++retry) {
        if (retry == 0) {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            // tm_year counts from 1900 and tm_mon from 0, hence the additions; month and day are
            // padded to two digits. The date is made only on the first clash and reused by later
            // tries.
            std::snprintf(date, sizeof date, "%d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                          local.tm_mday);
            std::snprintf(name, sizeof name, "%s_%s.zolsnap", base, date);
        } else {
            std::snprintf(name, sizeof name, "%s_%s_%lld.zolsnap", base, date,
                          static_cast<long long>(retry));
        }
    }
    return gensym(name);
}

// Returns 0 once written, else -1. The name and folder it settles on stay in the writer, so a
// dictionary requested afterwards carries a "fileref" to this file.
int32_t snapshotwriter_writefile(t_snapshotwriter *x) noexcept
{
    if (!x) return -1;
    if (!named(x->filename)) {
        x->filename = snapshotwriter_proposefilename(x);
        // A newly proposed file holds this one snapshot, so a position kept from an earlier list
        // file no longer applies.
        x->filepos = -1;
    }
    // This is the same fallback folder that the proposal searched, so the name was checked for
    // clashes where the file is going to be written.
    if (!named(x->filepath)) x->filepath = snapshot_folder();
    if (!named(x->filename)) return -1;
    snapshotwriter_ensureextension(x);
    const int16_t path = snapshot_folderpath(x->filepath);
    if (!path) return -1;
    // A failed write is a failure: the entry would otherwise name a file that is not there.
    return snapshotwriter_writetopath(x, x->filename->s_name, path) == ZOL_ERR_NONE ? 0 : -1;
}
