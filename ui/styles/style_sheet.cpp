// SPDX-License-Identifier: GPL-3.0-or-later
/* Style objects and where they are kept. A style ("style", nobox) holds for each key a
   dictionary from class entry ("default" or a class name) to the value atoms; a key counts only
   while the style's inheritance table flags it as defined. Styles lie in tables that own them:
   a patcher's own under "__styletab__", keyed "%p|||name" by the patcher, and the library,
   factory and greenroom tables of the process, keyed by plain name. The default style "global"
   lies in none: its values are the drawing layer's default-style dictionary (key to atoms),
   reached through the style hooks, so a theme or "setdefaultstylecolor" is seen at once. Main
   thread. */
#include "ui/styles/style_sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <span>
#include <utility>
#include <vector>

#include "app/shell/receiver/style_hooks.h"
#include "graphics/context/jfill.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_jbox.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

// Values go in through style_setvalue, whether from a key's setter, a loaded document or the
// "style_setvalueof" method, and come out through style_getvalue, which asks defines() first.
// Apart from the default style, a stored value therefore stays unseen until its key is also marked
// with object_attr_markinherited. style_find turns a name into a style: it tries the patcher's
// table, or the library when there is no patcher, then the factory and greenroom tables. A style
// belongs to the code that made it until a table accepts it.
struct t_style {
    t_object ob;
    int32_t multi;           /* 0: one value per key for every class, under "default" */
    t_symbol *name;
    t_symbol *parentstyle;   /* the empty symbol for none; "global" names the default style */
    t_dictionary *values;    /* key -> class entry -> atoms; owned */
    int32_t is_default;      /* the one "global" style: values come from the hooks */
};

t_class *style_class = nullptr;
t_style *default_style = nullptr;       // never freed
t_hashtab *global_tables[3] = {};      // library, factory, greenroom; own their styles

// Symbols of equal text are one pointer, so the code below compares names with == against these
// members.
struct SheetNames {
    t_symbol *empty = gensym("");
    t_symbol *global = gensym("global");
    t_symbol *defaultentry = gensym("default");
    t_symbol *styletab = gensym("__styletab__");
    t_symbol *jpatcher = gensym("jpatcher");
    t_symbol *name = gensym("name");
    t_symbol *parentstyle = gensym("parentstyle");
    t_symbol *multi = gensym("multi");
    t_symbol *color = gensym("color");
    t_symbol *fill = gensym("fill");
    t_symbol *style = gensym("style");
};

const SheetNames &sheet_names()
{
    // Built at the first call, not during static initialisation, when gensym might run too early.
    static const SheetNames n;
    return n;
}

// Every key a style serves, in the order the class declares them: five plain keys, then the
// colours.
constexpr int plain_keys = 5;
// style_makeclass skips the first plain_keys names and gives the rest type "float64". A new plain
// key therefore needs its own add_key call, a place among the leading names and a higher
// plain_keys; a new colour needs only a line here. The order is also the order keys are saved in.
const char *const style_keys[] = {
    "fontname", "fontsize", "fontface", "textjustification", "centerjust",
    "color", "bgcolor", "bgfillcolor", "accentcolor", "gradientcolor", "textcolor_inverse",
    "textcolor", "bordercolor", "elementcolor", "selectioncolor", "stripecolor",
    "patchlinecolor", "lightcolor", "darkcolor", "clearcolor", "locked_bgcolor",
    "editing_bgcolor"};

// Null for a null pointer or an object of another class, so callers can test the argument and the
// cast at once.
t_style *as_style(t_object *x)
{
    return style_is(x) ? reinterpret_cast<t_style *>(x) : nullptr;
}

t_dictionary *hook_defaults()
{
    // Asked afresh on each use and never stored. The dictionary belongs to the drawing layer: it
    // may be read and changed here but not freed, and it is null while no hook is installed.
    return style_hooks.style_getdefaults ? style_hooks.style_getdefaults() : nullptr;
}

void style_free(t_style *x) noexcept
{
    // values is null when make() failed to allocate it.
    if (x->values) object_free(x->values);
}

// The atoms of key for classname without copying; false when the style has none.
bool entry_atoms(t_style *x, t_symbol *key, t_symbol *classname, int32_t *n, t_atom **av)
{
    // The default style has no class entries: its dictionary leads straight from key to atoms, so
    // classname plays no part.
    if (x->is_default) {
        t_dictionary *d = hook_defaults();
        return d && dictionary_getatoms(d, key, n, av) == ZOL_ERR_NONE;
    }
    t_object *entries = nullptr;
    if (!x->values || dictionary_getdictionary(x->values, key, &entries) != ZOL_ERR_NONE)
        return false;
    auto *classes = reinterpret_cast<t_dictionary *>(entries);
    if (classname && dictionary_getatoms(classes, classname, n, av) == ZOL_ERR_NONE) return true;
    // A multi style answers just for classes it names. A single-value style goes on to its first
    // entry, whatever that is called: with one value under "default", a request for "button" gets
    // that value.
    if (x->multi) return false;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    bool found = false;
    if (dictionary_getkeys_ordered(classes, &count, &keys) == ZOL_ERR_NONE && count > 0)
        found = dictionary_getatoms(classes, keys[0], n, av) == ZOL_ERR_NONE;
    // The key array is released on both outcomes; the atoms stay valid because they lie in
    // classes, not in the array.
    dictionary_freekeys(classes, count, keys);
    return found;
}

