// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether a saved entry may leave an attribute out because it is at its default. A value
   served by the style counts as default until it is set on the box itself, since the style
   gives it back on load (a box without a style record asks its class, "styleinherited"); an
   attribute whose default lives in the object-defaults store asks that store; otherwise the
   value must equal the attribute's "default" atom by atom. An attribute without any default
   is never at it, so it is always written. A value is read once, for both the test and the
   write, through the attribute's getter into room of the reader's own (a value too long for it
   is read again into a block of the getter's). Main thread. */
#include "app/prefs/defaults/defaults_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/files/jbox_save_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

struct DefaultNames {
    t_symbol *style = gensym("style");
    t_symbol *parentstyle = gensym("parentstyle");
    t_symbol *styleable = gensym("styleable");
    t_symbol *styleinherited = gensym("styleinherited");
};

const DefaultNames &default_names()
{
    static const DefaultNames made;
    return made;
}

// The class's "styleinherited", unless it is the kernel's stock false method.
method inherited_method(t_object *x)
{
    method m = zgetfn(x, default_names().styleinherited);
    return m == reinterpret_cast<method>(method_false) ? nullptr : m;
}

bool served_by_style(t_object *x, t_symbol *name)
{
    const DefaultNames &k = default_names();
    if (name == k.style || name == k.parentstyle) return false;
    if (object_attr_isstylebound(x, name)) return !object_attr_islocal(x, name);
    return object_attr_attr_getlong(x, name, k.styleable) &&
           jbox_styleinherited(x, name, inherited_method(x));
}

bool alias_not_local(t_object *x, const jbox_default_facts &f)
{
    return f.stylealias && *f.stylealias->s_name && !object_attr_islocal(x, f.stylealias);
}

// Where a value is read from: x's attribute found under name, and its getter; own_target
// when x's class names no other object to read from.
struct Source {
    t_object *x;
    t_symbol *name;
    t_object *attribute;
    method getter;
    bool own_target = false;
};

t_zol_err read_by(t_attr_getter get, t_object *target, t_object *attribute,
                  jbox_attribute_value &value)
{
    int32_t ac = jbox_attribute_value::room_size;
    t_atom *av = value.room;
    t_zol_err err = get(target, attribute, &ac, &av);
    if (av == value.room && (err != ZOL_ERR_NONE || ac < 0 || ac >= value.room_size)) {
        // A getter that fills the caller's room may have cut the value short: read it whole.
        ac = 0;
        av = nullptr;
        err = get(target, attribute, &ac, &av);
    }
    value.count = ac;
    value.atoms = av;
    return err;
}

// As object_attr_getvalueof reads it once it has found the attribute. Inline, as the next
// ones: every step of every entry saved comes here.
[[gnu::always_inline]] inline void read_into(const Source &from, jbox_attribute_value &value)
{
    if (value.read) return;
    value.read = true;
    if (!from.getter) return;
    t_object *target = from.own_target ? from.x : object_attr_gettarget(from.x, from.name);
    value.err = read_by(as_function<t_attr_getter>(from.getter), target, from.attribute, value);
}

// atom_equal, with two atoms of one kind compared here: a default and its value mostly are.
inline bool same_atom(const t_atom &a, const t_atom &b)
{
    if (a.a_type != b.a_type) return atom_equal(&a, &b) != 0;
    switch (a.a_type) {
    case atomtype_sym: return a.a_w.w_sym == b.a_w.w_sym;
    case atomtype_long: return a.a_w.w_long == b.a_w.w_long;
    case atomtype_float: return a.a_w.w_float == b.a_w.w_float;
    default: return false;  // as atom_equal: other atoms never equal
    }
}

[[gnu::always_inline]] inline bool equals_default(const Source &from,
                                                  const jbox_default_facts &f,
                                                  jbox_attribute_value &v)
{
    if (f.value.empty()) return false;
    read_into(from, v);
    bool same = v.err == ZOL_ERR_NONE && static_cast<size_t>(v.count) == f.value.size();
    for (int32_t i = 0; i < v.count && same; ++i) same = same_atom(f.value[i], v.atoms[i]);
    return same;
}

// At its default by its alias, the object-defaults store or its "default" value.
[[gnu::always_inline]] inline bool facts_say_default(const Source &from,
                                                     const jbox_default_facts &f,
                                                     jbox_attribute_value &value)
{
    if (alias_not_local(from.x, f)) return true;
    if (f.defaultname) return defaults_attr_isdefault(from.x, from.name) != 0;
    return equals_default(from, f, value);
}

Source source_of(t_object *x, t_symbol *name, t_object *attribute)
{
    return {x, name, attribute, x && name && attribute ? attr_accessor(attribute, 1) : nullptr};
}

}  // namespace

