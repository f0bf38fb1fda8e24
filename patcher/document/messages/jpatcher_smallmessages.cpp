// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's small messages that other code calls: opening its parents and its project,
   its parameter hub and what passes through it, the device-host queries, the view inside its
   box, what the inspector asks of it, settings of the box that holds it, the cord between
   two objects, walks over its sub-patchers and boxes, and pasting another patcher's contents.
   Main thread. */
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/jpatcher_services.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/views/jpatcher_window_internal.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_jbox.h"
#include "zol_linklist.h"
#include "zol_loader.h"
#include "zol_patcher.h"
#include "zol_path.h"
#include "zol_translation.h"

namespace {

void *as_word(t_atom_long n)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(n));
}

void send_vis(t_object *patcher)
{
    if (patcher && liveobject_check(patcher)) object_method(patcher, gensym("vis"));
}

// --- parents and project

void *patcher_getproject(t_jpatcher *x) noexcept
{
    t_jpatcher *top = jpatcher_record(jpatcher_outermost(&x->ob));
    return top ? top->project : nullptr;
}

void *patcher_showproject(t_jpatcher *x) noexcept
{
    if (x->project && liveobject_check(x->project)) object_method(x->project, gensym("vis"));
    return nullptr;
}

void *patcher_openparent(t_jpatcher *x) noexcept
{
    send_vis(jpatcher_get_parentpatcher(&x->ob));
    return nullptr;
}

void *patcher_opentoppatcher(t_jpatcher *x) noexcept
{
    send_vis(jpatcher_outermost(&x->ob));
    return nullptr;
}

// The document the patcher came from, loaded again from its folder and shown; -1 when the
// patcher has no file name.
void *patcher_openoriginal(t_jpatcher *x) noexcept
{
    t_symbol *name = x->filename && *x->filename->s_name ? x->filename : x->importedfilename;
    if (!name || !*name->s_name)
        return reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_GENERIC));
    t_object *document = fileload(name->s_name, static_cast<int16_t>(x->pathid));
    if (document && liveobject_check(document)) object_method(document, gensym("vis"));
    return nullptr;
}

// --- parameter hub

void *patcher_gethub(t_jpatcher *x, t_atom_long create) noexcept
{
    return jpatcher_paramhub(&x->ob, create ? 1 : 0);
}

void *send_hub(t_object *hub, const char *selector, void *argument)
{
    if (!hub || !liveobject_check(hub) || !zgetfn(hub, gensym(selector)))
        return nullptr;
    return object_method(hub, gensym(selector), argument);
}

void *patcher_cansnapshot(t_jpatcher *x) noexcept
{
    return jpatcher_cansnapshot(&x->ob);
}

// The outermost patcher's hub lets go of this patcher's parameters before it is freed.
void *patcher_preparetofree(t_jpatcher *x) noexcept
{
    return send_hub(jpatcher_paramhub(jpatcher_outermost(&x->ob), 0), "bogusify", x);
}

// The patcher's own hub only: a subpatcher's parameters live in its holder's hub.
void *patcher_backtodefault(t_jpatcher *x, t_symbol *) noexcept
{
    t_object *own = nullptr;
    if (object_obex_lookup(&x->ob, gensym("_parameter_hub"), &own) == ZOL_ERR_NONE)
        send_hub(own, "backtodefault", nullptr);
    return nullptr;
}

// One message with one number for every object of the walk that answers it.
struct Telling {
    t_symbol *selector;
    t_atom_long value;
};

t_atom_long tell_object(void *data, t_object *target) noexcept
{
    auto *t = static_cast<Telling *>(data);
    if (target && zgetfn(target, t->selector))
        object_method(target, t->selector, t->value);
    return 0;
}

void tell_objects(t_jpatcher *x, const char *selector, t_atom_long value, bool descend)
{
    Telling t{gensym(selector), value};
    int32_t flags = JPATCHER_WALK_SKIPEMPTY | (descend ? JPATCHER_WALK_DESCEND : 0);
    jpatcher_boxwalk(&x->ob, tell_object, &t, flags);
}