bool defines(t_style *x, t_symbol *key)
{
    if (x->is_default) {
        t_dictionary *d = hook_defaults();
        return d && dictionary_hasentry(d, key);
    }
    // The local flag and the stored entry are both required. A value written without the flag, or
    // a flag without a value, doesn't count as defined.
    return object_attr_islocal(&x->ob, key) && x->values && dictionary_hasentry(x->values, key);
}

/* Methods */

void *style_notify(t_style *, t_symbol *, t_symbol *, void *, void *) noexcept { return nullptr; }

void *style_attrlookup_method(t_style *x, t_symbol *key) noexcept
{
    // Answers with the style itself as a yes, null as a no.
    return key && defines(x, key) ? x : nullptr;
}

void *style_getparent_method(t_style *x, t_object *calling, t_object **out) noexcept
{
    if (!out) return reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_INVALID_PTR));
    *out = nullptr;
    // No parent is reported as an error with *out null. A parent that is named but can't be found
    // is different: the method succeeds and *out is null, so callers must test both.
    if (!x->parentstyle || x->parentstyle == sheet_names().empty)
        return reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_GENERIC));
    // "global" is caught before the search because the default style lies in no table and
    // style_find would not reach it.
    if (x->parentstyle == sheet_names().global) {
        *out = style_default();
    } else {
        *out = style_find(style_is(calling) ? nullptr : calling, x->parentstyle);
    }
    return nullptr;
}

void *style_setvalueof_method(t_style *x, t_symbol *key, t_symbol *classname, t_atom_long n,
                              t_atom *av) noexcept
{
    // Stores the value without marking the key as defined; the caller has to do that with
    // object_attr_markinherited.
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(
        style_setvalue(&x->ob, key, classname, static_cast<int32_t>(n), av)));
}

void *style_appendtodictionary_method(t_style *x, t_dictionary *d) noexcept;

// A key's own setter on a style: the value goes into the values, and the key is defined.
t_zol_err style_key_set(t_style *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    // One setter serves every key, so the key is read from the attribute that was set.
    auto *key = static_cast<t_symbol *>(object_method(attribute, gensym("getname")));
    if (!key) return ZOL_ERR_GENERIC;
    t_zol_err err = style_setvalue(&x->ob, key, sheet_names().defaultentry, ac, av);
    // Marked after a successful store, since defines() wants both. The flag 1 means set here, not
    // inherited.
    if (err == ZOL_ERR_NONE) object_attr_markinherited(&x->ob, key, 1);
    return err;
}

void add_key(t_class *c, const char *name, const char *type)
{
    // The getter is the styled one from the start, so class_attr_saveaccessor keeps just the
    // setter.
    class_addattr(c, attribute_new(name, gensym(type), 0, as_method(styleattr_get),
                                   as_method(style_key_set)));
}

// The "style" class; its attributes are the keys a style can serve.
t_class *style_makeclass()
{
    t_class *c = class_new("style", nullptr, as_method(style_free), sizeof(t_style), nullptr,
                           ZOL_ARG_CANT, 0);
    if (!c) return nullptr;
    add_key(c, "fontname", "symbol");
    add_key(c, "fontsize", "float64");
    add_key(c, "fontface", "char");
    add_key(c, "textjustification", "char");
    add_key(c, "centerjust", "char");
    for (const char *key : std::span(style_keys).subspan(plain_keys)) add_key(c, key, "float64");
    class_addattr(c, attr_offset_new("parentstyle", gensym("symbol"), 0x200, nullptr, nullptr,
                                     offsetof(t_style, parentstyle)));
    // "style" and "parentstyle" share one field: reading the "style" of a style gives its parent.
    // Declaring it here also keeps class_attr_setstyle from adding the usual "style" attribute
    // below.
    class_addattr(c, attr_offset_new("style", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(t_style, parentstyle)));
    class_attr_addattr_parse(c, "bgfillcolor", "fill", gensym("long"), 0, "1");
    class_addcodemethod(c, as_method(style_notify), "notify");
    class_addcodemethod(c, as_method(style_appendtodictionary_method), "appendtodictionary");
    class_addcodemethod(c, as_method(style_attrlookup_method), "style_attrlookup");
    class_addcodemethod(c, as_method(style_getparent_method), "style_getparent");
    class_addcodemethod(c, as_method(style_setvalueof_method), "style_setvalueof");
    if (class_register(gensym("nobox"), c) != ZOL_ERR_NONE) return nullptr;
    // After registering: the styled setter keeps the key setters above as the "set" flags.
    for (const char *key : style_keys) class_attr_setstyle(c, key);
    return c;
}

t_class *get_class()
{
    // Makes the class on first need. If that fails the result is null, and the next call tries
    // again.
    if (!style_class) style_initclass();
    return style_class;
}

