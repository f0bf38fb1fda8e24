// SPDX-License-Identifier: GPL-3.0-or-later
/* Preset files: "write" saves the slots (or one slot) as the box saves them in its patcher,
   into a JSON file; "read" finds a file by name (the collective being loaded, the project,
   the search path) or through the open dialog and loads its "preset_data". A file that does
   not parse changes no slot and says what the parser found. Both run on the main thread,
   deferred there from elsewhere; a linked box forwards them to its storage object. */
#include <cstring>
#include <string>

#include "common/module_method.h"
#include "preset/preset.h"
#include "zol_fileformat.h"
#include "zol_json.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysfile.h"
#include "zol_sysmem.h"

namespace {

// [slot] [name]: either may be left out.
void file_arguments(int32_t ac, t_atom *av, t_atom_long *slot, t_symbol **name)
{
    *slot = 0;
    *name = nullptr;
    for (int32_t i = 0; i < ac && i < 2; ++i) {
        if (atom_gettype(&av[i]) == atomtype_sym) *name = atom_getsym(&av[i]);
        else if (i == 0) *slot = atom_getlong(&av[i]);
    }
    if (*name && !(*name)->s_name[0]) *name = nullptr;
}

// The file's dictionary, or null after posting why not (the parser's own words for bad JSON).
t_dictionary *parse_file(t_preset *x, const char *filename, int16_t path)
{
    t_handle text = nullptr;
    int32_t size = 0;
    if (readtohandle(filename, path, &text, &size) != 0 || !text) return nullptr;
    t_jsonreader *reader = jsonreader_new();
    t_dictionary *d = nullptr;
    if (reader) {
        t_atom result;
        atom_setlong(&result, 0);
        auto parsed = reinterpret_cast<t_ptr_int>(
            object_method(reader, gensym("parse_len"), *text, static_cast<t_atom_long>(size),
                          &result));
        auto *made = static_cast<t_object *>(atom_getobj(&result));
        if (parsed == ZOL_ERR_NONE && atom_gettype(&result) == atomtype_obj && made &&
            object_classname(made) == gensym("dictionary")) {
            d = reinterpret_cast<t_dictionary *>(made);
        } else {
            char error[256] = "";
            object_method(reader, gensym("errorstring"), nullptr, error);
            object_error(&x->box.b_ob, "preset: %s: %s", filename, error);
            if (atom_gettype(&result) == atomtype_obj && made) object_free(made);
        }
        object_free(reader);
    }
    sysmem_freehandle(text);
    return d;
}

void read_now(t_preset *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    t_atom_long slot = 0;
    t_symbol *name = nullptr;
    file_arguments(ac, av, &slot, &name);
    char filename[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    t_fourcc types[8] = {ZOL_FILETYPE_JSON, ZOL_FILETYPE_BINARY_PATCHER, ZOL_FILETYPE_TEXT,
                         ZOL_FILETYPE_CODEGEN_PATCHER, ZOL_FILETYPE_PROJECT,
                         ZOL_FILETYPE_ZIPPED_PROJECT, ZOL_FILETYPE_LESSON,
                         ZOL_FILETYPE_PACKAGE};
    int16_t count = 8;
    if (x->filetype && std::strlen(x->filetype->s_name) == 4) {
        const auto *c = reinterpret_cast<const unsigned char *>(x->filetype->s_name);
        types[0] = ZOL_FOURCC(c[0], c[1], c[2], c[3]);
        types[1] = ZOL_FOURCC(c[3], c[2], c[1], c[0]);
        count = 2;
    }
    if (!name) {
        if (open_dialog(filename, &path, &type, types, count) != 0) return;
    } else {
        std::strncpy(filename, name->s_name, sizeof filename - 1);
        path_normalizename(filename);
        if (locatefile_extended(filename, &path, &type, types, count) != 0) {
            object_error(&x->box.b_ob, "preset: file %s not found", name->s_name);
            return;
        }
    }
    if (type != ZOL_FILETYPE_JSON) {
        object_error(&x->box.b_ob, "importing old preset files not implemented");
        return;
    }
    t_dictionary *d = parse_file(x, filename, path);
    if (!d) return;
    int32_t n = 0;
    t_atom *entries = nullptr;
    if (dictionary_getatoms(d, gensym("preset_data"), &n, &entries) == ZOL_ERR_NONE)
        presetbox_load(x, n, entries);
    presetbox_resolve(x);
    object_free(d);
}

void write_now(t_preset *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    t_atom_long slot = 0;
    t_symbol *name = nullptr;
    file_arguments(ac, av, &slot, &name);
    char filename[ZOL_PATH_MAX] = "untitled.zolpresets";
    int16_t path = 0;
    if (!name) {
        t_fourcc type = ZOL_FILETYPE_JSON, types[1] = {ZOL_FILETYPE_JSON};
        if (saveasdialog_extended(filename, &path, &type, types, 1) != 0) return;
    } else if (path_frompotentialpathname(name->s_name, &path, filename) != 0) {
        path = path_getdefault();
        std::strncpy(filename, name->s_name, sizeof filename - 1);
    }
    t_dictionary *d = dictionary_new();
    if (!d) return;
    x->write_slot = slot > 0 ? slot : 0;
    presetbox_save(x, d);
    x->write_slot = 0;
    dictionary_write(d, filename, path);
    object_free(d);
}

void forward_file(t_preset *x, const char *selector, int32_t ac, t_atom *av)
{
    if (object_method_typed(x->storage, gensym(selector), ac, av, nullptr) != ZOL_ERR_NONE)
        object_warn(&x->box.b_ob, "method %s called on invalid object", selector);
}

}  // namespace

void presetbox_read(t_preset *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (presetbox_linked(x)) return forward_file(x, "read", ac, av);
    defer(x, module_method(read_now), s, static_cast<int16_t>(ac), av);
}

void presetbox_write(t_preset *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (presetbox_linked(x)) return forward_file(x, "write", ac, av);
    defer(x, module_method(write_now), s, static_cast<int16_t>(ac), av);
}
