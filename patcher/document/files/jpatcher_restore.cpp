// SPDX-License-Identifier: GPL-3.0-or-later
/* Restoring a patcher from its saved dictionary, in two stages. The attribute stage takes the
   patcher-level keys into the record (older documents' font sizes brought forward, the open
   rectangle laid over the window rectangle, the dependencies, the undo stacks, the snapshot
   state); the content stage registers the document's styles, hands the parameter state to
   the hub, makes the boxes in the saved order, then the cords, then the box groups. While the
   content stage runs, "#PD" names the dictionary being restored (restores nest: the outer
   value comes back) and the patcher's id remapping table lets cords and groups find boxes
   whose saved id was taken and that got a new one. Elements that are not wrappers are skipped
   one by one; a box or cord that cannot be made is the box and cord code's business, and the
   restore goes on with the next. What was skipped is told once per document, at its end. Main
   thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/views/jpatcher_tabs.h"
#include "patcher/document/messages/jpatcher_small_internal.h"
#include "patcher/document/files/jpatcher_restorereport.h"
#include "patcher/document/files/jpatcher_savedkeys.h"
#include "patcher/document/groups/jboxgroup.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/object_heap.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/objects/object_dictionary_internal.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"

namespace {

t_jpatcher_fontratio_fn fontratio = nullptr;  // set once at start-up; main thread

constexpr double old_font_scale = 1.333333333333;
// Files asked for while a collective's patcher is restored are looked for there first.
constexpr int32_t collective_restore_kind = 10;

template <class T>
T &field(t_jpatcher *x, size_t offset)
{
    return *reinterpret_cast<T *>(reinterpret_cast<char *>(x) + offset);
}

bool is_dictionary(t_object *o)
{
    static t_symbol *const dictionary = gensym("dictionary");  // asked of every box and cord
    // The class read in place, once the object is known live.
    const t_class *c = o && liveobject_check(o) ? object_class_of(o) : nullptr;
    return c && c->c_sym == dictionary;
}

void read_key(t_jpatcher *x, t_dictionary *p, const SavedKey &k)
{
    t_atom a;
    if (dictionary_getatom(p, gensym(k.key), &a) != ZOL_ERR_NONE) return;
    switch (k.kind) {
    case SavedKind::Char: field<char>(x, k.offset) = static_cast<char>(atom_getlong(&a)); break;
    case SavedKind::Int32:
        field<int32_t>(x, k.offset) = static_cast<int32_t>(atom_getlong(&a));
        break;
    case SavedKind::Float: field<double>(x, k.offset) = atom_getfloat(&a); break;
    case SavedKind::Symbol: {
        t_symbol *s = atom_getsym(&a);
        field<t_symbol *>(x, k.offset) = s ? s : gensym("");
        break;
    }
    }
}

// Up to n numbers of the key into out; the count read (out untouched past it).
int32_t read_numbers(t_dictionary *p, const char *key, double *out, int32_t n)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(p, gensym(key), &count, &atoms) != ZOL_ERR_NONE || !atoms) return 0;
    int32_t read = 0;
    for (; read < count && read < n; ++read) out[read] = atom_getfloat(&atoms[read]);
    return read;
}

void read_color(t_dictionary *p, const char *key, t_jpatcher_color *color)
{
    double values[4];
    if (read_numbers(p, key, values, 4) == 4) *color = {values[0], values[1], values[2], values[3]};
}

t_atom_long read_long(t_dictionary *p, const char *key, t_atom_long otherwise)
{
    t_atom_long value = otherwise;
    dictionary_getlong(p, gensym(key), &value);
    return value;
}

void read_fontsize(t_jpatcher *x, t_dictionary *p)
{
    t_atom a;
    if (dictionary_getatom(p, gensym("default_fontsize"), &a) != ZOL_ERR_NONE) return;
    double size = atom_getfloat(&a);
    if (x->fileversion < 1) {
        double ratio = fontratio ? fontratio(x->fontname, size) : 0.0;
        if (ratio > 0.0) size = size * old_font_scale / ratio;
    }
    x->fontsize = size;
}

void read_filename(t_jpatcher *x, t_dictionary *p)
{
    t_symbol *filename = nullptr;
    bool has_name = dictionary_getsym(p, gensym("filename"), &filename) == ZOL_ERR_NONE &&
                    filename && *filename->s_name;
    if (!has_name) {
        t_object *stored = nullptr;
        has_name = object_obex_lookup(x, gensym("filename"), &stored) == ZOL_ERR_NONE && stored;
        filename = has_name ? reinterpret_cast<t_symbol *>(stored) : nullptr;
    }
    t_atom_long vol = 0;
    bool has_vol = dictionary_getlong(p, gensym("vol"), &vol) == ZOL_ERR_NONE;
    if (!has_vol) {
        t_object *stored = nullptr;
        has_vol = object_obex_lookup(x, gensym("vol"), &stored) == ZOL_ERR_NONE;
        vol = reinterpret_cast<t_ptr_int>(stored);
    }
    if (has_name && has_vol) jpatcher_setfilename(&x->ob, filename->s_name,
                                                  static_cast<int16_t>(vol));
    else x->pathid = static_cast<int32_t>(vol);
}

void read_toolbarlist(t_dictionary *p, const char *key, t_linklist **list)
{
    t_object *array = nullptr;
    if (dictionary_getatomarray(p, gensym(key), &array) != ZOL_ERR_NONE || !array) {
        t_atom a;
        if (dictionary_getatom(p, gensym(key), &a) != ZOL_ERR_NONE ||
            atom_gettype(&a) != atomtype_sym)
            return;
        if (!*list) *list = linklist_new();
        if (*list) {
            linklist_flags(*list, ZOL_OBJ_FLAG_REF);
            linklist_append(*list, atom_getsym(&a));
        }
        return;
    }
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    for (t_atom_long i = 0; i < count; ++i) {
        if (atom_gettype(&atoms[i]) != atomtype_sym) continue;
        if (!*list) *list = linklist_new();
        if (!*list) return;
        linklist_flags(*list, ZOL_OBJ_FLAG_REF);
        linklist_append(*list, atom_getsym(&atoms[i]));
    }
}

// The box arguments a document was given: an invisible attribute of the patcher's own. A
// patcher made from a box holds its instance number first and the box's arguments after it;
// those arguments are what its boxes put in place of "#1" to "#9" while they are made. A
// top-level document holds only the placeholders, which would change nothing.
void read_arguments(t_jpatcher *x, t_dictionary *p)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(p, gensym("arguments"), &count, &atoms) != ZOL_ERR_NONE || !atoms)
        return;
    if (count > 1 && atom_gettype(&atoms[0]) == atomtype_long)
        jpatcher_setarguments(&x->ob, count - 1, atoms + 1);
    if (object_addattr_atoms(x, "arguments", gensym("atom"), 0, count, atoms) == ZOL_ERR_NONE)
        object_attr_addattr_parse(x, "arguments", "invisible", gensym("long"), 0, "1");
}

// A document that this system wrote says so under "appversion": one of those without a file
// version is no older document, and its font sizes are taken as written.
bool marked_modern(t_dictionary *p)
{
    t_object *version = nullptr;
    t_atom_long modern = 0;
    return dictionary_getdictionary(p, gensym("appversion"), &version) == ZOL_ERR_NONE &&
           version &&
           dictionary_getlong(reinterpret_cast<t_dictionary *>(version), gensym("modernui"),
                              &modern) == ZOL_ERR_NONE &&
           modern != 0;
}

// An imported document marked "imprint" wrote its boxes' attributes at their defaults too;
// with the preference on, its boxes take today's defaults instead, as one undoable edit.
void imprint_defaults(t_jpatcher *x)
{
    if (!x->controller || !preferences_getlong("imprint_setdefaults")) return;
    std::vector<t_atom> boxes;
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        t_atom a;
        atom_setobj(&a, box);
        boxes.push_back(a);
        return false;
    });
    if (!boxes.empty())
        jpatchercontroller_setdefaults(x->controller, static_cast<int32_t>(boxes.size()),
                                       boxes.data());
}

void attribute_stage(t_jpatcher *x, t_dictionary *p)
{
    t_object *box_entry = nullptr;
    t_symbol *box_key = gensym("###box###");
    bool stored_box = dictionary_getobject(p, box_key, &box_entry) == ZOL_ERR_NONE && box_entry;
    if (stored_box) object_obex_storeflags(x, box_key, box_entry, ZOL_OBJ_FLAG_REF);
    // A device's patchers show the project toolbar unless the document names another.
    if (eventcontext_isdeviceload(&x->ob)) x->toolbarid = gensym("projectpatcher");
    read_arguments(x, p);
    x->fileversion = static_cast<int32_t>(read_long(p, "fileversion", marked_modern(p) ? 1 : 0));
    t_symbol *space = nullptr;
    x->classnamespace =
        dictionary_getsym(p, gensym("classnamespace"), &space) == ZOL_ERR_NONE && space &&
                *space->s_name
            ? space
            : gensym("box");
    read_numbers(p, "rect", x->rect, 4);
    read_numbers(p, "defrect", x->rect, 4);
    read_numbers(p, "openrect", x->openrect, 4);
    patcher_colors_fromdictionary(x, p);
    t_symbol *fontname = nullptr;
    if (dictionary_getsym(p, gensym("default_fontname"), &fontname) == ZOL_ERR_NONE && fontname)
        x->fontname = fontname;
    x->fontface = static_cast<int32_t>(read_long(p, "default_fontface", x->fontface));
    read_fontsize(x, p);
    for (const SavedKey &k : jpatcher_savedkeys)
        if (k.offset != offsetof(t_jpatcher, fontsize) &&
            k.offset != offsetof(t_jpatcher, fontname) &&
            k.offset != offsetof(t_jpatcher, fontface))
            read_key(x, p, k);
    for (const SavedKey &k : jpatcher_restoredkeys) read_key(x, p, k);
    x->showontab = std::clamp<int32_t>(x->showontab, 0, 2);
    // A saved tab mode makes its tab record now; placing the patcher in its box lists it.
    if (x->showontab) jpatcher_tab_showontab(&x->ob, x->showontab);
    jpatcher_dependencies_fromdictionary(&x->ob, p);
    t_symbol *global = nullptr;
    if (dictionary_getsym(p, gensym("globalpatchername"), &global) == ZOL_ERR_NONE && global)
        object_attr_setsym(x, gensym("globalpatchername"), global);
    x->gridonopen = read_long(p, "gridonopen", 0) == 2;
    x->gridsnaponopen = read_long(p, "gridsnaponopen", 0) == 2;
    double grid[2];
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(p, gensym("gridsize"), &count, &atoms) == ZOL_ERR_NONE && count == 2 &&
        read_numbers(p, "gridsize", grid, 2) == 2) {
        x->gridsize[0] = grid[0];
        x->gridsize[1] = grid[1];
    }
    t_atom name;
    if (dictionary_getatom(p, gensym("name"), &name) == ZOL_ERR_NONE) {
        t_symbol *s = atom_gettype(&name) == atomtype_sym ? atom_getsym(&name) : nullptr;
        x->name = s ? s : gensym("");
    }
    if (x->openrect[0] != 0.0 && x->openrect[1] != 0.0) {
        x->rect[0] = x->openrect[0];
        x->rect[1] = x->openrect[1];
    }
    if (x->openrect[2] != 0.0 && x->openrect[3] != 0.0) {
        x->rect[2] = x->openrect[2];
        x->rect[3] = x->openrect[3];
    }
    if (dictionary_entryisdictionary(p, gensym("undo"))) {
        // Saved steps replay through the controller: only the edits it records may run.
        if (t_symbol *foreign = undolog_foreignmessage(p))
            object_error(&x->ob, "undo not restored: \"%s\" is no edit", foreign->s_name);
        else
            undomanager_fromdictionary(jpatchercontroller_getundomanager(x->controller), p);
    }
    if (x->viewlist && linklist_getsize(x->viewlist) > 0) {
        auto *view = static_cast<t_object *>(linklist_getindex(x->viewlist, 0));
        object_attr_setdouble_array(view, gensym("rect"), 4, x->rect);
    }
    read_filename(x, p);
    t_object *snippet = nullptr;
    if (dictionary_getdictionary(p, gensym("snippetinfo"), &snippet) == ZOL_ERR_NONE && snippet) {
        if (x->snippetinfo) object_free(x->snippetinfo);
        x->snippetinfo = reinterpret_cast<t_object *>(
            dictionary_clone(reinterpret_cast<t_dictionary *>(snippet)));
    }
    jpatcher_readtoolbarlists(&x->ob, p);
    jpatcher_snapshots_fromdictionary(&x->ob, p);
    const bool imprint = read_long(p, "imprint", 0) != 0;
    jpatcher_restorecontent(&x->ob, p);
    if (imprint) {
        try {
            imprint_defaults(x);
        } catch (...) {
            // out of memory: the boxes keep what the document says
        }
    }
    if (stored_box) object_obex_storeflags(x, box_key, nullptr, ZOL_OBJ_FLAG_REF);
    x->fileversion = 1;
}

t_atomarray *array_of(t_dictionary *p, const char *key)
{
    t_object *array = nullptr;
    if (dictionary_getatomarray(p, gensym(key), &array) != ZOL_ERR_NONE || !array) return nullptr;
    return object_classname_compare(array, gensym("atomarray"))
               ? reinterpret_cast<t_atomarray *>(array)
               : nullptr;
}

// An element of a document its loader parsed to use once (in transient memory) goes as soon
// as what it describes is made: the memory it gives back holds the boxes and cords made after.
void consume(t_atomarray *array, t_atom_long index, t_object *wrapper)
{
    if (!objectheap_istransient(wrapper)) return;
    t_atom none;
    atom_setlong(&none, 0);
    if (atomarray_setindex(array, index, &none) == ZOL_ERR_NONE) object_free(wrapper);
}

void make_boxes(t_jpatcher *x, t_dictionary *p, t_dictionary *conflicts)
{
    t_atomarray *boxes = array_of(p, "boxes");
    if (!boxes) {
        if (dictionary_hasentry(p, gensym("boxes"))) jpatcher_restorereport_notlist("boxes");
        return;
    }
    t_atom_long count = atomarray_getsize(boxes);
    const bool followed = jpatcher_restorereport_boxesbegin(x);
    for (t_atom_long i = 0; i < count; ++i) {
        t_atom element;
        // Read one by one: a box's making may not keep a pointer into the array alive.
        if (atomarray_getindex(boxes, i, &element) != ZOL_ERR_NONE ||
            element.a_type != atomtype_obj || !is_dictionary(element.a_w.w_obj)) {
            jpatcher_restorereport_box(i, nullptr);
            continue;
        }
        t_object *wrapper = element.a_w.w_obj;
        if (followed) jpatcher_restorereport_boxat(i);
        t_object *box =
            newobject_fromdictionary(&x->ob, reinterpret_cast<t_dictionary *>(wrapper));
        if (!box) jpatcher_restorereport_box(i, wrapper);
        if (followed) jpatcher_restorereport_boxmade(box);
        if (conflicts && box) jpatcher_styles_applyconflict(&x->ob, box, conflicts);
        if (box) consume(boxes, i, wrapper);
    }
    if (followed) jpatcher_restorereport_boxesend();
}

void make_cords(t_jpatcher *x, t_dictionary *p)
{
    t_atomarray *lines = array_of(p, "lines");
    if (!lines) {
        if (dictionary_hasentry(p, gensym("lines"))) jpatcher_restorereport_notlist("lines");
        return;
    }
    t_symbol *const patchline = gensym("patchline");
    t_symbol *const jpatchline = gensym("jpatchline");
    // Found once: the cord class stays the same while a patcher's cords are made.
    t_class *cord_class = class_findbyname(gensym("nobox"), jpatchline);
    if (!cord_class) return;
    // Made last to first: each cord made goes to the head of the list, so the list, and the
    // file written from it, keep the file's order and a saved patcher reads back as it was.
    // The cords skipped are reported afterwards, in the file's order.
    struct Skipped {
        t_atom_long index;
        t_object *wrapper;
        t_dictionary *entry;
    };
    std::vector<Skipped> skipped;
    for (t_atom_long i = atomarray_getsize(lines) - 1; i >= 0; --i) {
        t_atom element;
        if (atomarray_getindex(lines, i, &element) != ZOL_ERR_NONE ||
            atom_gettype(&element) != atomtype_obj ||
            !is_dictionary(static_cast<t_object *>(atom_getobj(&element)))) {
            skipped.push_back({i, nullptr, nullptr});
            continue;
        }
        auto *wrapper = static_cast<t_object *>(atom_getobj(&element));
        t_object *entry = nullptr;
        if (dictionary_getdictionary(reinterpret_cast<t_dictionary *>(wrapper),
                                     patchline, &entry) != ZOL_ERR_NONE ||
            !entry || !is_dictionary(entry)) {
            skipped.push_back({i, wrapper, nullptr});
            continue;
        }
        t_atom atoms[2];
        atom_setobj(&atoms[0], x);
        atom_setobj(&atoms[1], entry);
        if (!object_new_ofclass(cord_class, jpatchline, 2, atoms, 0))
            skipped.push_back({i, wrapper, reinterpret_cast<t_dictionary *>(entry)});
        else
            consume(lines, i, wrapper);
    }
    for (auto it = skipped.rbegin(); it != skipped.rend(); ++it)
        jpatcher_restorereport_cord(x, it->index, it->wrapper, it->entry);
}

void add_appversion(t_dictionary *p)
{
    if (dictionary_hasentry(p, gensym("appversion"))) return;
    if (t_dictionary *version = appversion_default_new())
        dictionary_appenddictionary(p, gensym("appversion"), reinterpret_cast<t_object *>(version));
}

}  // namespace

void jpatcher_restore(t_jpatcher *x, t_dictionary *d) noexcept
{
    if (!x || !d) return;
    t_object *inner = nullptr;
    t_dictionary *p = d;
    if (dictionary_getdictionary(d, gensym("patcher"), &inner) == ZOL_ERR_NONE && inner)
        p = reinterpret_cast<t_dictionary *>(inner);
    attribute_stage(x, p);
}

t_zol_err jpatcher_restorecontent(t_object *patcher, t_dictionary *d) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !d) return ZOL_ERR_GENERIC;
    bool pushed =
        x->pathid > 0 &&
        eventcontext_begin(collective_restore_kind, ZOL_EVENT_VARIANT_NONE, 0, &x->ob) != nullptr;
    bool own_remap = !x->idremap;
    if (own_remap) x->idremap = reinterpret_cast<t_object *>(dictionary_new());
    t_object *inner = nullptr;
    t_dictionary *p = d;
    if (dictionary_getdictionary(d, gensym("patcher"), &inner) == ZOL_ERR_NONE && inner)
        p = reinterpret_cast<t_dictionary *>(inner);
    const bool reporting = jpatcher_restorereport_begin(x);
    t_symbol *binding = gensym("#PD");
    t_object *outer = binding->s_thing;
    binding->s_thing = reinterpret_cast<t_object *>(p);
    add_appversion(p);
    t_dictionary *outer_noted = object_dictionary_noterestore(p);
    t_dictionary *conflicts = jpatcher_styles_fromdictionary(&x->ob, p);
    jpatcher_parameters_fromdictionary(&x->ob, p);
    t_atomarray *boxes = array_of(p, "boxes");
    t_atomarray *lines = array_of(p, "lines");
    jpatcher_index_reserve(x, boxes ? atomarray_getsize(boxes) : 0,
                           lines ? atomarray_getsize(lines) : 0);
    make_boxes(x, p, conflicts);
    if (conflicts) object_free(conflicts);
    make_cords(x, p);
    jpatcher_restoreboxgroups(&x->ob, p);
    object_dictionary_noterestore(outer_noted);
    binding->s_thing = outer;
    if (reporting) jpatcher_restorereport_end(x);
    if (own_remap && x->idremap) {
        object_free(x->idremap);
        x->idremap = nullptr;
    }
    if (pushed) eventcontext_end();
    return ZOL_ERR_NONE;
}

void jpatcher_readtoolbarlists(t_object *patcher, t_dictionary *p) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !p) return;
    read_toolbarlist(p, "toolbaradditions", &x->toolbaradditions);
    read_toolbarlist(p, "toolbarexclusions", &x->toolbarexclusions);
}

t_symbol *jpatcher_remapid(t_object *patcher, t_symbol *id) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    return x ? jpatcher_remapid_of(x, id) : id;
}

t_symbol *jpatcher_remapid_of(t_jpatcher *x, t_symbol *id) noexcept
{
    if (!id || !x->idremap) return id;
    auto *remap = reinterpret_cast<t_dictionary *>(x->idremap);
    // Most restores rename nothing: an empty table answers before any look-up.
    if (dictionary_getentrycount(remap) == 0) return id;
    t_symbol *remapped = nullptr;
    if (dictionary_getsym(remap, id, &remapped) == ZOL_ERR_NONE && remapped) return remapped;
    return id;
}

void jpatcher_setfontratio(t_jpatcher_fontratio_fn fn) noexcept
{
    fontratio = fn;
}

void patcher_colors_fromdictionary(t_jpatcher *x, t_dictionary *d) noexcept
{
    for (const SavedColor &c : jpatcher_savedcolors)
        read_color(d, c.key, &field<t_jpatcher_color>(x, c.offset));
}
