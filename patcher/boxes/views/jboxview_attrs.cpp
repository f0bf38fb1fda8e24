// SPDX-License-Identifier: GPL-3.0-or-later
/* The eight view attributes a box that shows a view carries as its own: their getters and
   setters read and write the box's view record, and their looks in the inspector. A "vst~"
   box shows controls rather than a patcher, so it goes without the scrolling switches and
   hides "clickthrough" and "bgmode". Setters called without atoms change nothing. Main
   thread. */
#include "patcher/boxes/views/jboxview_internal.h"

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/views/jbox_views.h"
#include "zol_attr.h"
#include "zol_translation.h"

namespace {

// The switches that are a plain char of the record.
enum Field { lockeddragscroll, clickthrough, enablehscroll, enablevscroll, border };

// Maps a switch to its byte in the record, so one getter and one setter template serve all five.
// The callers check x for null first.
char *field_of(t_jboxview *x, Field f)
{
    switch (f) {
    case lockeddragscroll: return &x->lockeddragscroll;
    case clickthrough: return &x->clickthrough;
    case enablehscroll: return &x->enablehscroll;
    case enablevscroll: return &x->enablevscroll;
    case border: return &x->border;
    }
    return nullptr;
}

// Answers an attribute getter with one integer atom. atom_alloc uses the caller's array when there
// is one and allocates otherwise, so the count is set to 1 in both cases.
t_zol_err give_long(int32_t *ac, t_atom **av, t_atom_long value)
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;
    atom_setlong(*av, value);
    return ZOL_ERR_NONE;
}

// The field is a template argument because an attribute getter is not told which attribute it
// serves: each switch gets a function of its own to register.
template <Field F>
t_zol_err switch_get(void *box, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_jboxview *x = jboxview_record(static_cast<t_object *>(box));
    // A box without a record reads as 0, not as an error.
    return give_long(ac, av, x ? *field_of(x, F) : 0);
}

// Stores any nonzero number as 1, so 5 reads back as 1.
template <Field F>
t_zol_err switch_set(void *box, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_jboxview *x = jboxview_record(static_cast<t_object *>(box));
    if (!x || ac < 1 || !av) return ZOL_ERR_NONE;
    *field_of(x, F) = atom_getlong(av) != 0 ? 1 : 0;
    return ZOL_ERR_NONE;
}

t_zol_err visibility_get(void *box, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_jboxview *x = jboxview_record(static_cast<t_object *>(box));
    return give_long(ac, av, x ? x->viewvisibility : 0);
}

t_zol_err visibility_set(void *box, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_jboxview *x = jboxview_record(static_cast<t_object *>(box));
    if (!x || ac < 1 || !av) return ZOL_ERR_NONE;
    const char value = atom_getlong(av) != 0 ? 1 : 0;
    // Compared after reducing the value to 0 or 1: setting 7 on a shown view changes nothing and
    // skips the pass over the attributes. A cached value equal to the starting one skips it too,
    // which is why jboxview_ready makes that pass itself at the end.
    const bool changed = value != x->viewvisibility;
    x->viewvisibility = value;
    if (changed) jboxview_setattrsdisabled(static_cast<t_object *>(box), value);
    return ZOL_ERR_NONE;
}

t_zol_err bgmode_get(void *box, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_jboxview *x = jboxview_record(static_cast<t_object *>(box));
    return give_long(ac, av, x ? x->bgmode : 0);
}

// Any mode is kept: only 0, 1 and 2 mean something to the patcher.
t_zol_err bgmode_set(void *box, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_jboxview *x = jboxview_record(static_cast<t_object *>(box));
    if (!x || ac < 1 || !av) return ZOL_ERR_NONE;
    x->bgmode = static_cast<char>(atom_getlong(av));
    return ZOL_ERR_NONE;
}

