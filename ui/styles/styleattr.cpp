// SPDX-License-Identifier: GPL-3.0-or-later
/* The styled getter and setter and the "style" attribute. A styled value resolves along the
   object's local value, its style and that style's parents, then its parent in the chain (a
   box's patcher) with its local value and style, and last the default style; every walk is
   bounded, so a cycle of parents ends with no value. Setters may be called from any thread:
   off the main thread the work is deferred (the queue drops it when the object goes first).
   Getters run on the caller's thread. */
#include "ui/styles/style_sheet.h"

#include <cstdio>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_sched.h"
#include "zol_string.h"
#include "zol_style.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

// A chain longer than this is a cycle: the value is then none.
constexpr int max_steps = 64;

struct AttrNames {
    t_symbol *style = gensym("style");
    t_symbol *parentstyle = gensym("parentstyle");
    t_symbol *stylemap = gensym("stylemap");
    t_symbol *get = gensym("get");
    t_symbol *set = gensym("set");
    t_symbol *fill = gensym("fill");
    t_symbol *empty = gensym("");
    t_symbol *getname = gensym("getname");
    t_symbol *getmethod = gensym("getmethod");
    t_symbol *getparent = gensym("style_getparent");
    t_symbol *attr_modified = gensym("attr_modified");
    t_symbol *patcher = gensym("#P");
    t_symbol *override = gensym("styleoverride");
};

const AttrNames &attr_names()
{
    static const AttrNames n;
    return n;
}


// The class's own accessor kept in the "get"/"set" flag, else the attribute type's default.
method kept_accessor(t_object *x, t_symbol *name, t_object *attribute, bool get)
{
    int32_t n = 0;
    t_atom *av = nullptr;
    method fn = nullptr;
    if (object_attr_attr_getvalueof(x, name, get ? attr_names().get : attr_names().set, &n, &av) ==
            ZOL_ERR_NONE &&
        n > 0)
        fn = reinterpret_cast<method>(atom_getobj(av));
    sysmem_freeptr(av);
    if (!fn)
        fn = reinterpret_cast<method>(
            object_method(attribute, gensym(get ? "get_default" : "set_default")));
    return fn;
}

t_zol_err value_from(t_object *candidate, t_object *object, t_symbol *key, t_symbol *name,
                     int32_t *ac, t_atom **av)
{
    if (style_is(candidate))
        return style_getvalue(candidate, key, name, object_classname(object), ac, av, object);
    if (object_attr_getfill(candidate, key)) return inheritab_getfill(candidate, key, ac, av);
    t_object *attribute = object_attr_get(candidate, key);
    // A candidate whose attribute keeps its own getter (a patcher's key) answers through it.
    if (object_method(attribute, attr_names().getmethod, attr_names().get) !=
        reinterpret_cast<void *>(styleattr_get))
        return object_attr_getvalueof(candidate, key, ac, av);
    method fn = kept_accessor(candidate, key, attribute, true);
    if (!fn || fn == reinterpret_cast<method>(styleattr_get)) return ZOL_ERR_GENERIC;
    return as_function<t_attr_getter>(fn)(candidate, attribute, ac, av);
}

// The candidate's "style" read through its getter, as a symbol.
t_symbol *style_name_of(t_object *candidate)
{
    if (style_is(candidate)) return object_attr_getsym(candidate, attr_names().parentstyle);
    if (!object_attr_get(candidate, attr_names().style)) return nullptr;
    t_symbol *s = nullptr;
    return object_obex_lookupsym(candidate, attr_names().style, &s) == ZOL_ERR_NONE ? s : nullptr;
}

void *getparent_box(t_object *x, t_object *, t_object **out) noexcept;
void *getparent_patcher(t_object *x, t_object *, t_object **out) noexcept;

// The chain's next object: a patcher's override or the default style, a box's patcher.
t_zol_err parent_of(t_object *chain, t_object *object, t_object **out)
{
    *out = nullptr;
    using t_getparent = void *(*)(t_object *, t_object *, t_object **);
    t_getparent fn = nullptr;
    // A patcher answers every message it does not know, so its own version is taken here.
    if (jpatcher_is(chain)) {
        fn = getparent_patcher;
    } else if (method found = object_getmethod(chain, attr_names().getparent);
               found && found != reinterpret_cast<method>(method_false)) {
        fn = as_function<t_getparent>(found);
    } else {
        fn = getparent_box;  // a class that declared its "style" itself
    }
    return static_cast<t_zol_err>(reinterpret_cast<t_ptr_int>(fn(chain, object, out)));
}