// Only a top patcher passes it on, to every object at any depth.
void *patcher_notifypreview(t_jpatcher *x, t_atom_long value) noexcept
{
    if (!jpatcher_get_parentpatcher(&x->ob)) tell_objects(x, "notifypreview", value, true);
    return nullptr;
}

void *patcher_signal_getcpuusage(t_jpatcher *x, void *a, void *b, void *c) noexcept
{
    auto *chain = static_cast<t_object *>(object_method(x, gensym("getdspchain")));
    if (!chain || !liveobject_check(chain)) return nullptr;
    t_symbol *selector = gensym("getcpuusage_forpatcher");
    if (!zgetfn(chain, selector)) return nullptr;
    return object_method(chain, selector, x, a, b, c);
}

// The "latency" a device defines: always 0, and a set changes nothing.
t_zol_err latency_get(t_object *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setlong(*av, 0);
    return ZOL_ERR_NONE;
}

t_zol_err latency_set(t_object *, t_object *, int32_t, t_atom *) noexcept
{
    return ZOL_ERR_NONE;
}

void add_text_mark(t_object *attribute, const char *key, t_symbol *type, const char *text)
{
    t_atom a;
    if (type == gensym("long")) atom_setlong(&a, std::atoi(text));
    else atom_setsym(&a, gensym(text));
    if (t_object *mark = attribute_new_atoms(key, type, 0, 1, &a))
        if (object_addattr(attribute, mark) != ZOL_ERR_NONE) object_free(mark);
}

void *patcher_defineattributes(t_jpatcher *, t_object *target) noexcept
{
    if (!target || !liveobject_check(target)) return nullptr;
    t_object *latency = attribute_new("latency", gensym("long"), 0, as_method(latency_get),
                                      as_method(latency_set));
    if (!latency) return nullptr;
    if (object_addattr(target, latency) != ZOL_ERR_NONE) {
        object_free(latency);
        return nullptr;
    }
    add_text_mark(latency, "category", gensym("symbol"), "Zol for Stage");
    add_text_mark(latency, "label", gensym("symbol"), "Defined Latency (ms)");
    add_text_mark(latency, "invisible", gensym("long"), "1");
    return nullptr;
}

void *patcher_saveattributes(t_jpatcher *, t_object *, t_dictionary *d) noexcept
{
    if (d) dictionary_appendlong(d, gensym("latency"), 0);
    return nullptr;
}

// --- device host and the view inside the box

t_object *plugdevice(t_jpatcher *x)
{
    t_object *holder = jpatcher_get_hubholder(&x->ob);
    t_object *device = nullptr;
    if (holder) object_obex_lookup(holder, gensym("##plugdevice##"), &device);
    return device && liveobject_check(device) ? device : nullptr;
}

void *patcher_isinstage(t_jpatcher *x) noexcept
{
    t_object *device = plugdevice(x);
    t_symbol *kind = device ? object_classname(device) : nullptr;
    return as_word(kind == gensym("stageowner") || kind == gensym("qdr_device") ? 1 : 0);
}

void *patcher_getplugdevice(t_jpatcher *x, t_object **out) noexcept
{
    t_object *device = plugdevice(x);
    if (out) *out = device;
    return device;
}

void *patcher_candisplayview(t_jpatcher *x) noexcept
{
    return as_word(x->box && liveobject_check(x->box) ? jbox_is_bpatcher(x->box) : 0);
}

void *patcher_getboxview(t_jpatcher *x) noexcept
{
    return jpatcher_newview(&x->ob, nullptr, gensym(""));
}

// --- what the inspector asks

void *patcher_inspector_toolbarid(t_jpatcher *, t_symbol **out) noexcept
{
    if (out) *out = gensym("patcherinspector");
    return nullptr;
}

void *patcher_inspector_title(t_jpatcher *x, t_symbol **out) noexcept
{
    if (!out) return nullptr;
    char text[600];
    std::snprintf(text, sizeof text, "%s inspector", x->name ? x->name->s_name : "");
    *out = gensym_tr(text);
    return nullptr;
}

