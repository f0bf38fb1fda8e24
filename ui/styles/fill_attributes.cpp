// SPDX-License-Identifier: GPL-3.0-or-later
/* Fill attributes of classes: class_attr_setfill gives a colour attribute NAME the attributes
   NAME_dictionary (the whole fill dictionary) and NAME_type ... NAME_pt2 (one entry each),
   and, for "bgfillcolor" in a class without "bgcolor", a "bgcolor" that reads and sets a plain
   colour. Entries change the object's own fill; a fill that still comes from a style is cloned
   first, so no style's dictionary is ever changed here. Fills travel in documents as flat
   entries "NAME_key". Every read or change holds the object's attribute lock (re-entrant, so
   the styled getter may take it again); the lock is let go before anyone is notified. Main
   thread, except the getters. */
#include "ui/styles/style_sheet.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/context/jfill.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_style.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

struct FillNames {
    t_symbol *fill = gensym("fill");
    t_symbol *dictattrname = gensym("fill_dictattrname");
    t_symbol *dictentryname = gensym("fill_dictentryname");
    t_symbol *bgfillcolor = gensym("bgfillcolor");
    t_symbol *bgcolor = gensym("bgcolor");
    t_symbol *type = gensym("type");
    t_symbol *color = gensym("color");
    t_symbol *save = gensym("save");
    t_symbol *jsave = gensym("jsave");
    t_symbol *attr_modified = gensym("attr_modified");
    t_symbol *loading = gensym("#PD");
    t_symbol *subpatcher_template = gensym("subpatcher_template");
    t_symbol *empty = gensym("");
};

const FillNames &fill_names()
{
    static const FillNames n;
    return n;
}

// The entry attributes, in the order they are made.
struct EntryKind {
    const char *key;
    const char *type;
    int32_t size;  // 0: a single value
};
constexpr EntryKind entry_kinds[] = {
    {"type", "symbol", 0},      {"color", "float64", 4},      {"color1", "float64", 4},
    {"color2", "float64", 4},   {"angle", "float32", 0},      {"proportion", "float32", 0},
    {"autogradient", "float32", 0}, {"pt1", "float64", 2},    {"pt2", "float64", 2},
};

// The gradient every box had before styles: 8-bit 96 98 102 to 74 79 77 at 270, 0.39.
constexpr double old_color1[4] = {0.376471, 0.384314, 0.4, 1.0};
constexpr double old_color2[4] = {0.290196, 0.309804, 0.301961, 1.0};

// "%s_%s" of two names.
t_symbol *joined(t_symbol *name, const char *key)
{
    char text[512];
    std::snprintf(text, sizeof text, "%s_%s", name->s_name, key);
    return gensym(text);
}


// NAME from "NAME_dictionary"; null when the name does not end so.
t_symbol *stripped(t_symbol *dictname)
{
    static constexpr char tail[] = "_dictionary";
    const size_t length = dictname ? std::strlen(dictname->s_name) : 0;
    if (length <= sizeof tail - 1) return nullptr;
    const size_t keep = length - (sizeof tail - 1);
    if (std::strcmp(dictname->s_name + keep, tail) != 0) return nullptr;
    char text[512];
    std::snprintf(text, sizeof text, "%.*s", static_cast<int>(keep), dictname->s_name);
    return gensym(text);
}

// Holds x's attribute lock for a scope.
class AttrLock {
public:
    explicit AttrLock(t_object *x) : x_(object_attr_lock(x) == ZOL_ERR_NONE ? x : nullptr) {}
    ~AttrLock()
    {
        if (x_) object_attr_unlock(x_);
    }
    AttrLock(const AttrLock &) = delete;
    AttrLock &operator=(const AttrLock &) = delete;

private:
    t_object *x_;
};

// The fill dictionary x's attribute name answers (its own or its style's, not a copy), or null;
// read under x's lock by the caller.
t_dictionary *fill_of(t_object *x, t_symbol *name, t_zol_err *err = nullptr)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_zol_err read = object_attr_getvalueof(x, name, &ac, &av);
    if (err) *err = read;
    t_dictionary *d = read == ZOL_ERR_NONE ? (ac >= 1 ? dictionary_of(av) : nullptr) : nullptr;
    if (av) sysmem_freeptr(av);
    return d;
}