void *getparent_box(t_object *x, t_object *, t_object **out) noexcept
{
    if (!out) return reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_INVALID_PTR));
    *out = nullptr;
    object_obex_lookup(x, attr_names().patcher, out);
    if (!*out) *out = jbox_get_patcher(x);
    return *out ? nullptr : reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_GENERIC));
}

void *getparent_patcher(t_object *x, t_object *, t_object **out) noexcept
{
    if (!out) return reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_INVALID_PTR));
    *out = nullptr;
    object_obex_lookup(x, attr_names().override, out);
    if (!*out) *out = style_default();
    return nullptr;
}

void *attrlookup(t_object *x, t_symbol *name) noexcept
{
    if (!object_attr_get(x, name)) return nullptr;
    if (object_attr_islocal(x, name)) return x;
    t_symbol *style = style_name_of(x);
    return style && style != attr_names().empty ? style_find(x, style) : nullptr;
}

t_zol_err styleattr_style_get(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_symbol *s = nullptr;
    if (object_obex_lookupsym(x, attr_names().style, &s) != ZOL_ERR_NONE || !s)
        s = attr_names().empty;
    t_atom a;
    atom_setsym(&a, s);
    return atom_copytooutarray(1, &a, ac, av);
}

t_zol_err styleattr_parentstyle_get(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_symbol *s = nullptr;
    object_obex_lookupsym(x, attr_names().style, &s);
    t_symbol *answer = attr_names().empty;
    if (s && s != attr_names().empty) {
        t_object *style = style_find(x, s);
        answer = style ? object_attr_getsym(style, attr_names().parentstyle) : s;
    }
    t_atom a;
    atom_setsym(&a, answer);
    return atom_copytooutarray(1, &a, ac, av);
}

void object_style_applied(t_object *x, t_symbol *name)
{
    if (!style_find(x, name)) return;
    t_atom_long n = 0;
    t_symbol **styled = nullptr;
    style_stylenames(x, &n, &styled);
    for (t_atom_long i = 0; i < n; ++i) object_attr_setinherited(x, styled[i], 1, 1);
    sysmem_freeptr(styled);
}

t_zol_err styleattr_style_set(t_object *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *name = attr_names().empty;
    if (ac > 0 && av && atom_gettype(av) == atomtype_sym) name = atom_getsym(av);
    if (ac > 0 && av && atom_gettype(av) == atomtype_obj) {  // a string stands for its text
        auto *o = static_cast<t_object *>(atom_getobj(av));
        if (o && object_classname(o) == gensym("string"))
            name = gensym(string_getptr(reinterpret_cast<t_string *>(o)));
    }
    t_symbol *now = nullptr;
    object_obex_lookupsym(x, attr_names().style, &now);
    if (name == attr_names().empty && (!now || now == attr_names().empty)) return ZOL_ERR_NONE;
    // A box sized to its text keeps that fit under the font the new style gives it. Objects
    // of the box namespace that are not boxes (a plain object a box holds) have no text.
    const bool box = class_is_box(object_class(x)) && jbox_is(x);
    if (box) jbox_textmeasure_save(reinterpret_cast<t_jbox *>(x));
    object_obex_storesym(x, attr_names().style, name);
    object_style_applied(x, name);
    // Local, told once: the attribute layer sends "attr_modified" for "style" after this set.
    object_attr_markinherited(x, attr_names().style, 1);
    if (box) jbox_textmeasure_restore(reinterpret_cast<t_jbox *>(x));
    if (jpatcher_is(x)) style_refreshpatcher(x);
    return ZOL_ERR_NONE;
}

void fill_set(t_object *x, t_symbol *name, int32_t ac, t_atom *av);

// The class's own setter kept in the "set" flag, else the attribute type's: it stores the value.
void styleattr_callsetter(t_object *x, t_object *attribute, t_symbol *name, int32_t ac,
                          t_atom *av)
{
    method fn = kept_accessor(x, name, attribute, false);
    if (fn && fn != reinterpret_cast<method>(styleattr_set))
        as_function<t_attr_setter>(fn)(x, attribute, ac, av);
}

}  // namespace