void *patcher_inspector_rect(t_jpatcher *, double *x, double *y, double *w, double *h) noexcept
{
    if (x && y && w && h) {
        *x = 100.0;
        *y = 100.0;
        *w = 560.0;
        *h = 500.0;
    }
    return nullptr;
}

void *patcher_inspector_color(t_jpatcher *, double *r, double *g, double *b, double *a) noexcept
{
    if (r && g && b && a) {
        *r = 243.0 / 255.0;
        *g = 237.0 / 255.0;
        *b = 235.0 / 255.0;
        *a = 1.0;
    }
    return nullptr;
}

void *patcher_inspector_fontattr(t_jpatcher *, t_symbol **name, t_symbol **size,
                                 t_symbol **face) noexcept
{
    if (name && size && face) {
        *name = gensym("default_fontname");
        *size = gensym("default_fontsize");
        *face = gensym("default_fontface");
    }
    return nullptr;
}

void *patcher_inspector_customize(t_jpatcher *, t_object *inspector) noexcept
{
    if (inspector && liveobject_check(inspector))
        object_attr_setfloat(inspector, gensym("name_width"), 260.0);
    return nullptr;
}

// --- help name

constexpr size_t helpname_size = 256;  // the caller's buffer, terminator included

// The patcher's name without a document suffix, else its title, else "patcher"; inside a box
// that name only when a help file of it can be found, else the box's class ("patcher" for an
// object box).
std::string help_name(t_jpatcher *x)
{
    std::string base = "patcher";
    if (x->name && *x->name->s_name) {
        char name[512];
        std::snprintf(name, sizeof name, "%s", x->name->s_name);
        static const char *const kinds[] = {"JSON", "zolb", "TEXT", "QubX",
                                            "zPrj", "zZip", "zLsn", "zPak"};
        t_fourcc types[8];
        for (int i = 0; i < 8; ++i) types[i] = fileformat_symboltotype(gensym(kinds[i]));
        fileformat_stripsuffix_fortypes(name, types, 8, 0);
        base = name;
    } else if (x->title && *x->title->s_name) {
        base = x->title->s_name;
    }
    if (!x->box || !liveobject_check(x->box)) return base;
    for (const char *suffix : {".zolhelp", ".help"}) {
        char file[ZOL_PATH_MAX];
        std::snprintf(file, sizeof file, "%s%s", base.c_str(), suffix);
        int16_t path = 0;
        t_fourcc type = 0;
        if (locatefile_extended(file, &path, &type, nullptr, 0) == 0) return base;
    }
    t_symbol *boxclass = object_classname(x->box);
    return !boxclass || boxclass == gensym("newobj") ? "patcher" : boxclass->s_name;
}

void *patcher_helpname(t_jpatcher *x, char *out) noexcept
{
    if (!out) return nullptr;
    try {
        std::snprintf(out, helpname_size, "%s", help_name(x).c_str());
    } catch (...) {
        out[0] = 0;
    }
    return nullptr;
}

void *patcher_getmenuclassname(t_jpatcher *x, t_symbol **out) noexcept
{
    if (!out) return nullptr;
    try {
        *out = gensym(help_name(x).c_str());
    } catch (...) {
        *out = gensym("patcher");
    }
    return nullptr;
}

// --- the box holding the patcher, and the objects inside it

void set_box_longs(t_jpatcher *x, const char *name, int32_t ac, t_atom_long *values)
{
    if (!x->box || !liveobject_check(x->box) || !object_attr_get(x->box, gensym(name))) return;
    t_atom a[2];
    for (int32_t i = 0; i < ac; ++i) atom_setlong(&a[i], values[i]);
    object_attr_setvalueof(x->box, gensym(name), ac, a);
}

void *patcher_border(t_jpatcher *x, t_atom_long value) noexcept
{
    set_box_longs(x, "border", 1, &value);
    return nullptr;
}