// Gives an empty style with its inheritance table, without which no key could be marked as
// defined. The caller owns the result until a table takes it.
t_style *make(t_symbol *name)
{
    t_class *c = get_class();
    auto *x = c ? static_cast<t_style *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->name = name ? name : sheet_names().empty;
    x->parentstyle = sheet_names().empty;
    x->values = dictionary_new();
    // One test covers both failures; object_free runs style_free, which accepts missing values.
    if (!x->values || object_style_new(&x->ob) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    return x;
}

// Returned by reference so that ensure_global can fill the slot. There is no range check here:
// which must be 0 for library, 1 for factory or 2 for greenroom.
t_hashtab *&global_table(int32_t which) { return global_tables[which]; }

t_hashtab *ensure_global(int32_t which)
{
    t_hashtab *&table = global_table(which);
    if (!table) table = hashtab_new(0);
    return table;
}

// With create false a missing table gives null, so a mere look-up doesn't attach an empty table to
// the object.
t_hashtab *own_table(t_object *object, bool create)
{
    if (!object) return nullptr;
    t_object *table = nullptr;
    if (object_obex_lookup(object, sheet_names().styletab, &table) == ZOL_ERR_NONE && table)
        return reinterpret_cast<t_hashtab *>(table);
    if (!create) return nullptr;
    t_hashtab *made = hashtab_new(0);
    if (!made) return nullptr;
    if (object_obex_store(object, sheet_names().styletab, reinterpret_cast<t_object *>(made)) !=
        ZOL_ERR_NONE) {
        // The obex didn't take the table, so it is still ours to free.
        object_free(made);
        return nullptr;
    }
    return made;
}

// A missing table is treated like a missing key, so callers needn't test for it.
t_object *lookup(t_hashtab *table, t_symbol *key)
{
    t_object *found = nullptr;
    if (table) hashtab_lookup(table, key, &found);
    return found;
}

// 8-bit rounding for four-atom colours; fills compared entry by entry.
bool values_equal(int32_t na, t_atom *a, int32_t nb, t_atom *b, int depth);

bool dictionaries_equal(t_dictionary *a, t_dictionary *b, int depth)
{
    if (a == b) return true;
    // Limits the recursion: the outermost dictionaries are level 0, and any pair nested below
    // level 8 counts as different.
    if (!a || !b || depth > 8) return false;
    // With equal entry counts, finding each key of a in b is enough; b can have no extra key.
    if (dictionary_getentrycount(a) != dictionary_getentrycount(b)) return false;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys(a, &count, &keys) != ZOL_ERR_NONE) return false;
    bool same = true;
    for (int32_t i = 0; same && i < count; ++i) {
        int32_t na = 0, nb = 0;
        t_atom *va = nullptr, *vb = nullptr;
        same = dictionary_getatoms(a, keys[i], &na, &va) == ZOL_ERR_NONE &&
               dictionary_getatoms(b, keys[i], &nb, &vb) == ZOL_ERR_NONE &&
               values_equal(na, va, nb, vb, depth + 1);
    }
    dictionary_freekeys(a, count, keys);
    return same;
}

bool values_equal(int32_t na, t_atom *a, int32_t nb, t_atom *b, int depth)
{
    if (na != nb) return false;
    // Four atoms are compared as a colour in 8-bit steps, so small rounding differences don't make
    // a style look changed. 0.5 and 0.501 give 127.5 and 127.755, both rounded to 128 and equal;
    // 0.498 gives 126.99, rounded to 127, and differs.
    if (na == 4) {
        for (int i = 0; i < 4; ++i) {
            if (std::lround(atom_getfloat(a + i) * 255.0) !=
                std::lround(atom_getfloat(b + i) * 255.0))
                return false;
        }
        return true;
    }
    // Two dictionaries are compared by content, since equal fills are usually separate objects.
    if (na == 1 && dictionary_of(a) && dictionary_of(b))
        return dictionaries_equal(dictionary_of(a), dictionary_of(b), depth);
    for (int32_t i = 0; i < na; ++i) {
        if (!atom_equal(a + i, b + i)) return false;
    }
    return true;
}

// The keys of a style's values, sorted by name.
struct Keys {
    int32_t count = 0;
    t_symbol **keys = nullptr;
    t_dictionary *owner = nullptr;
    explicit Keys(t_dictionary *d) : owner(d)
    {
        // The sort gives two equal key sets the same order, so they can be compared index by
        // index. A null dictionary leaves an empty list.
        if (d && dictionary_getkeys(d, &count, &keys) == ZOL_ERR_NONE && count > 1)
            symbolarray_sort(count, keys);
    }
    ~Keys() { dictionary_freekeys(owner, count, keys); }
    Keys(const Keys &) = delete;
    Keys &operator=(const Keys &) = delete;
};

// style_equal calls this only after finding key in both styles' values.
bool classentries_equal(t_style *a, t_style *b, t_symbol *key)
{
    t_object *ea = nullptr, *eb = nullptr;
    dictionary_getdictionary(a->values, key, &ea);
    dictionary_getdictionary(b->values, key, &eb);
    auto *da = reinterpret_cast<t_dictionary *>(ea), *db = reinterpret_cast<t_dictionary *>(eb);
    Keys ka(da), kb(db);
    if (ka.count != kb.count) return false;
    for (int32_t i = 0; i < ka.count; ++i) {
        // Each side's entries in name order, read as they are held.
        int32_t na = 0, nb = 0;
        t_atom *va = nullptr, *vb = nullptr;
        const bool ha = dictionary_getatoms(da, ka.keys[i], &na, &va) == ZOL_ERR_NONE;
        const bool hb = dictionary_getatoms(db, kb.keys[i], &nb, &vb) == ZOL_ERR_NONE;
        if (ha != hb || (ha && !values_equal(na, va, nb, vb, 0))) return false;
    }
    return true;
}

}  // namespace

