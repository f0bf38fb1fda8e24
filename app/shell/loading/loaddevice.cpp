// SPDX-License-Identifier: GPL-3.0-or-later
/* Device files. A device file is a run of chunks (a four-character tag, a 32-bit little-endian
   length, the data); the patcher is the JSON text of the 'ptch' chunk that follows the 'ampf'
   chunk, whose first four bytes name the kind of device. The file is outside data: a length is
   checked against what is left of the file before anything is allocated or skipped, so a cut
   or lying length ends the search rather than a read. A device loads as a top-level load
   inside a device-load context (its dictionary tells the patchers made during the load which
   file and kind they come from) with a property table as the next object prototype. The
   application may refuse a device made by a newer runtime. Devices held in a collective are
   not opened: collectives held in memory do not exist yet. Main thread. */
#include "app/shell/loading/loaddevice_internal.h"

#include <cstring>
#include <memory>

#include "app/shell/loading/loaddoc_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/files/io/file_holds.h"
#include "zol_eventcontext.h"
#include "zol_json.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysfile.h"

namespace {

constexpr t_ptr_size chunk_header_bytes = 8;  // tag, then the length
constexpr t_ptr_size kind_bytes = 4;

// True when all count bytes were read.
bool read_exactly(t_sysfile *f, void *buffer, t_ptr_size count)
{
    auto *bytes = static_cast<char *>(buffer);
    while (count > 0) {
        t_ptr_size got = count;
        if (sysfile_read(f, &got, bytes) != 0 || got == 0) return false;
        bytes += got;
        count -= got;
    }
    return true;
}

// Moves past chunks until the one tagged tag, leaving the file at its data: true with the
// data's length, false when the file ends first or a chunk claims more than is left.
bool find_chunk(t_sysfile *f, const char (&tag)[5], t_ptr_size size, t_ptr_size *length)
{
    for (;;) {
        unsigned char header[chunk_header_bytes];
        if (!read_exactly(f, header, chunk_header_bytes)) return false;
        t_ptr_size declared = static_cast<t_ptr_size>(header[4]) |
                              static_cast<t_ptr_size>(header[5]) << 8 |
                              static_cast<t_ptr_size>(header[6]) << 16 |
                              static_cast<t_ptr_size>(header[7]) << 24;
        t_ptr_size position = 0;
        if (sysfile_getpos(f, &position) != 0 || position > size) return false;
        if (declared > size - position) return false;
        if (std::memcmp(header, tag, 4) == 0) {
            *length = declared;
            return true;
        }
        if (sysfile_setpos(f, ZOL_SYSFILE_FROMSTART,
                           static_cast<t_atom_long>(position + declared)) != 0)
            return false;
    }
}

// The device kind of an 'ampf' chunk's data, read from the file's position; 0 for any other.
t_fourcc read_kind(t_sysfile *f, t_ptr_size length)
{
    if (length < kind_bytes) return 0;
    char kind[kind_bytes];
    if (!read_exactly(f, kind, kind_bytes)) return 0;
    for (const char *known : {"aaaa", "iiii", "mmmm"}) {
        if (std::memcmp(kind, known, kind_bytes) == 0)
            return ZOL_FOURCC(kind[0], kind[1], kind[2], kind[3]);
    }
    return 0;
}

// The application's verdict on the runtime version a device was saved with: true when it
// refuses the device. Devices that name no version are not asked about.
bool version_refused(const char *data, t_ptr_size length)
{
    t_jsonreader *reader = jsonreader_new();
    if (!reader) return false;
    t_atom result;
    atom_setlong(&result, 0);
    object_method(reader, gensym("parse_len"), const_cast<char *>(data),
                  static_cast<t_atom_long>(length), &result);
    object_free(reader);
    auto *top = static_cast<t_object *>(atom_getobj(&result));
    if (!top) return false;
    bool refused = false;
    t_object *patcher = nullptr;
    t_object *version = nullptr;
    if (object_classname_compare(top, gensym("dictionary")) &&
        dictionary_getdictionary(reinterpret_cast<t_dictionary *>(top), gensym("patcher"),
                                 &patcher) == ZOL_ERR_NONE && patcher &&
        dictionary_getdictionary(reinterpret_cast<t_dictionary *>(patcher),
                                 gensym("appversion"), &version) == ZOL_ERR_NONE && version) {
        auto *numbers = reinterpret_cast<t_dictionary *>(version);
        t_atom_long major = 0;
        t_atom_long minor = 0;
        t_atom_long revision = 0;
        dictionary_getdeflong(numbers, gensym("major"), &major, 5);
        dictionary_getdeflong(numbers, gensym("minor"), &minor, 1);
        dictionary_getdeflong(numbers, gensym("revision"), &revision, 8);
        void *answer = object_method(zol_receiver(), gensym("checkpatcherversion"),
                                     reinterpret_cast<void *>(static_cast<t_ptr_int>(major)),
                                     reinterpret_cast<void *>(static_cast<t_ptr_int>(minor)),
                                     reinterpret_cast<void *>(static_cast<t_ptr_int>(revision)));
        refused = answer != nullptr;
    }
    object_free(top);
    return refused;
}

// The property table the device's top patcher reads as its next object prototype.
t_hashtab *device_properties(t_symbol *file, int16_t path)
{
    t_hashtab *table = hashtab_new(0);
    if (!table) return nullptr;
    if (hashtab_storelong(table, gensym("###pluginvol###"), path) != ZOL_ERR_NONE ||
        hashtab_storesym(table, gensym("###pluginfilename###"), file) != ZOL_ERR_NONE ||
        hashtab_store(table, gensym("##attributedefiner##"), nullptr) != ZOL_ERR_NONE) {
        hashtab_chuck(table);
        return nullptr;
    }
    return table;
}

}  // namespace