void *patcher_offset(t_jpatcher *x, t_atom_long dx, t_atom_long dy) noexcept
{
    t_atom_long values[2] = {dx, dy};
    set_box_longs(x, "offset", 2, values);
    return nullptr;
}

void *patcher_setrock(t_jpatcher *x, t_atom_long value, t_atom_long recurse) noexcept
{
    tell_objects(x, "enable", value, recurse != 0);
    return nullptr;
}

void *patcher_extension(t_jpatcher *, char *buffer, t_atom_long length) noexcept
{
    if (!buffer || length <= 0) return nullptr;
    if (length >= 8) std::strcpy(buffer, ".zolpat");
    else buffer[0] = 0;
    return nullptr;
}

t_object *smallmessages_object_or_box(t_object *box)
{
    t_object *inside = jbox_get_object(box);
    return inside ? inside : box;
}

// The box that stands for x at a cord's end: x itself when it is a box, else the box holding
// it; null when neither is known.
t_object *standing_box(t_object *x)
{
    if (jbox_record(x)) return x;
    t_object *box = nullptr;
    if (object_obex_lookup(x, gensym("#B"), &box) != ZOL_ERR_NONE || !box || !jbox_record(box))
        return nullptr;
    return jbox_get_object(box) == x ? box : nullptr;
}

// The first cord from source's outlet to destination's inlet; boxes stand for their objects.
// Only the cords of source's box are read when that box is known.
void *patcher_linefromobjects(t_jpatcher *x, t_object *source, t_object *destination,
                              t_atom_long outlet, t_atom_long inlet) noexcept
{
    auto matches = [&](t_object *cord) {
        t_object *from = jpatchline_box1_of(cord);
        t_object *to = jpatchline_box2_of(cord);
        return from && to && smallmessages_object_or_box(from) == source &&
               smallmessages_object_or_box(to) == destination &&
               jpatchline_outletnum_of(cord) == outlet && jpatchline_inletnum_of(cord) == inlet;
    };
    if (t_object *box = source && liveobject_check(source) ? standing_box(source) : nullptr) {
        try {
            std::vector<t_object *> cords;
            jpatcher_index_cordsof(x, box, cords);  // in the order of the cord list
            auto it = std::find_if(cords.begin(), cords.end(), matches);
            return it == cords.end() ? nullptr : *it;
        } catch (const std::bad_alloc &) {
            // short of memory: the walk below needs none
        }
    }
    t_object *found = nullptr;
    jpatcher_list_each(x->cordlist, [&](t_object *cord) {
        if (!matches(cord)) return false;
        found = cord;
        return true;
    });
    return found;
}

// --- toolbar items the patcher's window adds or leaves out

// Taking an item back out of the other list cancels it there; else it joins this list.
void toggle_item(t_linklist **into, t_linklist *other, t_symbol *item)
{
    if (!item) return;
    if (!*into) {
        *into = linklist_new();
        if (!*into) return;
        linklist_flags(*into, ZOL_OBJ_FLAG_REF);  // symbols, never freed
    }
    if (other && linklist_objptr2index(other, item) >= 0) {
        linklist_chuckobject(other, item);
        return;
    }
    linklist_append(*into, item);
}

void *patcher_includetoolbaritem(t_jpatcher *x, t_symbol *item) noexcept
{
    toggle_item(&x->toolbaradditions, x->toolbarexclusions, item);
    return nullptr;
}

void *patcher_excludetoolbaritem(t_jpatcher *x, t_symbol *item) noexcept
{
    toggle_item(&x->toolbarexclusions, x->toolbaradditions, item);
    return nullptr;
}

