// SPDX-License-Identifier: GPL-3.0-or-later
/* The saved form of a box: what the box writes into its entry when its patcher is saved. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Adds "appendtodictionary" (code only, a box entry dictionary) to a box class. */
ZOL_INTERNAL void jbox_save_addmethods(t_class *c) ZOL_NOEXCEPT;
/* The dictionary a placeholder was made from (written back unchanged), or null for any other
   box. */
ZOL_INTERNAL t_dictionary *jbox_placeholder_saved(t_object *box) ZOL_NOEXCEPT;
/* A placeholder box writes back a copy of d, the entry as its document held it: making the
   box adds the class's defaults to the dictionary it is given. */
ZOL_INTERNAL void jbox_placeholder_keep(t_object *box, t_dictionary *d) ZOL_NOEXCEPT;
/* The attributes of object's attribute name marked "save" and not at their default (frozen ones
   at their frozen value), in ascending order, as a dictionary under name in *out, which is
   made on first use; nothing when none is written (newobj_save.cpp). */
ZOL_INTERNAL void jbox_append_attribute_attributes(t_dictionary **out, t_object *object,
                                                  t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

#ifdef __cplusplus
#include <memory>
#include <vector>

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "zol_atom.h"
#include "zol_sysmem.h"

/* An object's attributes by name in ascending order, so an entry is written the same way
   each time, each with the attribute object_attr_get finds under the name; with keep, only
   those it accepts, chosen before the sort: most are left out. keep decides by the attribute
   alone, so the choice among a class's attributes is made once for every object of the class
   (jbox_attrnames.cpp). */
struct jbox_named_attribute {
    t_symbol *name;
    t_object *attribute;
};
ZOL_INTERNAL std::vector<jbox_named_attribute> jbox_sorted_attributes(
    t_object *object,
    bool (*keep)(t_object *object, t_symbol *name, t_object *attribute) = nullptr) noexcept;

/* The non-zero marks of an attribute that decide whether and where an entry writes it; all
   false for null. Read once per attribute while the kernel's attributes stay as they are
   (jbox_savemarks.cpp). */
struct jbox_save_marks {
    bool frozen = false;
    bool autofrozen = false;
    bool save = false;
    bool instance = false;        /* "instanceattr" */
    bool attr_attr_save = false;
    bool styleable = false;       /* a style may serve its value */
};
ZOL_INTERNAL jbox_save_marks jbox_attribute_marks(t_object *attribute) noexcept;

/* The attributes of an attribute that decide whether a value is at its default: "stylealias",
   whether it has a "defaultname", and the "default" value (empty when it has none). Read once
   per attribute while the kernel's attributes stay as they are, and the remembered ones are
   answered until the next call; otherwise they are read into scratch, which is answered
   (jbox_savemarks.cpp). */
struct jbox_default_facts {
    t_symbol *stylealias = nullptr;
    bool defaultname = false;
    std::vector<t_atom> value;
};
ZOL_INTERNAL const jbox_default_facts &jbox_attribute_defaults(
    t_object *attribute, jbox_default_facts &scratch) noexcept;
/* An attribute's value read at most once, for the entry that both tests and writes it: into
   its own room when the value fits, else a block of the getter's, freed with the holder. */
struct jbox_attribute_value {
    static constexpr int32_t room_size = 16;
    bool read = false;
    t_zol_err err = ZOL_ERR_GENERIC;
    int32_t count = 0;
    t_atom *atoms = nullptr;  /* room, or the getter's block */
    t_atom room[room_size];
    jbox_attribute_value() = default;
    jbox_attribute_value(const jbox_attribute_value &) = delete;
    jbox_attribute_value &operator=(const jbox_attribute_value &) = delete;
    ~jbox_attribute_value()
    {
        if (atoms != room) sysmem_freeptr(atoms);
    }
};
/* x's value of its attribute attribute, found under name, into value unless it was read
   already: the attribute's getter is called straight, as object_attr_getvalueof would after
   finding it (jbox_default.cpp). */
ZOL_INTERNAL void jbox_attribute_read(t_object *x, t_symbol *name, t_object *attribute,
                                      jbox_attribute_value &value) noexcept;
/* jbox_isdefaultattribute given the attribute object_attr_get finds under name on x, so a
   saved entry looks it up once; with value, the value read for the test is kept there for
   the write (jbox_default.cpp). */
ZOL_INTERNAL bool jbox_attribute_atdefault(t_object *x, t_symbol *name, t_object *attribute,
                                           jbox_attribute_value *value = nullptr) noexcept;

/* What a box's entry knows of one attribute it considers, taken before the walk. */
struct jbox_save_step {
    t_symbol *name = nullptr;
    t_object *attribute = nullptr;  /* as object_attr_get finds it under name */
    jbox_save_marks marks;
    bool styleable = false;  /* marked "styleable", and neither "style" nor "parentstyle" */
    bool array = false;      /* an "attr_offset_array": written as an array even of one */
    bool may_be_default = false;  /* it has something a value may be at the default by */
    method getter = nullptr;      /* as attr_accessor gives it */
    jbox_default_facts defaults;
};
/* The attributes a box's entry considers (written, or the saved attributes of them), by name
   in ascending order, with what decides their writing. Every box of a class without
   attributes of its own shares one plan while the kernel's attributes stay as they are; any
   other box gets one made for it. Null when out of memory (jbox_saveplan.cpp). */
struct jbox_save_plan {
    std::vector<jbox_save_step> steps;
    /* The getters of the steps for "patching_rect" and "presentation_rect", null for none:
       every entry writes its rectangles ahead of the steps. */
    method patching_rect_getter = nullptr;
    method presentation_rect_getter = nullptr;
};
ZOL_INTERNAL std::shared_ptr<const jbox_save_plan> jbox_save_plan_of(t_object *box) noexcept;
/* What one entry's walk learns of its box once, for every step: whether its class reads every
   attribute of the box itself (names no other target), whether the box has no style
   record, so no value of it is served by a style (learnt on the way), and the class's own
   answer for a box without one (jbox_styleinherited). */
struct jbox_walk_facts {
    bool own_target = false;
    bool no_style_record = false;
    method inherited = nullptr;
};
/* A class whose boxes take a styleable attribute from their style chain without a style record
   answers "styleinherited" (box, name): 1 while the box takes that value from the chain, 0
   once it was set on the box itself. Through inherited, the class's method (or null: none).
   "textcolor" is the box's own to answer (jbox_textcolor_isinherited). */
ZOL_INTERNAL bool jbox_styleinherited(t_object *x, t_symbol *name, method inherited) noexcept;
ZOL_INTERNAL jbox_walk_facts jbox_walk_facts_of(t_object *x) noexcept;
/* For a step of a plan of x: true when its value is to be written, read into value; false
   when it is at its default (jbox_attribute_atdefault; never while imprinting) or cannot be
   read (jbox_default.cpp). */
ZOL_INTERNAL bool jbox_step_value(t_object *x, const jbox_save_step &step, bool imprint,
                                  jbox_attribute_value &value, jbox_walk_facts &facts) noexcept;

/* The keys an entry held before its attributes were written, when its writer knows them all
   (it started empty); count -1 when the entry must be asked. */
struct jbox_entry_keys {
    static constexpr int32_t most = 16;
    t_symbol *keys[most];
    int32_t count = 0;
    void add(t_symbol *key) noexcept
    {
        if (count < 0) return;
        if (count == most) count = -1;  // too many to list: ask the entry
        else keys[count++] = key;
    }
};
/* Values under keys new to an entry, kept to be stored together (dictionary_appendnew_all)
   when room runs out, when asked, and at the latest when this goes; keys, when given, hears
   of each key stored. Whoever writes to the entry otherwise stores what waits first, so the
   entry's order is the order written. */
class jbox_new_values {
public:
    explicit jbox_new_values(t_dictionary *d, jbox_entry_keys *keys = nullptr) noexcept
        : d(d), keys(keys)
    {
    }
    ~jbox_new_values() { store(); }
    jbox_new_values(const jbox_new_values &) = delete;
    jbox_new_values &operator=(const jbox_new_values &) = delete;

    /* made: an object value made for the entry, which takes it (freed if it cannot). */
    void add(t_symbol *key, const t_atom &value, int32_t flags, bool made) noexcept
    {
        if (count == room) store();
        waiting[count++] = {key, value, flags, made, false};
    }
    /* The atom array dictionary_appendatoms_flags would store; nothing when out of memory. */
    void add_atoms(t_symbol *key, int32_t n, const t_atom *atoms, int32_t flags) noexcept;
    void store() noexcept;

private:
    static constexpr int32_t room = 16;
    t_dictionary *d;
    jbox_entry_keys *keys;
    int32_t count = 0;
    dictionary_newvalue waiting[room];
};

/* The box's saved attributes into its entry d by plan: each attribute marked "save" unless it
   is at its default (and the patcher's "imprint" is off), frozen ones at their frozen value,
   the names frozen by hand under "frozen_box_attributes", the object's own attributes under
   "instance_attributes", and "saved_attribute_attributes"; keys d already holds stay, listed
   in before when it is given (jbox_saveattrs.cpp). */
ZOL_INTERNAL void jbox_save_attributes(t_jbox *x, t_dictionary *d, const jbox_save_plan &plan,
                                       const jbox_entry_keys *before) noexcept;

#endif