void jbox_attribute_read(t_object *x, t_symbol *name, t_object *attribute,
                         jbox_attribute_value &value) noexcept
{
    read_into(source_of(x, name, attribute), value);
}

jbox_walk_facts jbox_walk_facts_of(t_object *x) noexcept
{
    jbox_walk_facts facts;
    t_class *c = x ? object_class(x) : nullptr;
    facts.own_target = c && !class_attr_gettarget(c);
    facts.inherited = x ? inherited_method(x) : nullptr;
    return facts;
}

bool jbox_attribute_atdefault(t_object *x, t_symbol *name, t_object *attribute,
                              jbox_attribute_value *value) noexcept
{
    if (!x || !name || !attribute) return false;
    if (served_by_style(x, name)) return true;
    // The attribute's own attributes, read once over a patcher's write.
    jbox_default_facts scratch;
    const jbox_default_facts &f = jbox_attribute_defaults(attribute, scratch);
    jbox_attribute_value local;
    return facts_say_default(source_of(x, name, attribute), f, value ? *value : local);
}

namespace {

bool step_atdefault(const Source &from, const jbox_save_step &step, jbox_attribute_value &value,
                    jbox_walk_facts &facts)
{
    if (!step.may_be_default) return false;
    // Most values sit at their defaults: asked first, that spares the style record's lookup.
    if (facts_say_default(from, step.defaults, value)) return true;
    if (!step.styleable) return false;
    if (!facts.no_style_record) {
        if (object_attr_isstylebound(from.x, step.name))
            return !object_attr_islocal(from.x, step.name);
        // The attribute is styleable, so the box has no style record: the other steps need
        // not look for one again, and only the class can say it took the value from its style.
        facts.no_style_record = true;
    }
    return jbox_styleinherited(from.x, step.name, facts.inherited);
}

}  // namespace

bool jbox_step_value(t_object *x, const jbox_save_step &step, bool imprint,
                     jbox_attribute_value &value, jbox_walk_facts &facts) noexcept
{
    const Source from{x, step.name, step.attribute, step.getter, facts.own_target};
    if (!imprint && step_atdefault(from, step, value, facts)) return false;
    read_into(from, value);  // once for the test and the write
    return value.err == ZOL_ERR_NONE;
}

bool jbox_styleinherited(t_object *x, t_symbol *name, method inherited) noexcept
{
    static t_symbol *const textcolor = gensym("textcolor");
    // The box's text colour keeps its own record of whether it was set on the box.
    if (name == textcolor) return jbox_textcolor_isinherited(x) != 0;
    using t_inherited = t_atom_long (*)(t_object *, t_symbol *);
    return inherited && as_function<t_inherited>(inherited)(x, name) != 0;
}

int32_t jbox_isdefaultattribute(void *box, t_symbol *name) noexcept
{
    auto *x = static_cast<t_object *>(box);
    t_object *attribute = x && name ? object_attr_get(x, name) : nullptr;
    return jbox_attribute_atdefault(x, name, attribute) ? 1 : 0;
}