// Opens the box's text for editing, all of it selected; without a view, once the patcher is
// shown. The waiting message names the box by its reference dictionary (which the waiting
// message owns), so a box removed meanwhile is simply not found.
void *patcher_selectbox(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_object *box = ac > 0 && av ? jpatcher_resolveboxatom(&x->ob, av) : nullptr;
    if (!box) return nullptr;
    t_object *view = x->viewlist && linklist_getsize(x->viewlist) > 0
                         ? static_cast<t_object *>(linklist_getindex(x->viewlist, 0))
                         : nullptr;
    if (!view) {
        t_dictionary *reference = jpatcher_reference_todictionary(&x->ob, box);
        if (!reference) return nullptr;
        if (!x->visinvocations) x->visinvocations = linklist_new();
        t_atom a;
        atom_setobj(&a, reference);
        t_object *later = x->visinvocations ? invocation_new(&x->ob, gensym("selectbox"), 1, &a)
                                            : nullptr;
        if (later) linklist_append(x->visinvocations, later);
        else object_free(reference);
        return nullptr;
    }
    // Both take typed arguments and a result place.
    t_atom which, region[2], result;
    atom_setobj(&which, box);
    object_method_typed(view, gensym("begineditbox"), 1, &which, &result);
    atom_setlong(&region[0], 0);
    atom_setlong(&region[1], -1);
    object_method_typed(view, gensym("seteditboxhighlightedregion"), 2, region, &result);
    return nullptr;
}

// Every box's font size follows the new factor (1 to 10) relative to the last one.
void *patcher_scalefonts(t_jpatcher *x, double factor) noexcept
{
    factor = std::clamp(factor, 1.0, 10.0);
    double ratio = x->fontscale > 0.0 ? factor / x->fontscale : factor;
    t_symbol *fontsize = gensym("fontsize");
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        object_attr_setfloat(box, fontsize, object_attr_getfloat(box, fontsize) * ratio);
        return false;
    });
    x->fontscale = factor;
    return nullptr;
}

// --- walks and copies

struct SmallTraversal {
    t_patcher_eachdo_fn fn;
    void *arg;
    t_atom_long stopped;
};

t_atom_long traverse_step(t_object *sub, void *data) noexcept
{
    auto *t = static_cast<SmallTraversal *>(data);
    t->stopped = t->fn(sub, t->arg);
    return t->stopped;
}

// The patcher first, then its sub-patchers at any depth; the value that stopped the visit.
void *patcher_traverse(t_jpatcher *x, t_patcher_eachdo_fn fn, void *arg,
                       t_atom_long *result) noexcept
{
    if (!fn) return nullptr;
    SmallTraversal t{fn, arg, fn(&x->ob, arg)};
    if (!t.stopped) jpatcher_subpatcherwalk(&x->ob, traverse_step, &t, 0, nullptr);
    if (result) *result = t.stopped;
    return nullptr;
}

// With the ask-first flag the patcher itself is asked first and answered when fn takes it.
void *patcher_iterate(t_jpatcher *x, t_jpatcher_boxwalk_fn fn, void *arg, t_atom_long flags,
                      t_atom_long *result) noexcept
{
    if (result) *result = 0;
    if (!fn) return nullptr;
    if ((flags & JPATCHER_WALK_ASKFIRST) && fn(arg, &x->ob)) return x;
    t_object *stopped = jpatcher_boxwalk(&x->ob, fn, arg, static_cast<int32_t>(flags));
    if (result) *result = stopped ? 1 : 0;
    return nullptr;
}

t_atom_long entries(t_dictionary *d, const char *key)
{
    t_object *array = nullptr;
    if (dictionary_getatomarray(d, gensym(key), &array) != ZOL_ERR_NONE || !array) return 0;
    return atomarray_getsize(reinterpret_cast<t_atomarray *>(array));
}

t_atom_long size_of(t_linklist *list)
{
    return list ? linklist_getsize(list) : 0;
}

