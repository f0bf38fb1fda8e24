// SPDX-License-Identifier: GPL-3.0-or-later
/* The application receiver's device-file messages: "makeazod" wraps a patcher file into a
   device file beside it, "openazod" opens a device file's patcher as "testdevice", and
   "checkpatcherversion" warns of a document made by a newer major version than the release.
   A device file is chunks of a tag and a 32-bit little-endian length: "ampf" with the kind, an
   optional "anno" with a zero-ended text, then "ptch" with the patcher file's bytes. It is
   written whole to a temporary file and renamed over the target, so a failed write leaves the
   old file as it was. Main thread. */
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/shell/receiver/receiver_handler_table.h"
#include "app/shell/receiver/receiver_handlers_internal.h"
#include "app/shell/version_internal.h"
#include "kernel/files/io/file_holds.h"
#include "kernel/object/classes/method_cast.h"
#include "platform/file_os.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_loader.h"
#include "zol_object.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_string.h"
#include "zol_sysfile.h"
#include "zol_sysmem.h"

namespace {

const t_fourcc device_type = ZOL_FOURCC('a', 'z', 'o', 'd');
const t_fourcc patcher_types[] = {ZOL_FILETYPE_JSON, ZOL_FILETYPE_BINARY_PATCHER,
                                  ZOL_FILETYPE_TEXT};
constexpr size_t name_max = 2048;  // bytes of a source name, its zero included

// A symbol's name, a string object's text, else the empty text.
std::string atom_text(const t_atom *a)
{
    if (a->a_type == atomtype_sym && a->a_w.w_sym) return a->a_w.w_sym->s_name;
    if (a->a_type == atomtype_obj && a->a_w.w_obj &&
        object_classname_compare(a->a_w.w_obj, gensym("string"))) {
        const char *text = string_getptr(reinterpret_cast<t_string *>(a->a_w.w_obj));
        return text ? text : "";
    }
    return {};
}

// The kind a first atom names; *word tells whether it counts as a kind word. 0: left open.
t_fourcc kind_of(const t_atom *a, bool *word)
{
    *word = true;
    if (a->a_type != atomtype_sym || !a->a_w.w_sym || !*a->a_w.w_sym->s_name) return 0;
    const std::string s = a->a_w.w_sym->s_name;
    if (s == "audio" || s == "a") return ZOL_FOURCC('a', 'a', 'a', 'a');
    if (s == "midi" || s == "m") return ZOL_FOURCC('m', 'm', 'm', 'm');
    if (s == "instrument" || s == "i") return ZOL_FOURCC('i', 'i', 'i', 'i');
    *word = false;
    return 0;
}

void put_tag(std::vector<unsigned char> &block, size_t at, const char *tag)
{
    std::memcpy(block.data() + at, tag, 4);
}

void put_long(std::vector<unsigned char> &block, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) block[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// Finds name (normalised) among the patcher types; false when not found.
bool find_source(char *name, int16_t *path)
{
    t_fourcc type = 0;
    return locatefile_extended(name, path, &type, patcher_types, 3) == 0;
}

// The source's bytes: false when it cannot be opened or read, or is empty.
bool read_source(const char *name, int16_t path, std::vector<unsigned char> &bytes)
{
    t_sysfile *opened = nullptr;
    if (path_opensysfile(name, path, &opened, 1) != 0 || !opened) return false;
    FileHold file(opened);
    t_ptr_size size = 0;
    if (sysfile_geteof(file.get(), &size) != 0 || size == 0) return false;
    if (size > UINT32_MAX) size = UINT32_MAX;
    bytes.resize(size);
    t_ptr_size count = size;
    return sysfile_read(file.get(), &count, bytes.data()) == ZOL_ERR_NONE && count == size;
}

// The device file's bytes: kind, the annotation when given (null: none), the patcher's bytes.
std::vector<unsigned char> device_bytes(t_fourcc kind, const char *annotation,
                                        const std::vector<unsigned char> &patcher)
{
    const size_t noted = annotation ? std::strlen(annotation) + 1 : 0;
    std::vector<unsigned char> block(20 + patcher.size() + (annotation ? 8 + noted : 0));
    put_tag(block, 0, "ampf");
    put_long(block, 4, 4);
    for (int i = 0; i < 4; ++i) block[8 + i] = static_cast<unsigned char>(kind >> 24);
    size_t at = 12;
    if (annotation) {
        put_tag(block, at, "anno");
        put_long(block, at + 4, static_cast<uint32_t>(noted));
        std::memcpy(block.data() + at + 8, annotation, noted);
        at += 8 + noted;
    }
    put_tag(block, at, "ptch");
    put_long(block, at + 4, static_cast<uint32_t>(patcher.size()));
    if (!patcher.empty()) std::memcpy(block.data() + at + 8, patcher.data(), patcher.size());
    return block;
}

// Writes bytes as output in folder path in one step; posts and answers false on failure.
bool write_device(const char *output, int16_t path, const std::vector<unsigned char> &bytes)
{
    char fullname[ZOL_PATH_MAX];
    int32_t result = path_topotentialname(path, output, fullname, 0) == 0 ? 0 : -1;
    if (result == 0) {
        const std::string temporary = std::string(fullname) + ".saving";
        std::remove(temporary.c_str());  // a write cut short earlier left it
        result = os_file_replacewith(fullname, temporary.c_str(), bytes.data(), bytes.size());
    }
    if (result != 0) error("Could not open %s for writing", output);
    return result == 0;
}

void receiver_makeazod(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    try {
        bool word = false;
        t_fourcc kind = ac > 0 ? kind_of(av, &word) : 0;
        if (!kind) kind = ZOL_FOURCC('a', 'a', 'a', 'a');
        char name[name_max] = "";
        int16_t path = 0;
        bool named = false;
        if (ac == 2) {
            std::snprintf(name, sizeof name, "%s", atom_text(word ? av + 1 : av).c_str());
            if (*name) {
                if (!find_source(name, &path)) return;
                named = true;
            }
        } else if (ac >= 3) {
            std::snprintf(name, sizeof name, "%s", atom_text(av + 1).c_str());
            path = static_cast<int16_t>(atom_getlong(av + 2));
            named = *name != '\0';
        }
        if (!named) {
            char chosen[ZOL_PATH_MAX] = "";
            t_fourcc type = 0;
            t_fourcc types[] = {patcher_types[0], patcher_types[1], patcher_types[2]};
            if (open_dialog(chosen, &path, &type, types, 3) != 0) return;
            std::snprintf(name, sizeof name, "%s", chosen);
        }
        std::vector<unsigned char> patcher;
        if (!read_source(name, path, patcher)) return;
        std::string annotation = ac >= 4 ? atom_getsym(av + 3)->s_name : "";
        std::vector<unsigned char> bytes =
            device_bytes(kind, ac >= 4 ? annotation.c_str() : nullptr, patcher);
        std::string output = name;
        if (size_t period = output.rfind('.'); period != std::string::npos) output.resize(period);
        output += ".azod";
        write_device(output.c_str(), path, bytes);
    } catch (...) {
        // Out of memory: nothing is written.
    }
}

void receiver_openazod(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    char name[name_max] = "";
    int16_t path = 0;
    if (ac > 0) std::snprintf(name, sizeof name, "%s", atom_getsym(av)->s_name);
    if (*name) {
        t_fourcc type = 0;
        if (locatefile_extended(name, &path, &type, &device_type, 1) != 0) return;
    }
    if (!*name) {
        char chosen[ZOL_PATH_MAX] = "";
        t_fourcc type = 0;
        t_fourcc types[] = {device_type};
        if (open_dialog(chosen, &path, &type, types, 1) != 0) return;
        std::snprintf(name, sizeof name, "%s", chosen);
    }
    t_handle data = nullptr;
    if (loader_loadazod_tohandle(name, path, &data) != ZOL_ERR_NONE || !data) return;
    t_object *patcher = lowload_jpatcher_fromazod_data(gensym("testdevice"), *data,
                                                       sysmem_handlesize(data), nullptr);
    if (patcher) {
        object_attr_setsym(patcher, gensym("name"), gensym("testdevice"));
        object_method(patcher, gensym("vis"));
    }
    sysmem_freehandle(data);
}

// Only the major number counts, so one of the earlier numbering is never newer.
bool newer_major(t_ptr_int given)
{
    if (given < 0) return false;
    if (given > INT32_MAX) return true;
    return zol_comparerelease(static_cast<int32_t>(given), 0, 0) > 0;
}

// Code only: object_method(receiver, "checkpatcherversion", major, minor, revision).
void *receiver_checkpatcherversion(t_object *, void *major, void *, void *) noexcept
{
    const auto given = reinterpret_cast<t_ptr_int>(major);
    if (!newer_major(given)) return nullptr;
    int32_t release[3] = {0, 0, 0};
    zol_releasenumbers(&release[0], &release[1], &release[2]);
    post("You are opening a patcher or device created with Zol %ld in an older",
         static_cast<long>(given));
    post("version of the software (%ld.%ld.%ld). It's possible that everything",
         static_cast<long>(release[0]), static_cast<long>(release[1]),
         static_cast<long>(release[2]));
    post("will work just fine, but please be aware that some functionality");
    post("may not be backward-compatible. The newest version of the software");
    post("is available from https://zol-runtime.org");
    return nullptr;
}

const receiver_handler devicefiles_handlers[] = {
    {"makeazod", as_method(receiver_makeazod)},
    {"openazod", as_method(receiver_openazod)},
    {"checkpatcherversion", as_method(receiver_checkpatcherversion)},
};

}  // namespace

method receiver_devicefiles_handler(const char *name) noexcept
{
    return receiver_handler_find(devicefiles_handlers, name);
}