t_symbol *style_attributename(t_object *attribute) noexcept
{
    return attribute ? static_cast<t_symbol *>(object_method(attribute, attr_names().getname))
                     : nullptr;
}

// The object's own fill for a fill attribute: a dictionary, a registered one, or a colour.
void object_style_setfill(t_object *x, t_symbol *name, int32_t ac, t_atom *av) noexcept
{
    object_attr_markinherited(x, name, 1);
    object_attr_lock(x);  // getters on other threads read the kept fill
    fill_set(x, name, ac, av);
    object_attr_unlock(x);
}

void styleattr_set_main(t_object *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    t_symbol *name = style_attributename(attribute);
    if (!name) return;
    if (object_attr_getfill(x, name)) {
        object_style_setfill(x, name, ac, av);
        return;
    }
    const bool mark = !object_attr_islocal(x, name) && object_attr_valuediffers(x, name, ac, av);
    styleattr_callsetter(x, attribute, name, ac, av);
    if (mark) object_attr_markinherited(x, name, 1);
}

namespace {

// A modern document that holds "<name>_dictionary" sets the fill through that entry: the plain
// colour it also holds is left alone while it loads.
bool fill_comes_later(t_symbol *name)
{
    auto *loading = reinterpret_cast<t_dictionary *>(gensym("#PD")->s_thing);
    if (!loading || jpatcher_dictionary_modernui(nullptr) <= 0) return false;
    char companion[512];
    std::snprintf(companion, sizeof companion, "%s_dictionary", name->s_name);
    return dictionary_hasentry(loading, gensym(companion)) != 0;
}

void fill_set(t_object *x, t_symbol *name, int32_t ac, t_atom *av)
{
    if (ac == 1 && atom_gettype(av) == atomtype_obj) {
        inheritab_storefill(x, name, static_cast<t_dictionary *>(atom_getobj(av)), 1);
        return;
    }
    if (ac == 2 && atom_gettype(av + 1) == atomtype_sym) {
        auto *d = static_cast<t_dictionary *>(
            object_findregistered(gensym("dictionary"), atom_getsym(av + 1)));
        if (d) inheritab_storefill(x, name, d, 1);
        return;
    }
    if (fill_comes_later(name)) return;
    t_dictionary *fill = inheritab_findfill(x, name);
    if (!fill) {
        fill = style_defaultfill();
        if (!fill) return;
        inheritab_storefill(x, name, fill, 0);
    }
    dictionary_appendsym(fill, gensym("type"), gensym("color"));
    dictionary_appendatoms(fill, gensym("color"), ac, av);
}

void deferred_set(t_object *x, t_symbol *name, int16_t ac, t_atom *av) noexcept
{
    if (t_object *attribute = object_attr_get(x, name)) styleattr_set_main(x, attribute, ac, av);
}

t_zol_err alias_get(t_object *x, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    t_symbol *target = object_attr_attr_getsym(x, style_attributename(attribute), gensym("stylealias"));
    if (!target) return ZOL_ERR_GENERIC;
    return object_attr_getvalueof(x, target, ac, av);
}

// Only while a document made before the modern interface loads.
bool legacy_load()
{
    // With no document loading this answers 1.
    return jpatcher_dictionary_modernui(nullptr) <= 0;
}

t_zol_err alias_set(t_object *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    t_symbol *name = style_attributename(attribute);
    if (object_attr_attr_getlong(x, name, gensym("aliaslegacy")) &&
        object_attr_attr_getlong(x, name, gensym("setlegacyonly")) && !legacy_load())
        return ZOL_ERR_NONE;
    t_symbol *target = object_attr_attr_getsym(x, name, gensym("stylealias"));
    if (!target) return ZOL_ERR_GENERIC;
    return object_attr_setvalueof(x, target, ac, av);
}

}  // namespace