// Gives x and y as two atoms, 0 and 0 for a box without a record.
t_zol_err offset_get(void *box, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_jboxview *x = jboxview_record(static_cast<t_object *>(box));
    char alloc = 0;
    if (atom_alloc_array(2, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 2;
    atom_setfloat(*av, x ? x->offset[0] : 0.0);
    atom_setfloat(*av + 1, x ? x->offset[1] : 0.0);
    return ZOL_ERR_NONE;
}

t_zol_err offset_set(void *box, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_jboxview *x = jboxview_record(static_cast<t_object *>(box));
    // The offset is taken whole or not at all: one atom or three leave both coordinates as they
    // were.
    if (!x || ac != 2 || !av) return ZOL_ERR_NONE;
    x->offset[0] = atom_getfloat(av);
    x->offset[1] = atom_getfloat(av + 1);
    // Each contained view is told, since every patcher view showing the box has its own.
    // boxview_new makes the table before it adds the attributes, so it exists when this setter can
    // first be called.
    for (const auto &entry : *x->views) jboxview_sendoffset(x, entry.second);
    return ZOL_ERR_NONE;
}

// What add needs for one attribute. A null style or defaultvalue leaves that property unset.
struct Look {
    const char *name;
    const char *type;
    method getter, setter;
    const char *category, *style, *label, *defaultvalue;
};

// Adds the attribute to this one box, not to its class. The properties are then set by name, so
// they have to follow object_addattr.
void add(t_object *box, const Look &l, bool invisible)
{
    t_object *attribute = attribute_new(l.name, gensym(l.type), 0, l.getter, l.setter);
    if (!attribute || object_addattr(box, attribute) != ZOL_ERR_NONE) return;
    t_symbol *sym = gensym("symbol");
    t_symbol *lng = gensym("long");
    object_attr_addattr_parse(box, l.name, "category", sym, 0, l.category);
    if (l.style) object_attr_addattr_parse(box, l.name, "style", sym, 0, l.style);
    // Passed as an atom because the parsing call would split a label such as "Show View in
    // Patcher" at its spaces.
    t_atom label;
    atom_setsym(&label, gensym_tr(l.label));  // one symbol, in the user's language
    object_attr_addattr_atoms(box, l.name, "label", sym, 0, 1, &label);
    // "viewvisibility" has no fixed default: initial_visibility asks the box or its held object
    // for the starting value.
    if (l.defaultvalue)
        object_attr_addattr_parse(box, l.name, "default", gensym("atom"), 0, l.defaultvalue);
    object_attr_addattr_parse(box, l.name, "save", lng, 0, "1");
    if (invisible) object_attr_addattr_parse(box, l.name, "invisible", lng, 0, "1");
}

}  // namespace

// Runs inside boxview_new, before jbox_candisplayview stores the record in the box's obex. Until
// then the getters find no record and answer 0, and the setters change nothing.
void jboxview_addattrs(t_jboxview *x) noexcept
{
    t_object *box = &x->box->b_ob;
    t_object *held = jboxview_asked(box);
    // The class of the held object decides, not that of the box. Symbols are unique per name, so
    // comparing pointers is enough, and a null kind matches none.
    t_symbol *kind = held ? object_classname(held) : nullptr;
    const bool vst = kind == gensym("vst~");
    // Affects only the declared default of "bgmode". The record's starting mode comes from the
    // "isazodtilde" answer in boxview_new, so a change to one test does not carry over to the
    // other.
    const bool azod = kind == gensym("zol~") || kind == gensym("azod~");
    const char *const visibility_label =
        vst ? "Show Controls in Patcher" : "Show View in Patcher";
    add(box,
        {"viewvisibility", "char", as_method(visibility_get), as_method(visibility_set),
         "Appearance", "onoff", visibility_label, nullptr},
        isbpatcher(box) != 0);
    add(box,
        {"offset", "float64", as_method(offset_get), as_method(offset_set), "Appearance",
         nullptr, "Offset", "0. 0."},
        false);
    add(box,
        {"clickthrough", "char", as_method(switch_get<clickthrough>),
         as_method(switch_set<clickthrough>), "Behavior", "onoff", "Click-through", "0"},
        vst);
    // Code that walks all eight names has to allow for these being absent, as
    // jboxview_setattrsdisabled and jboxview_appendviewattrs do with object_attr_get.
    if (!vst) {
        add(box,
            {"lockeddragscroll", "char", as_method(switch_get<lockeddragscroll>),
             as_method(switch_set<lockeddragscroll>), "Behavior", "onoff",
             "Enable Drag-Scrolling when Locked", "0"},
            false);
        add(box,
            {"enablehscroll", "char", as_method(switch_get<enablehscroll>),
             as_method(switch_set<enablehscroll>), "Behavior", "onoff",
             "Enable Horizontal Scrollbar", "0"},
            false);
        add(box,
            {"enablevscroll", "char", as_method(switch_get<enablevscroll>),
             as_method(switch_set<enablevscroll>), "Behavior", "onoff",
             "Enable Vertical Scrollbar", "0"},
            false);
    }
    add(box,
        {"bgmode", "char", as_method(bgmode_get), as_method(bgmode_set), "Appearance",
         "enumindex", "Background Mode", azod ? "1" : "0"},
        vst);
    // With the "enumindex" style the position is the stored value, so the order must match bgmode:
    // 0 transparent, 1 patcher colour, 2 the box's own.
    t_atom modes[3];
    atom_setsym(&modes[0], gensym_tr("Transparent"));
    atom_setsym(&modes[1], gensym_tr("Patcher Background Color"));
    atom_setsym(&modes[2], gensym_tr("Override Background Color"));
    object_attr_addattr_atoms(box, "bgmode", "enumvals", gensym("atom"), 0, 3, modes);
    add(box,
        {"border", "char", as_method(switch_get<border>), as_method(switch_set<border>),
         "Appearance", "onoff", "Border", "0"},
        false);
}