// The patcher whose table serves the object: a patcher itself, the one in its "#P" entry, or
// failing that the one its box reports. Null and styles have no owner, which sends style_find to
// the library.
t_object *style_owner(t_object *object) noexcept
{
    if (!object || style_is(object)) return nullptr;
    if (object_classname(object) == sheet_names().jpatcher) return object;
    t_object *patcher = nullptr;
    if (object_obex_lookup(object, gensym("#P"), &patcher) == ZOL_ERR_NONE && patcher)
        return patcher;
    return jbox_get_patcher(object);
}

// Either way the result is a new dictionary that the caller must free: a copy of the default
// style's fill, or one holding just the type "gradient" when there is no such fill. It is null if
// the allocation fails.
t_dictionary *style_defaultfill(void) noexcept
{
    int32_t n = 0;
    t_atom *av = nullptr;
    t_dictionary *d = hook_defaults();
    if (d && dictionary_getatoms(d, gensym("bgfillcolor"), &n, &av) == ZOL_ERR_NONE && n == 1 &&
        dictionary_of(av))
        return dictionary_clone(dictionary_of(av));
    t_dictionary *made = dictionary_new();
    if (made) dictionary_appendsym(made, gensym("type"), gensym("gradient"));
    return made;
}

t_symbol *style_getname(t_object *style) noexcept
{
    t_style *x = as_style(style);
    return x && x->name ? x->name : sheet_names().empty;
}

int32_t style_is(t_object *x) noexcept
{
    // Before the class exists nothing is a style. The test of style_class also keeps an object
    // whose class is null from matching.
    return x && style_class && object_class(x) == style_class ? 1 : 0;
}

int32_t style_answers(t_object *candidate, t_object *object, t_symbol *key) noexcept
{
    t_style *x = as_style(candidate);
    // The candidate may be the object itself rather than a style; then its own local flag decides.
    if (!x) return object_attr_islocal(candidate, key);
    // The default style ends every search, so it says yes without looking; style_getvalue can
    // still fail for a key the hooks don't hold.
    if (x->is_default) return 1;
    if (!defines(x, key)) return 0;
    // A single-value style serves every class. A multi style must have an entry for exactly this
    // class, in line with entry_atoms, or the caller would stop at a style that has no value to
    // give.
    if (!x->multi) return 1;
    t_object *entries = nullptr;
    dictionary_getdictionary(x->values, key, &entries);
    t_symbol *classname = object ? object_classname(object) : sheet_names().empty;
    return entries && dictionary_hasentry(reinterpret_cast<t_dictionary *>(entries), classname);
}

t_object *style_new(t_symbol *name) noexcept
{
    t_style *x = make(name);
    return x ? &x->ob : nullptr;
}

void style_initclass(void) noexcept
{
    if (style_class) return;
    // style_class is set before the default style is made: make() comes back through get_class(),
    // which would otherwise start this function over.
    style_class = style_makeclass();
    if (!style_class) return;
    for (int32_t which = 0; which < 3; ++which) ensure_global(which);
    style_initdefault();
}

void style_initdefault(void) noexcept
{
    if (default_style) return;
    default_style = make(sheet_names().global);
    // Set once make() is done; from then on reads and writes go to the hooks' dictionary, and the
    // style's own values stay unused.
    if (default_style) default_style->is_default = 1;
}

t_object *style_default(void) noexcept
{
    // Made on demand when it is missing; the result is null if that fails. Callers borrow it and
    // must not free it.
    if (!default_style) style_initdefault();
    return default_style ? &default_style->ob : nullptr;
}

// Stores a copy of the value in place of the old one but doesn't mark the key as defined. A count
// of 0 needs no atoms.
t_zol_err style_setvalue(t_object *style, t_symbol *key, t_symbol *classname, int32_t count,
                         t_atom *atoms) noexcept
{
    t_style *x = as_style(style);
    if (!x || !key || count < 0 || (count > 0 && !atoms)) return ZOL_ERR_INVALID_PTR;
    // Only a multi style files values by class. For a single-value style a classname of "button"
    // is ignored and the value goes under "default".
    t_symbol *entry = x->multi && classname ? classname : sheet_names().defaultentry;
    if (x->is_default) {
        // This writes to the drawing layer's own dictionary, so the change reaches everything that
        // falls back on the defaults.
        t_dictionary *d = hook_defaults();
        if (!d) return ZOL_ERR_GENERIC;
        dictionary_deleteentry(d, key);
        if (count == 1 && dictionary_of(atoms))
            return dictionary_appenddictionary(
                d, key, reinterpret_cast<t_object *>(dictionary_clone(dictionary_of(atoms))));
        return dictionary_appendatoms(d, key, count, atoms);
    }
    t_object *entries = nullptr;
    if (dictionary_getdictionary(x->values, key, &entries) != ZOL_ERR_NONE || !entries) {
        t_dictionary *made = dictionary_new();
        if (!made) return ZOL_ERR_OUT_OF_MEMORY;
        // The new dictionary is put into the values at once, which then own it; entries just
        // points at it for the rest of the call.
        dictionary_appenddictionary(x->values, key, reinterpret_cast<t_object *>(made));
        entries = reinterpret_cast<t_object *>(made);
    }
    auto *classes = reinterpret_cast<t_dictionary *>(entries);
    dictionary_deleteentry(classes, entry);
    if (count == 1 && atom_gettype(atoms) == atomtype_obj) {
        // An object value is cloned, so the style owns its fill and the caller keeps the one it
        // passed.
        auto *copy = static_cast<t_object *>(object_clone(atom_getobj(atoms)));
        if (!copy) return ZOL_ERR_OUT_OF_MEMORY;
        return dictionary_appenddictionary(classes, entry, copy);
    }
    return dictionary_appendatoms(classes, entry, count, atoms);
}