t_zol_err fill_entryattr_get(void *target, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    auto *x = static_cast<t_object *>(target);
    t_symbol *entry = style_attributename(attribute);
    if (!x || !entry || !ac || !av) return ZOL_ERR_INVALID_PTR;
    t_symbol *name = object_attr_attr_getsym(x, entry, fill_names().dictattrname);
    t_symbol *key = object_attr_attr_getsym(x, entry, fill_names().dictentryname);
    if (!name || !key) return ZOL_ERR_GENERIC;
    AttrLock lock(x);
    int32_t n = 0;
    t_atom *atoms = nullptr;
    t_dictionary *fill = fill_of(x, name);
    if (!fill || dictionary_getatoms(fill, key, &n, &atoms) != ZOL_ERR_NONE || n < 1) {
        if (!(*ac > 0 && *av)) *av = nullptr;
        *ac = 0;  // a missing entry has no atoms
        return ZOL_ERR_NONE;
    }
    return atom_copytooutarray(n, atoms, ac, av);
}

t_zol_err fill_entryattr_set(void *target, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_object *>(target);
    t_symbol *entry = style_attributename(attribute);
    if (!x || !entry) return ZOL_ERR_INVALID_PTR;
    t_symbol *name = object_attr_attr_getsym(x, entry, fill_names().dictattrname);
    t_symbol *key = object_attr_attr_getsym(x, entry, fill_names().dictentryname);
    if (!name || !key) return ZOL_ERR_GENERIC;
    object_style_setfillattribute(x, name, key, ac, av);
    return ZOL_ERR_NONE;
}

t_zol_err fill_dictattr_get(void *target, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    auto *x = static_cast<t_object *>(target);
    t_symbol *name = stripped(style_attributename(attribute));
    if (!x || !name || !ac || !av) return ZOL_ERR_INVALID_PTR;
    t_zol_err err = ZOL_ERR_NONE;
    t_atom a;
    {
        AttrLock lock(x);
        atom_setobj(&a, fill_of(x, name, &err));
    }
    if (err != ZOL_ERR_NONE) {
        cpost("couldn't get a fill dictionary\n");
        return err;
    }
    return atom_copytooutarray(1, &a, ac, av);
}

void fill_dictattr_set_main(t_object *x, t_symbol *dictname, int32_t ac, t_atom *av)
{
    t_symbol *name = stripped(dictname);
    t_dictionary *given = (ac >= 1 ? dictionary_of(av) : nullptr);
    if (!name || !given) return;
    // An older document sets its fills through the flat entries; its dictionary entry is
    // passed over while it loads.
    auto *loading = reinterpret_cast<t_dictionary *>(fill_names().loading->s_thing);
    if (loading && dictionary_hasentry(loading, dictname) &&
        jpatcher_dictionary_modernui(nullptr) <= 0)
        return;
    {
        AttrLock lock(x);
        if (inheritab_storefill(x, name, given, 1) != ZOL_ERR_NONE) return;
        object_attr_markinherited(x, name, 1);
    }
    object_notify(x, fill_names().attr_modified, object_attr_get(x, name));
}

void fill_dictattr_deferred(t_object *x, t_symbol *dictname, int16_t ac, t_atom *av) noexcept
{
    fill_dictattr_set_main(x, dictname, ac, av);
}

t_zol_err fill_dictattr_set(void *target, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_object *>(target);
    t_symbol *dictname = style_attributename(attribute);
    if (!x || !dictname || ac < 0 || (ac > 0 && !av)) return ZOL_ERR_INVALID_PTR;
    if (!systhread_ismainthread()) {
        defer_low(x, as_method(fill_dictattr_deferred), dictname, static_cast<int16_t>(ac), av);
        return ZOL_ERR_NONE;
    }
    fill_dictattr_set_main(x, dictname, ac, av);
    return ZOL_ERR_NONE;
}

t_zol_err fill_bgcolor_get(void *target, t_object *, int32_t *ac, t_atom **av) noexcept
{
    auto *x = static_cast<t_object *>(target);
    if (!x || !ac || !av) return ZOL_ERR_INVALID_PTR;
    t_jfill fill;
    t_zol_err err = object_attr_getjfill(x, fill_names().bgfillcolor, &fill);
    if (err != ZOL_ERR_NONE) return err;
    t_jrgba c = fill.color;
    if (fill.gradient) jfill_getcolor_atposition(&fill, 0.5, &c);
    t_atom rgba[4];
    jrgba_to_atoms(&c, rgba);
    return atom_copytooutarray(4, rgba, ac, av);
}