// The source's boxes and cords, as its writer gives them, restored into this patcher. A write
// that lost some, or a restore that did not make all it was given, is a failure: a paste
// missing boxes or cords is not reported as done.
void *patcher_pastefrompatcher(t_jpatcher *x, t_object *source) noexcept
{
    auto answer = [](t_zol_err err) {
        return reinterpret_cast<void *>(static_cast<t_ptr_int>(err));
    };
    if (!jpatcher_record(source)) return answer(ZOL_ERR_INVALID_PTR);
    t_dictionary *d = dictionary_new();
    if (!d) return answer(ZOL_ERR_OUT_OF_MEMORY);
    t_zol_err err = jpatcher_writecontent(source, d);
    if (err == ZOL_ERR_NONE) {
        // Written now: read as a document of this version, without the old defaults.
        jpatcher_writeappversion(d);
        const t_atom_long boxes = entries(d, "boxes"), cords = entries(d, "lines");
        const t_atom_long had_boxes = size_of(x->boxlist), had_cords = size_of(x->cordlist);
        err = jpatcher_restorecontent(&x->ob, d);
        if (err == ZOL_ERR_NONE && (size_of(x->boxlist) - had_boxes != boxes ||
                                    size_of(x->cordlist) - had_cords != cords))
            err = ZOL_ERR_GENERIC;
    }
    object_free(d);
    return answer(err);
}

}  // namespace

void jpatcher_smallmessages_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_getproject), "getproject");
    class_addcodemethod(c, as_method(patcher_showproject), "showproject");
    class_addcodemethod(c, as_method(patcher_openparent), "openparent");
    class_addcodemethod(c, as_method(patcher_opentoppatcher), "opentoppatcher");
    class_addcodemethod(c, as_method(patcher_openoriginal), "openoriginal");
    class_addcodemethod(c, as_method(patcher_gethub), "gethub");
    class_addcodemethod(c, as_method(patcher_cansnapshot), "cansnapshot");
    class_addcodemethod(c, as_method(patcher_preparetofree), "preparetofree");
    class_addmethod(c, as_method(patcher_backtodefault), "backtodefault", ZOL_ARG_DEFSYM, 0);
    class_addcodemethod(c, as_method(patcher_notifypreview), "notifypreview");
    class_addcodemethod(c, as_method(patcher_signal_getcpuusage), "signal_getcpuusage");
    class_addcodemethod(c, as_method(patcher_defineattributes), "defineattributes");
    class_addcodemethod(c, as_method(patcher_saveattributes), "saveattributes");
    class_addcodemethod(c, as_method(patcher_isinstage), "isinstage");
    class_addcodemethod(c, as_method(patcher_getplugdevice), "getplugdevice");
    class_addcodemethod(c, as_method(patcher_candisplayview), "candisplayview");
    class_addcodemethod(c, as_method(patcher_getboxview), "getboxview");
    class_addcodemethod(c, as_method(patcher_inspector_rect), "inspector_rect");
    class_addcodemethod(c, as_method(patcher_inspector_color), "inspector_color");
    class_addcodemethod(c, as_method(patcher_inspector_title), "inspector_title");
    class_addcodemethod(c, as_method(patcher_inspector_customize), "inspector_customize");
    class_addcodemethod(c, as_method(patcher_inspector_fontattr), "inspector_fontattr");
    class_addcodemethod(c, as_method(patcher_inspector_toolbarid), "inspector_toolbarid");
    class_addcodemethod(c, as_method(patcher_extension), "extension");
    class_addmethod(c, as_method(patcher_helpname), "helpname", ZOL_ARG_NOTHING);
    class_addcodemethod(c, as_method(patcher_getmenuclassname), "getmenuclassname");
    class_addcodemethod(c, as_method(patcher_setrock), "setrock");
    class_addmethod(c, as_method(patcher_offset), "offset", ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(patcher_border), "border", ZOL_ARG_LONG, 0);
    class_addcodemethod(c, as_method(patcher_linefromobjects), "linefromobjects");
    class_addcodemethod(c, as_method(patcher_traverse), "traverse");
    class_addcodemethod(c, as_method(patcher_iterate), "iterate");
    class_addcodemethod(c, as_method(patcher_pastefrompatcher), "pastefrompatcher");
    class_addcodemethod(c, as_method(patcher_includetoolbaritem), "includetoolbaritem");
    class_addcodemethod(c, as_method(patcher_excludetoolbaritem), "excludetoolbaritem");
    class_addmethod(c, as_method(patcher_scalefonts), "scalefonts", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(patcher_selectbox), "selectbox", ZOL_ARG_GIMME, 0);
}