t_zol_err loader_loadazod_tohandle(const char *name, int16_t path, t_handle *out) noexcept
{
    if (!out) return ZOL_ERR_INVALID_PTR;
    *out = nullptr;
    if (!name) return ZOL_ERR_INVALID_PTR;
    t_sysfile *opened = nullptr;
    if (path_opensysfile(name, path, &opened, 1) != 0 || !opened) return ZOL_ERR_GENERIC;
    FileHold file(opened);
    t_ptr_size size = 0;
    if (sysfile_geteof(file.get(), &size) != 0) return ZOL_ERR_GENERIC;

    t_ptr_size length = 0;
    if (!find_chunk(file.get(), "ampf", size, &length)) return ZOL_ERR_GENERIC;
    t_ptr_size data_start = 0;
    if (sysfile_getpos(file.get(), &data_start) != 0) return ZOL_ERR_GENERIC;
    t_fourcc kind = read_kind(file.get(), length);
    if (kind) {
        if (t_dictionary *load = eventcontext_getdeviceload())
            dictionary_appendlong(load, gensym("azodtype"), kind);
    }
    if (sysfile_setpos(file.get(), ZOL_SYSFILE_FROMSTART,
                       static_cast<t_atom_long>(data_start + length)) != 0)
        return ZOL_ERR_GENERIC;

    if (!find_chunk(file.get(), "ptch", size, &length)) return ZOL_ERR_GENERIC;
    t_handle data = sysmem_newhandle(length);
    if (!data || !*data) {
        if (data) sysmem_freehandle(data);
        return ZOL_ERR_GENERIC;
    }
    if (!read_exactly(file.get(), *data, length)) {
        sysmem_freehandle(data);
        return ZOL_ERR_GENERIC;
    }
    *out = data;
    return ZOL_ERR_NONE;
}

t_object *lowload_jpatcher_frombuffer_withobexprototype(const char *text, t_ptr_size length,
                                                        t_hashtab *table) noexcept
{
    t_symbol *binding = gensym("##nextobexprototype##");
    t_object *previous = binding->s_thing;
    binding->s_thing = reinterpret_cast<t_object *>(table);
    t_object *patcher = lowload_jpatcher_frombuffer(text, length);
    binding->s_thing = previous;
    return patcher;
}

t_object *lowload_jpatcher_fromazod_data(t_symbol *name, const char *data, t_ptr_size length,
                                         t_hashtab *table) noexcept
{
    if (!data) length = 0;
    if (length > 0) {
        const t_fourcc collective = ZOL_FOURCC('z', 'x', '@', 'c');
        t_fourcc found = 0;
        if (fileformat_sniffdata(data, length, &found, &collective, 1) && found == collective) {
            error("%s: error opening file", name ? name->s_name : "");
            return nullptr;
        }
        if (version_refused(data, length)) return nullptr;
    }
    t_hashtab *own = table ? nullptr : hashtab_new(0);
    // Abstractions used many times in the device are parsed once; a cache already open (a
    // bulk load around this one) is left to its owner.
    bool keep_parsed = !loader_hasparsedcache();
    if (keep_parsed) jpatcher_bulk_load_begin();
    t_object *patcher =
        lowload_jpatcher_frombuffer_withobexprototype(data, length, table ? table : own);
    if (keep_parsed) jpatcher_bulk_load_end();
    if (own) hashtab_chuck(own);
    return patcher;
}

t_object *loader_loaddevice(const char *name, int16_t path) noexcept
{
    if (!name || !*name) return nullptr;
    t_dictionary *load = dictionary_new();
    if (!load) return nullptr;
    if (!eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_AZOD, 0,
                            reinterpret_cast<t_object *>(load))) {
        object_free(load);
        return nullptr;
    }
    t_object *device = nullptr;
    t_handle data = nullptr;
    if (loader_loadazod_tohandle(name, path, &data) == ZOL_ERR_NONE) {
        t_symbol *file = gensym(name);
        dictionary_appendsym(load, gensym("name"), file);
        if (t_hashtab *properties = device_properties(file, path)) {
            device = lowload_jpatcher_fromazod_data(file, *data, sysmem_handlesize(data),
                                                    properties);
            hashtab_chuck(properties);
        }
        sysmem_freehandle(data);
    }
    eventcontext_end();
    object_free(load);
    return device;
}
