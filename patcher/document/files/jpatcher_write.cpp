// SPDX-License-Identifier: GPL-3.0-or-later
/* Writing a patcher into its saved dictionary ("appendtodictionary"): the patcher-level keys in
   their fixed order, the boxes front-most first, the cords in list order, the parameter state,
   for the outermost patcher of a hierarchy the dependency cache, then the snapshot state, box
   groups, styles and toolbar lists. Boxes and cords write their own entries; the
   patcher only wraps each under "box" or "patchline". The subset forms write only the "boxes"
   or "lines" array of marked items, for the edit controller and scripting. A box or cord that
   cannot be added to its array is reported and makes the whole write answer -1, so no caller
   saves a document that silently lost part of itself. Main thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/files/jpatcher_savedkeys.h"

#include <cstring>
#include <vector>

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_post.h"

namespace {

t_object *outermost_write = nullptr;  // the patcher whose write is in progress; main thread

template <class T>
T &field(t_jpatcher *x, size_t offset)
{
    return *reinterpret_cast<T *>(reinterpret_cast<char *>(x) + offset);
}

bool is_zero(t_jpatcher *x, const SavedKey &k)
{
    switch (k.kind) {
    case SavedKind::Char: return field<char>(x, k.offset) == 0;
    case SavedKind::Int32: return field<int32_t>(x, k.offset) == 0;
    case SavedKind::Float: return field<double>(x, k.offset) == 0.0;
    case SavedKind::Symbol: {
        t_symbol *s = field<t_symbol *>(x, k.offset);
        return !s || !*s->s_name;
    }
    }
    return true;
}

void write_key(t_jpatcher *x, t_dictionary *p, const SavedKey &k)
{
    if (k.when == SavedWhen::NonZero && is_zero(x, k)) return;
    if (k.when == SavedWhen::Zero && !is_zero(x, k)) return;
    if (k.when == SavedWhen::WithTab && !x->tabholder && is_zero(x, k)) return;
    t_symbol *key = gensym(k.key);
    switch (k.kind) {
    case SavedKind::Char: dictionary_appendlong(p, key, field<char>(x, k.offset)); break;
    case SavedKind::Int32: dictionary_appendlong(p, key, field<int32_t>(x, k.offset)); break;
    case SavedKind::Float: dictionary_appendfloat(p, key, field<double>(x, k.offset)); break;
    case SavedKind::Symbol: {
        t_symbol *s = field<t_symbol *>(x, k.offset);
        dictionary_appendsym(p, key, s ? s : gensym(""));
        break;
    }
    }
}

void append_numbers(t_dictionary *p, const char *key, const double *values, int32_t n)
{
    t_atom atoms[4];
    for (int32_t i = 0; i < n; ++i) atom_setfloat(&atoms[i], values[i]);
    dictionary_appendatoms(p, gensym(key), n, atoms);
}

void write_appversion(t_dictionary *p)
{
    t_dictionary *version = dictionary_new();
    if (!version) return;
    uint16_t word = zolversion();
    dictionary_appendlong(version, gensym("major"), (word >> 8) & 0xf);
    dictionary_appendlong(version, gensym("minor"), (word >> 4) & 0xf);
    dictionary_appendlong(version, gensym("revision"), word & 0xf);
    dictionary_appendsym(version, gensym("architecture"), gensym("x64"));
    dictionary_appendlong(version, gensym("modernui"), 1);
    dictionary_appenddictionary(p, gensym("appversion"), reinterpret_cast<t_object *>(version));
}

// The view whose state the write takes: the saving view, else the first view.
t_object *saving_view(t_jpatcher *x)
{
    t_object *view = x->savingview;
    x->savingview = nullptr;
    if (!view && x->viewlist && linklist_getsize(x->viewlist) > 0)
        view = static_cast<t_object *>(linklist_getindex(x->viewlist, 0));
    return view;
}

void write_rects(t_jpatcher *x, t_dictionary *p)
{
    const double *o = x->openrect;
    bool origin_zero = o[0] == 0.0 && o[1] == 0.0;
    bool size_zero = o[2] == 0.0 && o[3] == 0.0;
    if (origin_zero || size_zero) {
        // Where a window shows the patcher, its view says where the content is now.
        double rect[4] = {x->rect[0], x->rect[1], x->rect[2], x->rect[3]};
        object_attr_getdouble_array(&x->ob, gensym("rect"), 4, rect);
        append_numbers(p, "rect", rect, 4);
    }
    if (!(origin_zero && size_zero)) append_numbers(p, "openrect", o, 4);
}

void write_nonempty(t_dictionary *p, const char *key, t_symbol *value)
{
    if (value && *value->s_name) dictionary_appendsym(p, gensym(key), value);
}

// The symbols of a list, only when it has any.
void write_symbols(t_dictionary *p, const char *key, t_linklist *list)
{
    if (!list || linklist_getsize(list) == 0) return;
    std::vector<t_atom> atoms;
    jpatcher_list_each(list, [&](t_object *o) {
        t_atom a;
        atom_setsym(&a, reinterpret_cast<t_symbol *>(o));
        atoms.push_back(a);
        return false;
    });
    t_atomarray *array = atomarray_new(static_cast<t_atom_long>(atoms.size()), atoms.data());
    if (array) dictionary_appendatomarray(p, gensym(key), reinterpret_cast<t_object *>(array));
}


// A snippet's tags and description are texts of the snippet: they stand in for the patcher's
// own symbols unless a text is already there.
void write_snippettexts(t_dictionary *snippet, t_dictionary *p)
{
    for (const char *name : {"tags", "description"}) {
        t_symbol *key = gensym(name);
        const char *text = nullptr;
        if (dictionary_entryisstring(p, key) ||
            dictionary_getstring(snippet, key, &text) != ZOL_ERR_NONE || !text)
            continue;
        dictionary_appendstring(p, key, text);
    }
}

// Keys most entries hold: a box's entry and a cord's are made with room for them, in one
// block with the dictionary.
constexpr int32_t box_entry_room = 16;
constexpr int32_t cord_entry_room = 4;

// One wrapper {inner: entry} per item, the item writing its entry; false when one was lost.
bool write_wrappers(t_dictionary *p, const char *key, const char *inner,
                    const std::vector<t_object *> &items, int32_t entry_room)
{
    t_atomarray *array = atomarray_new(0, nullptr);
    bool whole = array != nullptr;
    if (array) atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
    t_symbol *inner_key = gensym(inner);
    t_symbol *append = gensym("appendtodictionary");
    for (t_object *item : items) {
        if (!array) break;
        // Filled here alone before anyone else sees them: no lock per append.
        t_dictionary *wrapper = dictionary_new_building_room(0, 1, 0, nullptr);
        t_dictionary *entry = dictionary_new_building_room(0, entry_room, 0, nullptr);
        t_atom a;
        atom_setobj(&a, wrapper);
        if (!wrapper || !entry ||
            dictionary_appenddictionary(wrapper, inner_key, reinterpret_cast<t_object *>(entry)) !=
                ZOL_ERR_NONE) {
            if (wrapper) object_free(wrapper);
            if (entry) object_free(entry);
            post("jpatcher_appendobjtoatomarray: overflow");
            whole = false;
            continue;
        }
        if (zgetfn(item, append)) object_method(item, append, entry);
        dictionary_built(entry);
        dictionary_built(wrapper);
        if (atomarray_appendatom(array, &a) != ZOL_ERR_NONE) {
            object_free(wrapper);
            post("jpatcher_appendobjtoatomarray: overflow");
            whole = false;
        }
    }
    if (!array) array = atomarray_new(0, nullptr);  // the key is written even so
    if (array && dictionary_appendatomarray(p, gensym(key), reinterpret_cast<t_object *>(array)) !=
                     ZOL_ERR_NONE) {
        object_free(array);  // not taken: the entries go with it
        return false;
    }
    return whole && array;
}

// Front-most first: the reverse of the drawing order.
std::vector<t_object *> boxes_frontfirst(t_jpatcher *x, bool marked_only)
{
    std::vector<t_object *> boxes;
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        if (!marked_only || jpatcher_box_istemp(&x->ob, box)) boxes.push_back(box);
        return false;
    });
    return std::vector<t_object *>(boxes.rbegin(), boxes.rend());
}

std::vector<t_object *> cords_inorder(t_jpatcher *x, bool included_only)
{
    std::vector<t_object *> cords;
    jpatcher_list_each(x->cordlist, [&](t_object *cord) {
        if (!included_only || jpatchline_get_include(cord)) cords.push_back(cord);
        return false;
    });
    return cords;
}

void write_dependency_cache(t_jpatcher *x, t_dictionary *p)
{
    if (jpatcher_get_parentpatcher(&x->ob)) return;  // only the outermost patcher of a hierarchy
    t_atomarray *cache = atomarray_new(0, nullptr);
    if (cache) {
        atomarray_flags(cache, ZOL_ATOMARRAY_OWNS_OBJECTS);
        jpatcher_dependencycache_modules(&x->ob, cache);
        dictionary_appendatomarray(p, gensym("dependency_cache"),
                                   reinterpret_cast<t_object *>(cache));
    }
}

t_zol_err write_patcher(t_jpatcher *x, t_dictionary *d)
{
    t_object *view = saving_view(x);
    bool visible = view && object_attr_getlong(view, gensym("visible")) != 0;
    t_dictionary *p = dictionary_new();
    if (!p) return ZOL_ERR_OUT_OF_MEMORY;
    if (dictionary_appenddictionary(d, gensym("patcher"), reinterpret_cast<t_object *>(p)) !=
        ZOL_ERR_NONE) {
        object_free(p);
        return ZOL_ERR_GENERIC;
    }
    dictionary_appendlong(p, gensym("fileversion"), x->fileversion);
    write_appversion(p);
    dictionary_appendsym(p, gensym("classnamespace"),
                         x->classnamespace ? x->classnamespace : gensym("box"));
    write_rects(x, p);
    bool grid_done = false;
    for (const SavedKey &k : jpatcher_savedkeys) {
        if (!k.before_grid && !grid_done) {
            dictionary_appendlong(p, gensym("gridonopen"), x->gridonopen ? 2 : 1);
            append_numbers(p, "gridsize", x->gridsize, 2);
            dictionary_appendlong(p, gensym("gridsnaponopen"), x->gridsnaponopen ? 2 : 1);
            grid_done = true;
        }
        write_key(x, p, k);
    }
    jpatcher_dependencies_todictionary(&x->ob, p);
    write_nonempty(p, "globalpatchername", x->globalpatchername);
    write_nonempty(p, "defaultfocusbox", x->defaultfocusbox);
    write_nonempty(p, "title", x->title);
    if (visible && x->box && outermost_write != &x->ob &&
        zgetfn(x->box, gensym("displaycontainingview"))) {
        if (!object_method(x->box, gensym("displaycontainingview")))
            dictionary_appendlong(p, gensym("visible"), 1);
    } else if (visible && x->box && outermost_write != &x->ob) {
        dictionary_appendlong(p, gensym("visible"), 1);
    }
    bool whole = write_wrappers(p, "boxes", "box", boxes_frontfirst(x, false), box_entry_room);
    whole = write_wrappers(p, "lines", "patchline", cords_inorder(x, false), cord_entry_room) &&
            whole;
    jpatcher_parameters_todictionary(&x->ob, p);
    write_dependency_cache(x, p);
    t_object *definer = nullptr;
    if (object_obex_lookup(x, gensym("##attributedefiner##"), &definer) == ZOL_ERR_NONE &&
        definer && zgetfn(definer, gensym("saveattributes")))
        object_method(definer, gensym("saveattributes"), x, p);
    if (x->projectowned && x->project && liveobject_check(x->project) &&
        zgetfn(x->project, gensym("serialize"))) {
        auto *project = static_cast<t_object *>(object_method(x->project, gensym("serialize")));
        if (project && liveobject_check(project) &&
            object_classname_compare(project, gensym("dictionary")))
            dictionary_appenddictionary(p, gensym("project"), project);
    }
    if (x->snippetinfo) {
        write_snippettexts(reinterpret_cast<t_dictionary *>(x->snippetinfo), p);
        t_dictionary *copy = dictionary_clone(reinterpret_cast<t_dictionary *>(x->snippetinfo));
        if (copy) dictionary_appenddictionary(p, gensym("snippetinfo"),
                                              reinterpret_cast<t_object *>(copy));
    }
    jpatcher_snapshots_todictionary(&x->ob, p);
    jpatcher_boxgroups_todictionary(&x->ob, p);
    jpatcher_styles_todictionary(&x->ob, p);
    write_symbols(p, "toolbaradditions", x->toolbaradditions);
    write_symbols(p, "toolbarexclusions", x->toolbarexclusions);
    patcher_colors_todictionary(x, p);
    return whole ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
}

void *patcher_appendtodictionary(t_jpatcher *x, t_dictionary *d) noexcept
{
    t_zol_err err = jpatcher_appendtodictionary(&x->ob, d);
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(err));
}

void *patcher_accept_quietly(t_jpatcher *) noexcept
{
    return nullptr;
}

// Runs write as part of patcher's own write: its sub-patchers' boxes see it as the outermost.
template <class Write>
t_zol_err write_as_outermost(t_object *patcher, Write write) noexcept
{
    bool outermost = outermost_write == nullptr;
    if (outermost) outermost_write = patcher;
    t_zol_err err = ZOL_ERR_GENERIC;
    try {
        err = write();
    } catch (...) {
        err = ZOL_ERR_OUT_OF_MEMORY;
    }
    if (outermost) outermost_write = nullptr;
    return err;
}

}  // namespace

t_zol_err jpatcher_appendtodictionary(t_object *patcher, t_dictionary *d) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !d) return ZOL_ERR_GENERIC;
    return write_as_outermost(patcher, [&] { return write_patcher(x, d); });
}

t_zol_err jpatcher_writeboxes_marked(t_object *patcher, t_dictionary *d) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !d) return ZOL_ERR_GENERIC;
    try {
        return write_wrappers(d, "boxes", "box", boxes_frontfirst(x, true), box_entry_room)
                   ? ZOL_ERR_NONE
                   : ZOL_ERR_GENERIC;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

t_zol_err jpatcher_writelines_included(t_object *patcher, t_dictionary *d) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !d) return ZOL_ERR_GENERIC;
    try {
        return write_wrappers(d, "lines", "patchline", cords_inorder(x, true), cord_entry_room)
                   ? ZOL_ERR_NONE
                   : ZOL_ERR_GENERIC;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

t_zol_err jpatcher_writecontent(t_object *patcher, t_dictionary *d) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !d) return ZOL_ERR_GENERIC;
    return write_as_outermost(patcher, [&] {
        bool whole = write_wrappers(d, "boxes", "box", boxes_frontfirst(x, false), box_entry_room);
        whole = write_wrappers(d, "lines", "patchline", cords_inorder(x, false), cord_entry_room) &&
                whole;
        return whole ? ZOL_ERR_NONE : ZOL_ERR_GENERIC;
    });
}

void jpatcher_writeappversion(t_dictionary *d) noexcept
{
    if (!d) return;
    dictionary_deleteentry(d, gensym("appversion"));
    write_appversion(d);
}

void jpatcher_dictionary_addappversion(t_dictionary *d) noexcept
{
    jpatcher_writeappversion(d);
}

void jpatcher_write_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_appendtodictionary), "appendtodictionary");
    class_addcodemethod(c, as_method(patcher_accept_quietly), "savelivedevicetohandle");
    class_addcodemethod(c, as_method(patcher_accept_quietly), "buildtohandle");
}

void patcher_colors_todictionary(t_jpatcher *x, t_dictionary *p) noexcept
{
    for (const SavedColor &c : jpatcher_savedcolors) {
        const t_jpatcher_color &color = field<t_jpatcher_color>(x, c.offset);
        if (color.red == 0.0 && color.green == 0.0 && color.blue == 0.0 && color.alpha == 0.0)
            continue;
        const double values[4] = {color.red, color.green, color.blue, color.alpha};
        append_numbers(p, c.key, values, 4);
    }
}