t_zol_err style_getvalue(t_object *style, t_symbol *key, t_symbol *attrname, t_symbol *classname,
                         int32_t *count, t_atom **atoms, t_object *object) noexcept
{
    t_style *x = as_style(style);
    if (!x || !key || !count || !atoms) return ZOL_ERR_INVALID_PTR;
    // Asked first, so a value that is stored but not flagged is not given out.
    if (!defines(x, key)) return ZOL_ERR_GENERIC;
    int32_t n = 0;
    t_atom *av = nullptr;
    if (!entry_atoms(x, key, classname ? classname : sheet_names().empty, &n, &av) || n < 1)
        return ZOL_ERR_GENERIC;
    if (n == 1 && dictionary_of(av)) {
        // On entry *count and *atoms also describe the caller's buffer: 4 and non-null ask for a
        // plain colour.
        const bool buffer4 = *count == 4 && *atoms;
        const bool fillattr = object && (object_attr_getfill(object, key) ||
                                         (attrname && object_attr_getfill(object, attrname)));
        // A fill is handed out as a dictionary when no object is named, or when the object's
        // attribute can hold a fill, unless a four-atom buffer was passed. Any other reader gets
        // the fill's "color": a box that reads "bgfillcolor" as a plain colour receives colour
        // atoms, not a dictionary it can't use. The dictionary given out still belongs to the
        // style.
        if (!buffer4 && (!object || fillattr)) return atom_copytooutarray(1, av, count, atoms);
        return dictionary_copyatoms(dictionary_of(av), sheet_names().color, count, atoms);
    }
    return atom_copytooutarray(n, av, count, atoms);
}

namespace {

// The key's text depends on the two pointers alone, so a remembered key stays right even when
// a patcher's address is reused. Getters run on any thread: one memory per thread.
t_symbol *patcher_key(t_object *owner, t_symbol *name)
{
    struct Hash {
        size_t operator()(const std::pair<t_object *, t_symbol *> &k) const
        {
            return std::hash<void *>()(k.first) * 31 + std::hash<void *>()(k.second);
        }
    };
    thread_local std::unordered_map<std::pair<t_object *, t_symbol *>, t_symbol *, Hash> known;
    try {
        // try_emplace looks up and reserves in one step; when made is false the key was worked out
        // before and is returned as it is.
        auto [at, made] = known.try_emplace({owner, name}, nullptr);
        if (!made) return at->second;
        char text[1024];
        // style_listnames reads this format back, splitting at the first "|||" and parsing the
        // address before it, so both must change together.
        std::snprintf(text, sizeof text, "%p|||%s", static_cast<void *>(owner), name->s_name);
        return at->second = gensym(text);
    } catch (...) {
        // When memory is short the key is worked out without being remembered, and the text is the
        // same.
        char text[1024];
        std::snprintf(text, sizeof text, "%p|||%s", static_cast<void *>(owner), name->s_name);
        return gensym(text);
    }
}

}  // namespace

t_symbol *style_tablekey(t_object *object, t_symbol *name) noexcept
{
    if (!name) return nullptr;
    t_object *owner = style_owner(object);
    // With a patcher the key carries its address; without one the plain name is used, as in the
    // library, factory and greenroom tables.
    return owner ? patcher_key(owner, name) : name;
}

t_object *style_find(t_object *object, t_symbol *name) noexcept
{
    if (!name) return nullptr;
    t_object *owner = style_owner(object);
    t_hashtab *own = own_table(owner, false);
    // An owner without a table: the library holds plain names only, so step one finds nothing.
    t_object *found = nullptr;
    if (own) {
        // A patcher with its own table doesn't see library styles by name: a miss goes on to the
        // factory. A library style has to be copied in by style_importlibrary first.
        found = lookup(own, patcher_key(owner, name));
    } else if (!owner) {
        found = lookup(global_table(0), name);
    }
    // The factory comes before the greenroom, so it wins where both hold a name.
    if (!found) found = lookup(global_table(1), name);
    if (!found) found = lookup(global_table(2), name);
    return found;
}

t_zol_err style_addtotable(t_object *object, t_symbol *name, t_object *style) noexcept
{
    if (!name || !style_is(style)) return ZOL_ERR_INVALID_PTR;
    // The table is taken from object itself while style_find reads its owner's, so object should
    // be the patcher; null means the library.
    t_hashtab *table = object ? own_table(object, true) : ensure_global(0);
    if (!table) return ZOL_ERR_OUT_OF_MEMORY;
    // On success the table owns the style. On any failure it remains with the caller, which must
    // free it.
    return hashtab_store(table, style_tablekey(object, name), style);
}

t_zol_err style_addtoglobal(int32_t which, t_symbol *name, t_object *style) noexcept
{
    // The range is checked here because global_table indexes without a check.
    if (which < 0 || which > 2 || !name || !style_is(style)) return ZOL_ERR_INVALID_PTR;
    t_hashtab *table = ensure_global(which);
    if (!table) return ZOL_ERR_OUT_OF_MEMORY;
    return hashtab_store(table, name, style);
}