// A plain colour: the fill's "type" becomes 0 (read as plain), then the colour is its
// "color". Fewer than four numbers complete as 0 with alpha 1.
t_zol_err fill_bgcolor_set(void *target, t_object *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_object *>(target);
    if (!x || ac < 0 || (ac > 0 && !av)) return ZOL_ERR_INVALID_PTR;
    if (ac == 0) return ZOL_ERR_NONE;
    t_atom plain;
    atom_setlong(&plain, 0);
    object_style_setfillattribute(x, fill_names().bgfillcolor, fill_names().type, 1, &plain);
    t_atom rgba[4];
    if (ac < 4) {
        t_jrgba c = {0.0, 0.0, 0.0, 1.0};
        atomstojrgba(ac, av, &c);
        jrgba_to_atoms(&c, rgba);
        av = rgba;
        ac = 4;
    }
    object_style_setfillattribute(x, fill_names().bgfillcolor, fill_names().color, ac, av);
    return ZOL_ERR_NONE;
}

void *fill_jsave(t_object *x, t_dictionary *d) noexcept
{
    if (!x || !d) return nullptr;
    using t_jsave = void *(*)(t_object *, t_dictionary *);
    const method previous = class_method(object_class(x), gensym("jsave_internal"));
    if (previous && previous != as_method(method_false))
        as_function<t_jsave>(previous)(x, d);
    t_atom_long n = 0;
    t_symbol **names = nullptr;
    if (object_attr_getnames(x, &n, &names) != ZOL_ERR_NONE) return nullptr;
    for (t_atom_long i = 0; i < n; ++i) {
        if (!object_attr_getfill(x, names[i]) || jbox_isdefaultattribute(x, names[i])) continue;
        AttrLock lock(x);
        if (t_dictionary *fill = fill_of(x, names[i]))
            object_fill_toflatdictionary(fill, names[i], d);
    }
    sysmem_freeptr(names);
    return nullptr;
}

bool old_colour(t_dictionary *d, const char *key, const double (&want)[4])
{
    int32_t n = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(d, gensym(key), &n, &av) != ZOL_ERR_NONE || n != 4 || !av)
        return false;
    for (int i = 0; i < 4; ++i) {
        t_atom expected;
        atom_setfloat(&expected, want[i]);
        if (atom_gettype(av + i) == atomtype_float) {
            if (!(std::fabs(atom_getfloat(av + i) - want[i]) < 0.001)) return false;
        } else if (!atom_equal(av + i, &expected)) {
            return false;
        }
    }
    return true;
}

// One number, held as a value or as a list of one.
bool one_number(t_dictionary *d, const char *key, double *value)
{
    int32_t n = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(d, gensym(key), &n, &av) != ZOL_ERR_NONE || n != 1 || !av ||
        (atom_gettype(av) != atomtype_float && atom_gettype(av) != atomtype_long))
        return false;
    *value = atom_getfloat(av);
    return true;
}

// One entry attribute of a fill (NAME_key): its value lives in the fill dictionary, so the
// storage offset is never used.
t_zol_err class_attr_addfillentry(t_class *c, t_symbol *fill, const EntryKind &kind)
{
    t_symbol *entry = joined(fill, kind.key);
    const method get = as_method(fill_entryattr_get), set = as_method(fill_entryattr_set);
    class_addattr(c, kind.size ? attr_offset_array_new(entry->s_name, gensym(kind.type),
                                                       kind.size, 0, get, set, 0, 0)
                               : attr_offset_new(entry->s_name, gensym(kind.type), 0, get, set,
                                                 0));
    t_atom owner, key;
    atom_setsym(&owner, fill);
    atom_setsym(&key, gensym(kind.key));
    class_attr_addattr_atoms(c, entry->s_name, "fill_dictattrname", gensym("symbol"), 0, 1,
                             &owner);
    class_attr_addattr_atoms(c, entry->s_name, "fill_dictentryname", gensym("symbol"), 0, 1,
                             &key);
    class_attr_addattr_parse(c, entry->s_name, "invisible", gensym("long"), 0, "1");
    return class_attr_addattr_parse(c, entry->s_name, "paint", gensym("long"), 0, "1");
}

}  // namespace

