// SPDX-License-Identifier: GPL-3.0-or-later
/* The plan of a box's entry: the attributes it considers, by name in ascending order, each
   with its marks, whether a style may serve it, how its value is stored and what its default
   is. Every box of a class without attributes of its own considers the same class attributes,
   so their plan is made once and shared while the kernel's attributes stay as they are (an
   attribute made, freed or changed starts again); a box with attributes of its own, or whose
   class has attributes that are not the kernel's (their answers may change unannounced), gets
   a plan made for it each time. A walk holds its plan, so one made meanwhile for another box
   leaves it whole. Main thread. */
#include <unordered_map>

#include "kernel/object/attributes/attr_internal.h"
#include "patcher/boxes/files/jbox_save_internal.h"
#include "zol_attr.h"
#include "zol_hashtab.h"

namespace {

struct SaveplanNames {
    t_symbol *style = gensym("style");
    t_symbol *parentstyle = gensym("parentstyle");
    t_symbol *attr_offset_array = gensym("attr_offset_array");
    t_symbol *patching_rect = gensym("patching_rect");
    t_symbol *presentation_rect = gensym("presentation_rect");
};

const SaveplanNames &saveplan_names()
{
    static const SaveplanNames made;
    return made;
}

// Written itself, or the saved attributes of it.
bool leaves_a_mark(t_object *, t_symbol *, t_object *attribute)
{
    const jbox_save_marks m = jbox_attribute_marks(attribute);
    return m.frozen || m.autofrozen || m.save || m.attr_attr_save;
}

jbox_save_step step_for(t_symbol *name, t_object *attribute)
{
    const SaveplanNames &k = saveplan_names();
    jbox_save_step s;
    s.name = name;
    s.attribute = attribute;
    s.marks = jbox_attribute_marks(attribute);
    s.styleable = s.marks.styleable && name != k.style && name != k.parentstyle;
    s.array = object_classname(attribute) == k.attr_offset_array;
    // Only a value written unless at its default needs the default.
    if (s.marks.save && !s.marks.frozen && !s.marks.autofrozen) {
        jbox_default_facts scratch;
        s.defaults = jbox_attribute_defaults(attribute, scratch);
    }
    const jbox_default_facts &f = s.defaults;
    s.may_be_default = s.styleable || (f.stylealias && *f.stylealias->s_name) ||
                       f.defaultname || !f.value.empty();
    s.getter = attr_accessor(attribute, 1);
    return s;
}

// shareable turns false when an attribute is not the kernel's.
std::shared_ptr<jbox_save_plan> plan_for(t_object *box, bool &shareable)
{
    const SaveplanNames &k = saveplan_names();
    auto plan = std::make_shared<jbox_save_plan>();
    for (const auto &[name, attribute] : jbox_sorted_attributes(box, leaves_a_mark)) {
        shareable = shareable && attr_record_of(attribute);
        const jbox_save_step &s = plan->steps.emplace_back(step_for(name, attribute));
        if (name == k.patching_rect) plan->patching_rect_getter = s.getter;
        if (name == k.presentation_rect) plan->presentation_rect_getter = s.getter;
    }
    return plan;
}

struct Shared {
    uint64_t edition = 0;
    std::shared_ptr<const jbox_save_plan> plan;
};

// True when box considers its class's attributes alone, found in the class's table.
bool class_attributes_only(t_object *box, t_hashtab **shared)
{
    t_hashtab *own = nullptr;
    return attr_tables(box, &own, shared) && (!own || hashtab_getsize(own) == 0);
}

}  // namespace

std::shared_ptr<const jbox_save_plan> jbox_save_plan_of(t_object *box) noexcept
{
    try {
        static std::unordered_map<t_hashtab *, Shared> held;  // by the class's table
        t_hashtab *table = nullptr;
        bool shareable = class_attributes_only(box, &table);
        const uint64_t now = attr_edition();
        Shared *kept = shareable ? &held[table] : nullptr;
        if (kept && kept->plan && kept->edition == now) return kept->plan;
        std::shared_ptr<const jbox_save_plan> plan = plan_for(box, shareable);
        // Reading marks may make attributes, which leaves the plan unshared.
        if (kept && shareable && attr_edition() == now) {
            kept->plan = plan;
            kept->edition = now;
        }
        return plan;
    } catch (...) {
        return nullptr;
    }
}