void style_cleartables(void) noexcept
{
    for (t_hashtab *&table : global_tables) {
        // Freeing a table frees its styles, so pointers from style_find end here. The default
        // style lies in no table and survives. Nulling the slot lets ensure_global make a new
        // table later.
        if (table) object_free(table);
        table = nullptr;
    }
}

t_zol_err style_listnames(t_object *object, t_atom_long *count, t_symbol ***names_out) noexcept
{
    if (!count || !names_out) return ZOL_ERR_INVALID_PTR;
    *count = 0;
    *names_out = nullptr;
    t_object *owner = style_owner(object);
    // The object's owner, not the object, holds the table. An object that has no owner gives an
    // empty list, not the library's.
    t_hashtab *table = object ? own_table(owner, false) : global_table(0);
    if (!table) return ZOL_ERR_NONE;
    t_atom_long n = 0;
    t_symbol **keys = nullptr;
    if (hashtab_getkeys(table, &n, &keys) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    t_atom_long kept = 0;
    for (t_atom_long i = 0; i < n; ++i) {
        const char *text = keys[i]->s_name;
        const char *split = std::strstr(text, "|||");
        void *address = nullptr;
        if (split) std::sscanf(text, "%p", &address);
        // For a patcher, keys with another address or with none are passed over; for the library,
        // keys with an address are. With owner at 0x5000, "0x5000|||warm" is kept as "warm" and
        // "0x6000|||warm" is skipped.
        if (owner ? (!split || address != owner) : split != nullptr) continue;
        // Kept names are written over the front of the same array; kept never passes i, so no
        // unread key is lost.
        keys[kept++] = split ? gensym(split + 3) : keys[i];
    }
    if (kept == 0) {
        // An empty list is a success with null names, so the array is freed here. Otherwise it
        // goes to the caller, who frees it with sysmem_freeptr.
        sysmem_freeptr(keys);
        return ZOL_ERR_NONE;
    }
    symbolarray_sort(kept, keys);
    *count = kept;
    *names_out = keys;
    return ZOL_ERR_NONE;
}

t_zol_err style_listtable(int32_t which, t_atom_long *count, t_symbol ***names_out) noexcept
{
    if (!count || !names_out || which < 0 || which > 2) return ZOL_ERR_INVALID_PTR;
    *count = 0;
    *names_out = nullptr;
    // Table 0 is listed with its keys as they are; style_listnames is the one that filters them. A
    // table not made yet gives an empty list and no error.
    t_hashtab *table = global_table(which);
    if (!table) return ZOL_ERR_NONE;
    t_atom_long n = 0;
    t_symbol **keys = nullptr;
    if (hashtab_getkeys(table, &n, &keys) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    if (n == 0) {
        // Nothing is handed over for an empty table, so an array that came back is released here.
        sysmem_freeptr(keys);
        return ZOL_ERR_NONE;
    }
    symbolarray_sort(n, keys);
    *count = n;
    *names_out = keys;
    return ZOL_ERR_NONE;
}

t_symbol *style_uniquename(t_object *object, t_symbol *name) noexcept
{
    if (!name) return nullptr;
    t_hashtab *table = object ? own_table(object, false) : nullptr;
    if (!table) table = global_table(0);
    char text[1024];
    for (long n = 1; n < 1000000; ++n) {
        // Numbers are tried from 1 up: if "warm-1" is taken, "warm" becomes "warm-2". After 999999
        // tries the answer is null.
        std::snprintf(text, sizeof text, "%s-%ld", name->s_name, n);
        t_symbol *candidate = gensym(text);
        if (!lookup(table, style_tablekey(object, candidate))) return candidate;
    }
    return nullptr;
}

int32_t style_equal(t_object *a, t_object *b) noexcept
{
    t_style *x = as_style(a), *y = as_style(b);
    if (!x || !y) return 0;
    if (x == y) return 1;
    // Two distinct styles are never equal when one is the default: its values lie with the hooks,
    // so comparing values dictionaries would say nothing.
    if (x->multi != y->multi || x->is_default || y->is_default) return 0;
    Keys kx(x->values), ky(y->values);
    if (kx.count != ky.count) return 0;
    for (int32_t i = 0; i < kx.count; ++i) {
        // Both lists are sorted, so the first difference in position means that the key sets
        // differ.
        if (kx.keys[i] != ky.keys[i]) return 0;
        if (!classentries_equal(x, y, kx.keys[i])) return 0;
    }
    return 1;
}

namespace {

// Each class entry's value of key into d[class entry][key]; a fill goes as a copy.
void append_key(t_style *x, t_symbol *key, t_dictionary *d)
{
    // Turns the nesting round: the style holds key, then class entry, while a saved document holds
    // class entry, then key. style_fromdictionary turns it back.
    t_object *entries = nullptr;
    if (dictionary_getdictionary(x->values, key, &entries) != ZOL_ERR_NONE) return;
    auto *classes = reinterpret_cast<t_dictionary *>(entries);
    Keys k(classes);
    for (int32_t j = 0; j < k.count; ++j) {
        t_object *target = nullptr;
        // The first key that uses a class entry makes its dictionary in d; later keys join it.
        if (dictionary_getdictionary(d, k.keys[j], &target) != ZOL_ERR_NONE) {
            t_dictionary *made = dictionary_new();
            if (!made) continue;
            dictionary_appenddictionary(d, k.keys[j], reinterpret_cast<t_object *>(made));
            target = reinterpret_cast<t_object *>(made);
        }
        int32_t count = 0;
        t_atom *av = nullptr;
        dictionary_getatoms(classes, k.keys[j], &count, &av);
        auto *into = reinterpret_cast<t_dictionary *>(target);
        if (count == 1 && dictionary_of(av)) {
            // The copy keeps the style's fill and the document's apart, as each dictionary owns
            // what it holds.
            dictionary_appenddictionary(
                into, key, reinterpret_cast<t_object *>(dictionary_clone(dictionary_of(av))));
        } else if (count == 1) {
            dictionary_appendatom(into, key, av);  // one value, written as a value
        } else {
            dictionary_appendatoms(into, key, count, av);
        }
    }
}

// The keys go in the order the class declares them, so a document saves the same bytes in
// every run (the attribute table's own order follows symbol addresses).
void *style_appendtodictionary_method(t_style *x, t_dictionary *d) noexcept
{
    if (!d) return nullptr;
    // The default style writes just its parent, name and multi, since its values belong to the
    // hooks.
    if (!x->is_default) {
        for (const char *key : style_keys) append_key(x, gensym(key), d);
    }
    // An entry already there keeps its place: a document's style is led by its "name".
    dictionary_appendsym(d, sheet_names().parentstyle, x->parentstyle);
    dictionary_appendsym(d, sheet_names().name, x->name);
    dictionary_appendlong(d, sheet_names().multi, x->multi);
    return nullptr;
}

}  // namespace

t_object *style_fromdictionary(t_dictionary *d) noexcept
{
    if (!d) return nullptr;
    t_symbol *name = nullptr;
    t_atom a;
    if (dictionary_getatom(d, sheet_names().name, &a) == ZOL_ERR_NONE &&
        atom_gettype(&a) == atomtype_sym)
        name = atom_getsym(&a);
    // A style saved without a name symbol gets a unique one, so it can't collide with a known
    // style. The result belongs to the caller.
    t_style *x = make(name ? name : symbol_unique());
    if (!x) return nullptr;
    t_atom_long multi = 0;
    if (dictionary_getlong(d, sheet_names().multi, &multi) == ZOL_ERR_NONE)
        x->multi = multi ? 1 : 0;
    if (dictionary_getatom(d, sheet_names().parentstyle, &a) == ZOL_ERR_NONE &&
        atom_gettype(&a) == atomtype_sym)
        x->parentstyle = atom_getsym(&a);
    int32_t count = 0;
    t_symbol **entries = nullptr;
    dictionary_getkeys_ordered(d, &count, &entries);
    for (int32_t i = 0; i < count; ++i) {
        t_object *classes = nullptr;
        // Entries that aren't dictionaries, such as "name" and "multi", fall out here; each
        // remaining one is taken as a class entry.
        if (dictionary_getdictionary(d, entries[i], &classes) != ZOL_ERR_NONE) continue;
        auto *values = reinterpret_cast<t_dictionary *>(classes);
        int32_t nkeys = 0;
        t_symbol **keys = nullptr;
        dictionary_getkeys_ordered(values, &nkeys, &keys);
        const int32_t multi_saved = x->multi;
        // Without this style_setvalue would file everything under "default" for a single-value
        // style, and the entry names of the document would be lost. The real setting is put back
        // after the inner loop.
        x->multi = 1;  // store under this very class entry
        for (int32_t j = 0; j < nkeys; ++j) {
            int32_t n = 0;
            t_atom *av = nullptr;
            if (dictionary_getatoms(values, keys[j], &n, &av) != ZOL_ERR_NONE) continue;
            if (style_setvalue(&x->ob, keys[j], entries[i], n, av) == ZOL_ERR_NONE)
                object_attr_markinherited(&x->ob, keys[j], 1);
        }
        x->multi = multi_saved;
        dictionary_freekeys(values, nkeys, keys);
    }
    dictionary_freekeys(d, count, entries);
    return &x->ob;
}

t_zol_err style_importlibrary(t_object *object, t_symbol **name) noexcept
{
    if (!name || !*name) return ZOL_ERR_INVALID_PTR;
    // Null as the object starts the search at the library; a name missing there can still come
    // from the factory or greenroom.
    t_style *library = as_style(style_find(nullptr, *name));
    t_object *owner = style_owner(object);
    if (!library || !owner) return ZOL_ERR_GENERIC;
    // Looks for a style that the object already sees under this name. An equal one is used as it
    // is and *name stays. A different one must not be replaced, so the copy takes a new name such
    // as "warm-1", and *name tells the caller which.
    t_object *visible = style_find(object, *name);
    t_symbol *local = *name;
    if (visible) {
        if (style_equal(visible, &library->ob)) return ZOL_ERR_NONE;
        local = style_uniquename(owner, *name);
        if (!local) return ZOL_ERR_GENERIC;
    }
    t_style *copy = make(local);
    if (!copy) return ZOL_ERR_OUT_OF_MEMORY;
    // make() has already allocated an empty dictionary, which must go before the clone takes its
    // place.
    object_free(copy->values);
    copy->values = dictionary_clone(library->values);
    copy->multi = library->multi;
    copy->parentstyle = library->parentstyle;
    Keys keys(copy->values);
    // The clone brings the values but not the flags, which lie in the style's inheritance table,
    // so each key is marked again.
    for (int32_t i = 0; i < keys.count; ++i) object_attr_markinherited(&copy->ob, keys.keys[i], 1);
    t_zol_err err = style_addtotable(owner, local, &copy->ob);
    if (err != ZOL_ERR_NONE) {
        object_free(copy);
        return err;
    }
    *name = local;
    return ZOL_ERR_NONE;
}

t_zol_err style_keepdefinition(t_object *patcher, t_dictionary *d, int32_t *conflict) noexcept
{
    if (conflict) *conflict = 0;
    if (!patcher || !d) return ZOL_ERR_INVALID_PTR;
    t_style *loaded = as_style(style_fromdictionary(d));
    if (!loaded) return ZOL_ERR_OUT_OF_MEMORY;
    // A style already visible under the name wins, factory and greenroom ones included. The loaded
    // one is dropped; a difference shows only in *conflict, and the call still succeeds.
    if (t_object *known = style_find(patcher, loaded->name)) {
        if (conflict && !style_equal(known, &loaded->ob)) *conflict = 1;
        object_free(loaded);
        return ZOL_ERR_NONE;
    }
    t_zol_err err = style_addtotable(patcher, loaded->name, &loaded->ob);
    // The table didn't take the style, so it is still ours to free.
    if (err != ZOL_ERR_NONE) object_free(loaded);
    return err;
}

namespace {

bool near_equal(int32_t na, t_atom *a, int32_t nb, t_atom *b)
{
    if (na != nb) return false;
    for (int32_t i = 0; i < na; ++i) {
        // One float on either side is enough for the tolerance: 0.5 and 0.5005 are equal, 0.5 and
        // 0.502 are not. Other atoms must match exactly.
        if (atom_gettype(a + i) == atomtype_float || atom_gettype(b + i) == atomtype_float) {
            if (std::fabs(atom_getfloat(a + i) - atom_getfloat(b + i)) > 0.001) return false;
        } else if (!atom_equal(a + i, b + i)) {
            return false;
        }
    }
    return true;
}

void set_style(t_object *object, t_symbol *name)
{
    t_atom a;
    atom_setsym(&a, name);
    // Goes through the attribute rather than a field, so the object's "style" setter runs.
    object_attr_setvalueof(object, sheet_names().style, 1, &a);
}

}  // namespace

t_zol_err style_applyaslocal(t_object *patcher, t_object *object, t_symbol *stylename,
                             t_dictionary *d) noexcept
{
    if (!patcher || !object || !stylename || !d) return ZOL_ERR_INVALID_PTR;
    t_object *temporary = style_fromdictionary(d);
    if (!temporary) return ZOL_ERR_OUT_OF_MEMORY;
    // The temporary style goes in under a fresh name, so it can't replace or be mistaken for one
    // of the patcher's own, and the object can find it by name like any other.
    t_symbol *unique = symbol_unique();
    t_hashtab *table = own_table(patcher, true);
    t_symbol *key = style_tablekey(patcher, unique);
    if (!table || hashtab_store(table, key, temporary) != ZOL_ERR_NONE) {
        object_free(temporary);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    t_atom_long count = 0;
    t_symbol **attributes = nullptr;
    style_stylenames(object, &count, &attributes);
    // Each setting of "style" makes every styled attribute inherited again, so the differing
    // values are all read first and set afterwards. Values the object held itself stay its
    // own: they are read before and set again last.
    std::vector<std::pair<t_symbol *, std::vector<t_atom>>> differing, own;
    try {
        for (t_atom_long i = 0; i < count; ++i) {
            // Just the object's own values are saved here; inherited ones come back with the
            // style.
            if (!object_attr_islocal(object, attributes[i])) continue;
            int32_t n = 0;
            t_atom *av = nullptr;
            if (object_attr_getvalueof(object, attributes[i], &n, &av) == ZOL_ERR_NONE && av)
                own.emplace_back(attributes[i], std::vector<t_atom>(av, av + n));
            sysmem_freeptr(av);
        }
        for (t_atom_long i = 0; i < count; ++i) {
            int32_t na = 0, nb = 0;
            t_atom *va = nullptr, *vb = nullptr;
            set_style(object, unique);
            object_attr_getvalueof(object, attributes[i], &na, &va);
            // The kept style is set second, so each pass, the last one included, leaves the object
            // with stylename and not the temporary.
            set_style(object, stylename);
            object_attr_getvalueof(object, attributes[i], &nb, &vb);
            // va comes from the document's style and vb from the kept one. Where they differ
            // beyond the tolerance, the document's value is remembered to be set on the object.
            if (va && !near_equal(na, va, nb, vb))
                differing.emplace_back(attributes[i], std::vector<t_atom>(va, va + na));
            sysmem_freeptr(va);
            sysmem_freeptr(vb);
        }
    } catch (...) {
        differing.clear();  // out of memory: the kept style alone
    }
    // The order matters: an attribute in both lists gets the document's value first and then the
    // object's own, which stays.
    for (auto *values : {&differing, &own}) {
        for (auto &[name, value] : *values)
            object_attr_setvalueof(object, name, static_cast<int32_t>(value.size()),
                                   value.data());
    }
    sysmem_freeptr(attributes);
    // The table owns the temporary style, so removing the entry also frees it. This comes last,
    // when the object no longer names it.
    hashtab_delete(table, key);
    return ZOL_ERR_NONE;
}