t_zol_err class_attr_setfill(t_class *c, const char *name, int32_t flags) noexcept
{
    if (!c || !name) return ZOL_ERR_INVALID_PTR;
    t_symbol *fill = gensym(name);
    t_zol_err err = ZOL_ERR_NONE;
    if (class_attr_get(c, fill)) {
        class_attr_addattr_parse(c, name, "fill", gensym("long"), 0, "1");
        err = class_attr_addattr_parse(c, name, "selfsave", gensym("long"), 0, "1");
        // The fill saves itself (flat entries, or its dictionary attribute), never as a value.
        if (class_attr_attr_get(c, fill, fill_names().save))
            err = class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "0");
    }
    t_symbol *dictname = joined(fill, "dictionary");
    if (t_object *kept = class_attr_get(c, dictname)) {
        class_attr_saveaccessor(c, dictname->s_name, "set");
        object_method(kept, gensym("setmethod"), gensym("get"), as_method(fill_dictattr_get));
        object_method(kept, gensym("setmethod"), gensym("set"), as_method(fill_dictattr_set));
    } else {
        class_addattr(c, attribute_new(dictname->s_name, gensym("object"), 0,
                                       as_method(fill_dictattr_get),
                                       as_method(fill_dictattr_set)));
    }
    class_attr_addattr_parse(c, dictname->s_name, "invisible", gensym("long"), 0, "1");
    err = class_attr_addattr_parse(c, dictname->s_name, "paint", gensym("long"), 0, "1");
    for (const EntryKind &kind : entry_kinds) err = class_attr_addfillentry(c, fill, kind);
    if (fill == fill_names().bgfillcolor && !class_attr_get(c, fill_names().bgcolor)) {
        class_addattr(c, attribute_new("bgcolor", gensym("atom"), 0, as_method(fill_bgcolor_get),
                                       as_method(fill_bgcolor_set)));
        err = class_attr_addattr_parse(c, "bgcolor", "invisible", gensym("long"), 0, "1");
    }
    if (flags & 1) {
        const method previous = class_method(c, fill_names().jsave);
        class_addcodemethod(c, previous ? previous : as_method(method_false), "jsave_internal");
        class_addcodemethod(c, as_method(fill_jsave), "jsave");
    }
    return err;
}

void object_style_setfillattribute(t_object *x, t_symbol *name, t_symbol *key, int32_t ac,
                                   t_atom *av) noexcept
{
    if (!x || !name || !key || ac <= 0 || !av) return;
    if (ac == 1 && atom_gettype(av) != atomtype_sym && atom_gettype(av) != atomtype_long &&
        atom_gettype(av) != atomtype_float)
        return;  // one atom of another kind changes nothing
    AttrLock lock(x);
    t_dictionary *fill = fill_of(x, name);
    if (!fill) return;
    // Copy on write: a fill that comes from a style stays the style's.
    const bool local = object_attr_islocal(x, name) != 0;
    t_dictionary *clone = local ? nullptr : dictionary_clone(fill);
    t_dictionary *work = clone ? clone : fill;
    if (!local && !clone) return;  // no memory
    if (ac == 1) {
        dictionary_appendatom(work, key, av);
    } else {
        dictionary_appendatoms(work, key, ac, av);
    }
    t_atom a;
    atom_setobj(&a, work);
    object_style_setfill(x, name, 1, &a);
    if (clone) object_free(clone);
}

void object_fill_fromflatdictionary(t_object *x, t_dictionary *d) noexcept
{
    if (!x || !d) return;
    t_symbol *template_name = nullptr;
    if (dictionary_getsym(d, fill_names().subpatcher_template, &template_name) == ZOL_ERR_NONE &&
        template_name && template_name != fill_names().empty && dictionary_isoldbgfill(d))
        return;
    t_symbol *name = fill_names().bgfillcolor;
    AttrLock lock(x);
    t_dictionary *fill = fill_of(x, name);
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (!fill || dictionary_getkeys_ordered(fill, &count, &keys) != ZOL_ERR_NONE) return;
    for (int32_t i = 0; i < count; ++i) {
        int32_t n = 0;
        t_atom *av = nullptr;
        if (dictionary_getatoms(d, joined(name, keys[i]->s_name), &n, &av) != ZOL_ERR_NONE ||
            n < 1)
            continue;
        object_style_setfillattribute(x, name, keys[i], n, av);
        object_attr_markinherited(x, name, 1);
    }
    dictionary_freekeys(fill, count, keys);
}

int32_t dictionary_isoldbgfill(t_dictionary *d) noexcept
{
    if (!d) return 0;
    t_symbol *type = nullptr;
    if (dictionary_getsym(d, gensym("bgfillcolor_type"), &type) != ZOL_ERR_NONE ||
        type != gensym("gradient"))
        return 0;
    if (!old_colour(d, "bgfillcolor_color1", old_color1) ||
        !old_colour(d, "bgfillcolor_color2", old_color2))
        return 0;
    double angle = 0.0, proportion = 0.0;
    if (!one_number(d, "bgfillcolor_angle", &angle) || angle != 270.0) return 0;
    if (!one_number(d, "bgfillcolor_proportion", &proportion)) return 0;
    return std::fabs(proportion - 0.39) <= 0.01 ? 1 : 0;
}