t_zol_err styleattr_get(void *target, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    auto *x = static_cast<t_object *>(target);
    t_symbol *name = x && attribute ? style_attributename(attribute) : nullptr;
    if (!name || !ac || !av) return ZOL_ERR_INVALID_PTR;
    t_symbol *key = name;
    if (!object_attr_islocal(x, name))
        if (t_symbol *mapped = object_attr_stylemapname(x, name)) key = mapped;
    t_object *candidate = x, *chain = x;
    for (int step = 0; step < max_steps; ++step) {
        // A local value answers under the attribute's own name, never its map key.
        t_symbol *asked = candidate == x && object_attr_islocal(x, name) ? name : key;
        if (object_attr_get(candidate, asked) && style_answers(candidate, x, asked))
            return value_from(candidate, x, asked, name, ac, av);
        t_symbol *style = style_name_of(candidate);
        t_object *found =
            style && style != attr_names().empty ? style_find(candidate, style) : nullptr;
        if (found && found != candidate) {
            candidate = found;
            continue;
        }
        t_object *out = nullptr;
        t_zol_err err = parent_of(chain, x, &out);
        if (err != ZOL_ERR_NONE) return err;
        if (!out) return ZOL_ERR_GENERIC;
        candidate = chain = out;
    }
    return ZOL_ERR_GENERIC;
}

t_zol_err styleattr_set(void *target, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_object *>(target);
    if (!x || !attribute || ac < 0 || (ac > 0 && !av)) return ZOL_ERR_INVALID_PTR;
    if (systhread_ismainthread()) {
        styleattr_set_main(x, attribute, ac, av);
    } else {
        defer_low(x, as_method(deferred_set), style_attributename(attribute), static_cast<int16_t>(ac), av);
    }
    return ZOL_ERR_NONE;
}

t_zol_err class_addstyleattr(t_class *c) noexcept
{
    if (!c) return ZOL_ERR_INVALID_PTR;
    if (class_attr_get(c, attr_names().style)) return ZOL_ERR_NONE;
    class_addattr(c, attribute_new("style", gensym("symbol"), 0, as_method(styleattr_style_get),
                                   as_method(styleattr_style_set)));
    class_attr_addattr_parse(c, "style", "style", gensym("symbol"), 0, "style");
    class_attr_addattr_parse(c, "style", "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "style", "label", gensym("symbol"), 0, "Style");
    class_attr_addattr_parse(c, "style", "category", gensym("symbol"), 0, "Appearance");
    class_attr_addattr_parse(c, "style", "save", gensym("long"), 0, "1");
    // No style is the default, so a box without one writes none.
    class_attr_addattr_parse(c, "style", "default", gensym("symbol"), 0, "\"\"");
    class_addattr(c, attribute_new("parentstyle", gensym("symbol"), 0x302,
                                   as_method(styleattr_parentstyle_get), nullptr));
    class_attr_addattr_parse(c, "parentstyle", "category", gensym("symbol"), 0, "Appearance");
    class_attr_addattr_parse(c, "parentstyle", "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "parentstyle", "label", gensym("symbol"), 0, "\"Parent Style\"");
    // The inspector shows both in the user's language, as every other labelled attribute.
    jbox_translatelook(c, attr_names().style);
    jbox_translatelook(c, attr_names().parentstyle);
    const bool patcher = class_nameget(c) == gensym("jpatcher");
    class_addmethod(c, as_method(style_dumpcolors), "dumpcolors", ZOL_ARG_DEFSYM, 0);
    class_addmethod(c, as_method(style_dumpstyle), "dumpstyle", 0);
    for (const char *dump : {"dumpcolors", "dumpstyle"}) {
        if (t_object *m = class_getmethod_object(c, gensym(dump)))
            object_addattr_parse(m, "undocumented", gensym("long"), 0, "1");
    }
    class_addcodemethod(c, as_method(attrlookup), "style_attrlookup");
    class_addcodemethod(c, patcher ? as_method(getparent_patcher) : as_method(getparent_box),
                        "style_getparent");
    return ZOL_ERR_NONE;
}

t_zol_err class_attr_style_alias(t_class *c, const char *targetname, const char *aliasname,
                                 int32_t legacy) noexcept
{
    if (!c || !targetname || !aliasname) return ZOL_ERR_INVALID_PTR;
    t_zol_err err = class_addattr(c, attribute_new(aliasname, gensym("atom"), 0,
                                                   as_method(alias_get), as_method(alias_set)));
    if (err != ZOL_ERR_NONE) return err;
    t_atom target;
    atom_setsym(&target, gensym(targetname));
    class_attr_addattr_atoms(c, aliasname, "stylealias", gensym("symbol"), 0, 1, &target);
    if (legacy) class_attr_addattr_parse(c, aliasname, "aliaslegacy", gensym("long"), 0, "1");
    return ZOL_ERR_NONE;
}

t_symbol *object_attr_stylemapname(t_object *x, t_symbol *name) noexcept
{
    if (!x || !name || !object_attr_attr_get(x, name, attr_names().stylemap)) return nullptr;
    return object_attr_attr_getsym(x, name, attr_names().stylemap);
}

t_symbol *object_attr_attrname_forstylemap(t_object *x, t_symbol *key) noexcept
{
    if (!x || !key) return key;
    auto *map =
        static_cast<t_hashtab *>(class_extra_lookup(object_class(x), gensym("stylemaptab")));
    t_symbol *name = nullptr;
    if (map && hashtab_lookupsym(map, key, &name) == ZOL_ERR_NONE && name) return name;
    return key;
}

t_atom_long object_attr_getfill(t_object *x, t_symbol *name) noexcept
{
    if (!x || !name || !object_attr_attr_get(x, name, attr_names().fill)) return 0;
    return object_attr_attr_getlong(x, name, attr_names().fill);
}

int32_t object_attr_valuediffers(t_object *x, t_symbol *name, int32_t count,
                                 t_atom *atoms) noexcept
{
    int32_t n = 0;
    t_atom *now = nullptr;
    if (object_attr_getvalueof(x, name, &n, &now) != ZOL_ERR_NONE) {
        sysmem_freeptr(now);
        return 1;
    }
    int32_t differs = n != count;
    for (int32_t i = 0; !differs && i < n; ++i) differs = !atom_equal(now + i, atoms + i);
    sysmem_freeptr(now);
    return differs;
}

t_zol_err style_stylenames(t_object *x, t_atom_long *count, t_symbol ***out) noexcept
{
    *count = 0;
    *out = nullptr;
    t_atom_long n = 0;
    t_symbol **all = nullptr;
    if (object_attr_getnames(x, &n, &all) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    t_atom_long kept = 0;
    for (t_atom_long i = 0; i < n; ++i) {
        t_object *attribute = object_attr_get(x, all[i]);
        void *getter = attribute ? object_method(attribute, gensym("getmethod"), attr_names().get)
                                 : nullptr;
        if (all[i] == attr_names().style || all[i] == attr_names().parentstyle) continue;
        if (getter == reinterpret_cast<void *>(styleattr_get) || object_attr_getfill(x, all[i]))
            all[kept++] = all[i];
    }
    if (kept == 0) {
        sysmem_freeptr(all);
        return ZOL_ERR_NONE;
    }
    symbolarray_sort(kept, all);
    *count = kept;
    *out = all;
    return ZOL_ERR_NONE;
}

void style_refreshpatcher(t_object *patcher) noexcept
{
    t_atom_long n = 0;
    t_atom *boxes = nullptr;
    if (jpatcher_getboxarray(patcher, &n, &boxes) == ZOL_ERR_NONE) {
        for (t_atom_long i = 0; i < n; ++i)
            jbox_redraw(static_cast<t_jbox *>(atom_getobj(boxes + i)));
        sysmem_freeptr(boxes);
    }
    jpatcher_cordslookchanged(patcher);
}

void style_patcherkeys_declare(t_class *c) noexcept
{
    static const char *const keys[] = {
        "bgcolor", "color", "elementcolor", "selectioncolor", "accentcolor",
        "stripecolor", "textcolor", "textcolor_inverse", "darkcolor", "lightcolor",
        "patchlinecolor", "clearcolor", "locked_bgcolor", "editing_bgcolor",
        "textjustification", "fontname", "fontface", "fontsize"};
    if (!c) return;
    style_initclass();  // start-up: the style classes, tables and default style come first
    class_addstyleattr(c);  // its own "style": every box redraws, every cord hears of it
    for (const char *key : keys) {
        t_object *attribute = class_attr_get(c, gensym(key));
        if (!attribute) continue;
        class_attr_saveaccessor(c, key, "set");
        object_method(attribute, gensym("setmethod"), attr_names().set, as_method(styleattr_set));
    }
}
