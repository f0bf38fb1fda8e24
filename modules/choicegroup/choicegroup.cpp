// SPDX-License-Identifier: GPL-3.0-or-later
/* "choicegroup": a column of 1 to 256 items, radio buttons (one selection, -1 for none) or
   check boxes (any number on). In flag mode a check-box group speaks one 32-bit integer whose
   bit i % 32 is item i, so items 32 apart share a bit. A selection equal to the item count is
   kept (nothing is shown), as saved documents may hold one. The item states are saved by the
   object itself ("itemtype", "size", "values" or "value", "disabled"). Main thread; the resize
   that follows a change of size or offset is deferred to it. */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "common/module_attr.h"
#include "common/module_box.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_jsurface.h"
#include "zol_parameter.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_post.h"
#include "zol_preset.h"
#include "zol_sched.h"
#include "zol_strutil.h"
#include "zol_style.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// The length of both per-item arrays and of the atom lists built on the stack, so each loop over
// items must stay below it; choice_count sees to that.
constexpr int32_t choice_most = 256;

// The box must stay the first member, since the pointer from module_box_new is cast to this type.
// Radio and check-box states live in separate fields, so changing the item type loses neither.
struct t_choicegroup {
    t_jbox box;
    int32_t offset;                 /* px between items, at least 14 */
    // Shrinking does not clear the states past the end; they reappear when the group grows again.
    t_atom_long size;               /* items, 1..256 */
    char shape;                     /* 0 classic, 1 square, 2 circle */
    int32_t selection;              /* radio: the selected item, -1 for none */
    // Separate from the per-item flags: clearing it brings back the same pattern of disabled items
    // as before.
    int32_t inactive;               /* the whole group ignores the mouse, dimmed */
    int32_t disabled[choice_most];  /* per item: 1 disabled */
    t_atom_long itemtype;           /* 0 radio buttons, 1 check boxes */
    int32_t flagmode;               /* check boxes as one integer of bits */
    int32_t checked[choice_most];   /* check boxes: per item 1 on */
    t_jrgba bgcolor;
    t_jrgba activecolor;
    t_jrgba elementcolor;
    t_outlet *anyoutlet;
};

t_class *choicegroup_class = nullptr;

// Clamps on every read, so loops and array indexes stay within 1..256 whatever the field holds; a
// size of 0 counts as 1.
int32_t choice_count(const t_choicegroup *x)
{
    return static_cast<int32_t>(std::clamp<t_atom_long>(x->size, 1, choice_most));
}

// An integer atom, or a float truncated toward zero; any other atom counts as 0.
int32_t choice_atom_int(const t_atom *a)
{
    const int32_t type = atom_gettype(a);
    // Only the low 32 bits of a wider integer are kept, so 4294967297 reads as 1. Floats are
    // clamped instead.
    if (type == atomtype_long) return static_cast<int32_t>(atom_getlong(a));
    if (type != atomtype_float) return 0;
    const double f = atom_getfloat(a);
    // Converting a NaN or an infinity to an integer is undefined in C++, so both count as 0.
    if (!std::isfinite(f)) return 0;
    // Clamped before the cast for the same reason: -2.7 gives -2, and 3e10 gives 2147483647.
    return static_cast<int32_t>(std::clamp(std::trunc(f), -2147483648.0, 2147483647.0));
}

bool choice_is_number(const t_atom *a)
{
    return atom_gettype(a) == atomtype_long || atom_gettype(a) == atomtype_float;
}

// Changes the state and nothing else; notifying, output and redrawing are left to the caller, so
// "int", "set" and the value setter can share it.
void choice_int_rule(t_choicegroup *x, int32_t n)
{
    if (!x->itemtype) {
        // In a group of 4, any negative number becomes -1 and 9 becomes 4, one past the last item,
        // which marks nothing.
        x->selection = n < 0 ? -1 : std::min<int32_t>(n, choice_count(x));
    } else if (x->flagmode) {
        const auto bits = static_cast<uint32_t>(n);
        // Writes all 256 states, not just those in use: 5 turns on items 0 and 2, and also 32, 34,
        // 64, 66 and so on. Items shown after the group grows therefore already agree with the
        // number.
        for (int32_t i = 0; i < choice_most; ++i) x->checked[i] = (bits >> (i % 32)) & 1u;
    } else {
        // Outside flag mode a lone integer speaks for the first item only, and the others keep
        // their state.
        x->checked[0] = n != 0;
    }
}

void choice_list_rule(t_choicegroup *x, int32_t ac, const t_atom *av)
{
    const int32_t n = std::min(ac, choice_count(x));
    // A list shorter than the group leaves the remaining items alone. A symbol turns its item off,
    // and so does 0.5, which truncates to 0.
    for (int32_t i = 0; i < n; ++i) x->checked[i] = choice_is_number(av + i) && choice_atom_int(av + i) != 0;
}

// Radio groups and flag mode use just the first atom. Plain check boxes read one atom per item, so
// "set" without arguments changes nothing in any mode.
void choice_set_rule(t_choicegroup *x, int32_t ac, const t_atom *av)
{
    if (x->itemtype && !x->flagmode) choice_list_rule(x, ac, av);
    else if (ac >= 1) choice_int_rule(x, choice_atom_int(av));
}

// Tells objects attached to this one that its value changed. choice_setvalueof does not call it,
// so a value set from there is not announced as a change.
void choice_changed(t_choicegroup *x)
{
    object_notify(x, gensym("modified"), nullptr);
}

int32_t choice_flags(const t_choicegroup *x)
{
    uint32_t bits = 0;
    // At least 32 states are read even in a smaller group, so a number set in flag mode comes back
    // whole: 255 sent to a group of 2 is put out as 255, not 3.
    const int32_t n = std::max<int32_t>(choice_count(x), 32);
    // Items 32 apart are joined by OR. In a group of 40, switching item 3 off leaves bit 3 set
    // while item 35 is on.
    for (int32_t i = 0; i < n && i < choice_most; ++i)
        if (x->checked[i]) bits |= 1u << (i % 32);
    // Bit 31 becomes the sign, so a group with item 31 on puts out a negative number.
    return static_cast<int32_t>(bits);
}

void choice_output(t_choicegroup *x)
{
    if (!x->itemtype) {
        outlet_int(x->anyoutlet, x->selection);
    } else if (x->flagmode) {
        outlet_int(x->anyoutlet, choice_flags(x));
    } else if (choice_count(x) == 1) {
        // A single check box sends a plain integer, not a list of one.
        outlet_int(x->anyoutlet, x->checked[0]);
    } else {
        t_atom list[choice_most];
        const int32_t n = choice_count(x);
        for (int32_t i = 0; i < n; ++i) atom_setlong(&list[i], x->checked[i]);
        outlet_list(x->anyoutlet, nullptr, static_cast<int16_t>(n), list);
    }
}

void choice_bang(t_choicegroup *x) noexcept
{
    choice_output(x);
}

void choice_int(t_choicegroup *x, t_atom_long n) noexcept
{
    // The state is updated before listeners are told and before output, so anything that reads the
    // group in response gets the new value.
    choice_int_rule(x, static_cast<int32_t>(n));
    choice_changed(x);
    choice_output(x);
    jbox_redraw(&x->box);
}

void choice_list(t_choicegroup *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Radio groups ignore lists. Check boxes accept one even in flag mode, where the atoms are
    // still item states and not a merged number.
    if (!x->itemtype || !av) return;
    choice_list_rule(x, ac, av);
    choice_changed(x);
    choice_output(x);
    jbox_redraw(&x->box);
}

// The same change as "int" or "list" but without output, so a patch can update the display without
// setting off what is connected below.
void choice_set(t_choicegroup *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0 && !av) return;
    choice_set_rule(x, ac, av);
    choice_changed(x);
    jbox_redraw(&x->box);
}

// The parameter is the value stored in the disabled array: 0 for "enableitem", 1 for
// "disableitem". The arguments are item indexes from 0, so "disableitem 0 2" disables the first
// and third items.
template <int32_t flag>
void choice_enable(t_choicegroup *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    for (int32_t i = 0; i < ac && av; ++i) {
        // Without this test a symbol would read as 0 and change the first item.
        if (!choice_is_number(av + i)) continue;
        const int32_t item = choice_atom_int(av + i);
        if (item >= 0 && item < choice_count(x)) x->disabled[item] = flag;
    }
    jbox_redraw(&x->box);
}

void choice_done(t_choicegroup *x) noexcept
{
    t_symbol *s = gensym("#X");
    // A newer group may have taken "#X" over since; only a pointer to this group is cleared.
    if (s->s_thing == &x->box.b_ob) s->s_thing = nullptr;
}

void choice_assist(t_choicegroup *, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (text)
        snprintf_zero(text, ZOL_ASSIST_SIZE, "%s",
                      io == ZOL_ASSIST_INLET ? "Flags and Commands" : "Flags Out");
}

void choice_preset(t_choicegroup *x) noexcept
{
    if (!x->itemtype) {
        preset_int(&x->box.b_ob, x->selection);
        return;
    }
    // A radio group hands its selection to preset_int, but a list of states has to be inserted
    // into the preset's buffer by hand. That buffer hangs on the "_preset" symbol.
    auto *buffer = reinterpret_cast<t_binbuf *>(gensym("_preset")->s_thing);
    if (!buffer) {
        object_post(nullptr, "no pb");
        return;
    }
    const int32_t n = choice_count(x);
    t_atom line[choice_most + 3];
    // The line reads object, class name, "list" and then the states, so three items make six
    // atoms. Recalling it sends a "list" message, which choice_list takes in flag mode too.
    atom_setobj(&line[0], x);
    atom_setsym(&line[1], object_classname(x));
    atom_setsym(&line[2], gensym("list"));
    for (int32_t i = 0; i < n; ++i) atom_setlong(&line[3 + i], x->checked[i]);
    binbuf_insert(buffer, nullptr, n + 3, line);
}

// Check boxes: one atom per item state; radio: the selection.
int32_t choice_state_atoms(const t_choicegroup *x, t_atom *out)
{
    // The output array needs room for choice_most atoms; the return value says how many were
    // filled.
    if (!x->itemtype) {
        atom_setlong(out, x->selection);
        return 1;
    }
    const int32_t n = choice_count(x);
    for (int32_t i = 0; i < n; ++i) atom_setlong(out + i, x->checked[i]);
    return n;
}

t_zol_err choice_setvalueof(t_choicegroup *x, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    // Several atoms are item states, as choice_getvalueof gives them, even in flag mode. One atom
    // follows the integer rule: a selection, a set of bits or the state of the first item.
    if (x->itemtype && ac > 1) choice_list_rule(x, ac, av);
    else choice_int_rule(x, choice_atom_int(av));
    choice_output(x);
    jbox_redraw(&x->box);
    return ZOL_ERR_NONE;
}

void *choice_mousedown(t_choicegroup *x, t_object *, t_pt pt, long) noexcept
{
    if (x->inactive || !std::isfinite(pt.y)) return nullptr;
    // Half of the spacing beyond the 14 units of an item goes above it. With offset 16, q is 1 and
    // a click at y = 20 gives m = 19, which divided by 16 is row 1.
    const int32_t q = (x->offset - 14) / 2;
    // Clicks in the margin above the first row count as row 0.
    const double m = std::max(0.0, pt.y - 2 + q);
    const double index = std::trunc(m / std::max(x->offset, 14));
    // Compared while still a double, so a huge coordinate is rejected before the cast to an
    // integer.
    if (index >= choice_count(x)) return nullptr;
    const auto i = static_cast<int32_t>(index);
    if (!x->disabled[i]) {
        // Clicking the selected radio button keeps it selected, so the mouse cannot bring the
        // group back to -1; check boxes toggle.
        if (!x->itemtype) x->selection = i;
        else x->checked[i] = !x->checked[i];
    }
    choice_changed(x);
    choice_output(x);
    jbox_redraw(&x->box);
    return nullptr;
}

t_atom_long choice_oksize(t_choicegroup *x, t_rect *rect) noexcept
{
    if (!rect) return 0;
    // std::max would pass a NaN width through, because comparisons with NaN are false; hence the
    // separate test.
    rect->width = std::max(std::isnan(rect->width) ? 18.0 : rect->width, 18.0);
    // The height always follows from the items, whatever was asked for: 2 items at offset 16 need
    // 34. choice_resize_now uses the same formula, and the two must agree.
    rect->height = static_cast<double>(x->offset) * static_cast<double>(choice_count(x)) + 2;
    return 0;
}

void choice_resize_now(t_choicegroup *x, t_symbol *, int32_t, t_atom *) noexcept
{
    const double height = static_cast<double>(x->offset) * static_cast<double>(choice_count(x)) + 2;
    t_rect r{};
    // The patching and presentation rectangles are separate, so each is read, corrected and
    // written back on its own.
    if (jbox_get_patching_rect(&x->box.b_ob, &r) == ZOL_ERR_NONE) {
        r.width = std::max(r.width, 18.0);
        r.height = height;
        jbox_set_patching_rect(&x->box.b_ob, &r);
    }
    if (jbox_get_presentation_rect(&x->box.b_ob, &r) == ZOL_ERR_NONE) {
        r.width = std::max(r.width, 18.0);
        r.height = height;
        jbox_set_presentation_rect(&x->box.b_ob, &r);
    }
}

void choice_resize(t_choicegroup *x)
{
    // The attribute setters can run while choice_new is still building the box, before jbox_ready.
    // The deferred call computes the height from the size and offset in force when it runs.
    defer_low(x, module_method(choice_resize_now), nullptr, 0, nullptr);
}

t_zol_err choice_setsize(t_choicegroup *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    // The selection is not adjusted: with item 4 selected, shrinking to 2 items shows none
    // selected, and growing back shows it again.
    x->size = std::clamp<t_atom_long>(choice_atom_int(av), 1, choice_most);
    choice_resize(x);
    return ZOL_ERR_NONE;
}

t_zol_err choice_setitemtype(t_choicegroup *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->itemtype = choice_atom_int(av) != 0;
    choice_resize(x);
    return ZOL_ERR_NONE;
}

t_zol_err choice_setoffset(t_choicegroup *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    // The minimum matches the 14 units assumed for an item in choice_mousedown, where a smaller
    // offset would make q negative.
    x->offset = std::max(choice_atom_int(av), 14);
    choice_resize(x);
    return ZOL_ERR_NONE;
}

t_zol_err choice_selection_set(t_choicegroup *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0 && !av) return ZOL_ERR_NONE;
    // Goes through "set", so changing the attribute marks the object modified and redraws it but
    // sends nothing out.
    choice_set(x, nullptr, ac, av);
    return ZOL_ERR_NONE;
}

/* n atoms into a block made here, or into the caller's own array when it has room for them;
   one without room gets nothing and hears so (never a success with nothing written). */
t_zol_err choice_atoms_out(const t_atom *atoms, int32_t n, int32_t *ac, t_atom **av)
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    char alloc = 0;
    if (atom_alloc_array(n, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    std::copy(atoms, atoms + n, *av);
    *ac = n;
    return ZOL_ERR_NONE;
}

t_zol_err choice_selection_get(t_choicegroup *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // Gives item states in flag mode too, never the merged number, so items that share a bit stay
    // distinct.
    t_atom state[choice_most];
    return choice_atoms_out(state, choice_state_atoms(x, state), ac, av);
}

t_zol_err choice_getvalueof(t_choicegroup *x, int32_t *ac, t_atom **av) noexcept
{
    return choice_selection_get(x, nullptr, ac, av);
}

t_zol_err choice_enabled_set(t_choicegroup *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    const int32_t n = std::min(ac, choice_count(x));
    // The attribute says enabled while the field says disabled, so the sense is inverted: "1 0 1"
    // disables the middle item. Items beyond a short list keep their setting.
    for (int32_t i = 0; i < n && av; ++i) x->disabled[i] = choice_atom_int(av + i) == 0;
    return ZOL_ERR_NONE;
}

t_zol_err choice_enabled_get(t_choicegroup *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    t_atom state[choice_most];
    const int32_t n = choice_count(x);
    for (int32_t i = 0; i < n; ++i) atom_setlong(&state[i], x->disabled[i] ? 0 : 1);
    return choice_atoms_out(state, n, ac, av);
}

void choice_jsave(t_choicegroup *x, t_dictionary *d) noexcept
{
    if (!d) return;
    // choice_restore reads these keys back and must be changed together with them. The item type
    // decides whether "values" or "value" is present.
    dictionary_appendlong(d, gensym("itemtype"), x->itemtype);
    dictionary_appendlong(d, gensym("size"), x->size);
    const int32_t n = choice_count(x);
    t_atom list[choice_most];
    if (x->itemtype) {
        for (int32_t i = 0; i < n; ++i) atom_setlong(&list[i], x->checked[i]);
        dictionary_appendatoms(d, gensym("values"), n, list);
    } else {
        dictionary_appendlong(d, gensym("value"), x->selection);
    }
    // Stored as in the field, 1 for disabled, which is the opposite of what the "enabled"
    // attribute reports.
    for (int32_t i = 0; i < n; ++i) atom_setlong(&list[i], x->disabled[i]);
    dictionary_appendatoms(d, gensym("disabled"), n, list);
}

// The saved states, at most size entries of each list.
void choice_restore(t_choicegroup *x, t_dictionary *d)
{
    t_atom_long itemtype = 0, size = 0;
    // Without an "itemtype" entry none of the other keys is looked at, and the state set so far
    // stands.
    if (dictionary_getlong(d, gensym("itemtype"), &itemtype) != ZOL_ERR_NONE) return;
    x->itemtype = itemtype != 0;
    dictionary_getlong(d, gensym("size"), &size);
    // Must come before the lists, whose loops are bounded by choice_count. A missing size is 0
    // here and becomes 1.
    object_attr_setlong(x, gensym("size"), std::clamp<t_atom_long>(size, 1, choice_most));
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (x->itemtype) {
        if (dictionary_getatoms(d, gensym("values"), &ac, &av) == ZOL_ERR_NONE && av)
            for (int32_t i = 0; i < std::min(ac, choice_count(x)); ++i)
                x->checked[i] = choice_atom_int(av + i) != 0;
    } else {
        // A missing value selects the first item, not none.
        t_atom_long value = 0;
        dictionary_getlong(d, gensym("value"), &value);
        // Limited by the largest possible group rather than the current size, so a saved selection
        // at or past the item count is kept and simply marks nothing.
        x->selection = static_cast<int32_t>(std::clamp<t_atom_long>(value, -1, choice_most));
    }
    if (dictionary_getatoms(d, gensym("disabled"), &ac, &av) == ZOL_ERR_NONE && av)
        for (int32_t i = 0; i < std::min(ac, choice_count(x)); ++i)
            x->disabled[i] = choice_atom_int(av + i) != 0;
}

void *choice_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = nullptr;
    auto *x =
        reinterpret_cast<t_choicegroup *>(module_box_new(choicegroup_class, 0x1000F, ac, av, &d));
    if (!x) return nullptr;
    // The defaults are set before the dictionary is processed, so saved attributes can replace
    // them.
    x->selection = -1;
    x->size = 2;
    x->offset = 16;
    x->anyoutlet = outlet_new(x, nullptr);
    x->box.b_firstin = &x->box.b_ob;
    gensym("#X")->s_thing = &x->box.b_ob;
    jbox_processlegacydefaults(&x->box, d, 0);
    attr_dictionary_process(x, d);
    // Runs after the general attributes, so for size, item type and states the object's own saved
    // entries have the last word.
    choice_restore(x, d);
    jbox_ready(&x->box);
    return x;
}

// Old-format lines reach the newest group through "#X": never a freed one.
void choice_free(t_choicegroup *x) noexcept
{
    // Must run before the box is torn down, or "#X" could go on pointing at freed memory.
    choice_done(x);
    jbox_free(&x->box);
}

void choice_add_value_attributes(t_class *c)
{
    struct Attr {
        const char *name, *type, *label;
        method get, set;
        // An offset of 0 means no field backs the attribute and its accessors compute the value.
        // No real field can have that offset, because the box comes first in the struct.
        size_t offset;
        bool selfsave;
    };
    const Attr attrs[] = {
        {"flagmode", "long", "Output Using Single Number (Merged Binary Flags)", nullptr,
         nullptr, offsetof(t_choicegroup, flagmode), false},
        {"inactive", "long", "Is Entire Group Inactive?", nullptr, nullptr,
         offsetof(t_choicegroup, inactive), false},
        {"selection", "atom", "Current Selection", module_method(choice_selection_get),
         module_method(choice_selection_set), 0, true},
        {"enabled", "atom", "Items Enabled", module_method(choice_enabled_get),
         module_method(choice_enabled_set), 0, true},
        {"size", "atom_long", "Number of Items", nullptr, module_method(choice_setsize),
         offsetof(t_choicegroup, size), true},
        {"itemtype", "atom_long", "Item Type", nullptr, module_method(choice_setitemtype),
         offsetof(t_choicegroup, itemtype), true},
        {"offset", "long", "Offset", nullptr, module_method(choice_setoffset),
         offsetof(t_choicegroup, offset), false},
    };
    for (const Attr &a : attrs) {
        class_addattr(c, a.offset ? attr_offset_new(a.name, gensym(a.type), 0, a.get, a.set,
                                                    static_cast<int32_t>(a.offset))
                                  : attribute_new(a.name, gensym(a.type), 0, a.get, a.set));
        module_attr_setsymbol(c, a.name, "label", gensym_tr(a.label));
        module_attr_setsymbol(c, a.name, "category", gensym_tr("Value"));
        // The attributes marked selfsave are those whose state choice_jsave writes itself; the
        // others are marked to be saved as ordinary attributes.
        class_attr_addattr_parse(c, a.name, a.selfsave ? "selfsave" : "save", gensym("long"), 0, "1");
        // Compares pointers, which works because both come from this table. Its first row must
        // stay "flagmode", the one attribute here that alters output but not looks.
        if (a.name != attrs[0].name)
            class_attr_addattr_parse(c, a.name, "paint", gensym("long"), 0, "1");
    }
    for (const char *name : {"flagmode", "inactive"})
        class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "onoff");
    class_attr_addattr_parse(c, "flagmode", "default", gensym("atom"), 0, "0");
    class_attr_addattr_parse(c, "inactive", "default", gensym("atom"), 0, "0");
    // This default and the one for "offset" repeat the values set in choice_new; keep them in
    // step.
    class_attr_addattr_parse(c, "size", "default", gensym("atom"), 0, "2");
    class_attr_addattr_parse(c, "itemtype", "default", gensym("atom"), 0, "0");
    class_attr_addattr_parse(c, "offset", "default", gensym("atom"), 0, "16");
    class_attr_addattr_parse(c, "itemtype", "style", gensym("symbol"), 0, "enumindex");
    // The order gives the stored number: 0 is radio buttons and 1 is check boxes.
    module_attr_setsymbols(c, "itemtype", "enumvals", {"Radio Buttons", "Check Boxes"});
    for (const char *name : {"size", "itemtype"})
        class_attr_addattr_parse(c, name, "basic", gensym("long"), 0, "1");
}

void choice_add_appearance(t_class *c)
{
    class_addattr(c, attr_offset_new("shape", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_choicegroup, shape)));
    class_attr_addattr_parse(c, "shape", "default", gensym("atom"), 0, "0");
    class_attr_addattr_parse(c, "shape", "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "shape", "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "shape", "style", gensym("symbol"), 0, "enumindex");
    // Listed in the order of the stored values 0, 1 and 2, which choice_paint and choice_draw_item
    // test for.
    module_attr_setsymbols(c, "shape", "enumvals", {"Classic", "Square", "Circle"});
    module_attr_setsymbol(c, "shape", "label", gensym_tr("Shape"));
    module_attr_setsymbol(c, "shape", "category", gensym_tr("Appearance"));
    struct Colour {
        const char *name, *label;
        size_t offset;
    };
    const Colour colours[] = {
        {"bgcolor", "Background Color", offsetof(t_choicegroup, bgcolor)},
        {"activecolor", "Color", offsetof(t_choicegroup, activecolor)},
        {"elementcolor", "Off Color", offsetof(t_choicegroup, elementcolor)},
    };
    for (const Colour &k : colours) {
        module_attr_addcolour(c, k.name, k.offset, k.label, module_method(jgraphics_attr_setrgba));
        class_attr_addattr_parse(c, k.name, "basic", gensym("long"), 0, "1");
    }
    class_attr_addattr_parse(c, "bgcolor", "preview", gensym("symbol"), 0, "rect_fill");
    class_attr_addattr_parse(c, "elementcolor", "preview", gensym("symbol"), 0, "side_arch");
    class_attr_setstyle(c, "bgcolor");
    // The active colour follows the style colour called "color", while the other two are looked up
    // under their own names.
    class_attr_stylemap(c, "activecolor", "color");
    class_attr_setstyle(c, "elementcolor");
    module_attr_legacydefault(c, "bgcolor", "1. 1. 1. 1.");
    module_attr_legacydefault(c, "activecolor", "0. 0. 0. 1.");
    module_attr_addobsolete(c, "inactivecolor");
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 18. 60.");
    for (const char *name : {"shape", "style"})
        class_attr_addattr_parse(c, name, "introduced", gensym("symbol"), 0, "7.0.0");
}

// Styled colours come from the box's style until set on the box: asked, not read.
void choice_styled_colours(t_choicegroup *x)
{
    t_object *o = &x->box.b_ob;
    // Fills red, green, blue and alpha through a pointer to the first, relying on four doubles
    // lying next to each other in t_jrgba.
    object_attr_getdouble_array(o, gensym("bgcolor"), 4, &x->bgcolor.red);
    object_attr_getdouble_array(o, gensym("activecolor"), 4, &x->activecolor.red);
    object_attr_getdouble_array(o, gensym("elementcolor"), 4, &x->elementcolor.red);
}

t_jrgba choice_dimmed(t_jrgba c)
{
    // Works on a copy, so the stored colour is unchanged; an opaque colour comes out with alpha
    // 0.4.
    c.alpha *= 0.4;
    return c;
}

void choice_circle(t_jgraphics *g, double radius)
{
    // Starts at the point where the arc begins, so no line is drawn from an earlier position to
    // the circle.
    jgraphics_move_to(g, 7 + radius, 7);
    jgraphics_arc(g, 7, 7, radius, 0, 6.283185307179586);
    jgraphics_close_path(g);
}

// One item at the origin of its row (after the shape's start move), marked or not.
void choice_draw_item(t_jgraphics *g, int shape, bool check, bool marked, const t_jrgba &on,
                      const t_jrgba &off)
{
    // Square and circle are solid and show the mark by colour alone. The classic look never uses
    // the off colour: it strokes an outline and adds a cross or a dot when marked.
    if (shape != 0) {
        jgraphics_set_source_jrgba(g, marked ? &on : &off);
        if (shape == 1) jgraphics_rectangle(g, 1, 1, 10, 10);
        else choice_circle(g, 5);
        jgraphics_fill(g);
        return;
    }
    jgraphics_set_source_jrgba(g, &on);
    jgraphics_set_line_width(g, 1);
    if (check) jgraphics_rectangle(g, 0, 0, 12, 12);
    else choice_circle(g, 5);
    jgraphics_stroke(g);
    if (!marked) return;
    if (check) {
        jgraphics_set_line_width(g, 2.5);
        jgraphics_move_to(g, 2, 2);
        jgraphics_line_to(g, 10, 10);
        jgraphics_move_to(g, 10, 2);
        jgraphics_line_to(g, 2, 10);
        jgraphics_stroke(g);
    } else {
        choice_circle(g, 3);
        jgraphics_fill(g);
    }
}

// An item reaches about 12.5 units from its origin, line width included; with the margin of 2 that
// fits in 16. Larger shapes need a larger cell or they are cut off.
constexpr double choice_cell = 16;   /* user units a drawn item covers, margin included */
constexpr double choice_margin = 2;  /* room left of and above the item's origin */

/* Each of the (at most four) looks an item can have is drawn once into a picture at the
   view's scale, and the items are copies of those pictures: a long group costs one small
   drawing per look and a copy per item, rather than a path per item. */
void *choice_paint(t_choicegroup *x, t_object *view) noexcept
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r{};
    if (!g || jbox_get_rect_for_view(&x->box.b_ob, view, &r) != ZOL_ERR_NONE) return nullptr;
    choice_styled_colours(x);
    jgraphics_set_source_jrgba(g, &x->bgcolor);
    jgraphics_rectangle(g, 0, 0, r.width, r.height);
    jgraphics_fill(g);
    const bool check = x->itemtype != 0;
    // Any other stored value is drawn as the classic look.
    const int shape = x->shape == 1 || x->shape == 2 ? x->shape : 0;
    const bool boxed = shape == 1 || (shape == 0 && check);
    // Moves the origin to the first item. The classic box then spans 3 to 15, while the solid
    // square and both circles span 4 to 14.
    jgraphics_translate(g, boxed ? 3 : 2, boxed ? 3 : 2);
    double ox = 0, oy = 0, ux = 1, uy = 0;
    // Maps the points (0, 0) and (1, 0) to the device; the distance between them is the number of
    // pixels per unit, whatever the view's zoom or position.
    jgraphics_user_to_device(g, &ox, &oy);
    jgraphics_user_to_device(g, &ux, &uy);
    // The limits keep each picture between 4 and 128 pixels wide; at scale 2 it is 32.
    const double scale = std::clamp(std::hypot(ux - ox, uy - oy), 0.25, 8.0);
    const auto side = static_cast<int32_t>(std::ceil(choice_cell * scale));
    t_jsurface *looks[4] = {};  // index: marked + 2 x dim
    jgraphics_set_source_rgba(g, 1, 1, 1, 1);  // copies take the source's alpha: whole
    for (int32_t i = 0; i < choice_count(x); ++i) {
        const bool dim = x->inactive || x->disabled[i];
        // A selection of -1 or one equal to the item count matches no index, so no radio button is
        // marked.
        const bool marked = check ? x->checked[i] != 0 : i == x->selection;
        // A reference to the slot, so the picture made below is stored for later items. A marked
        // and dimmed item uses index 3.
        t_jsurface *&look = looks[(marked ? 1 : 0) + (dim ? 2 : 0)];
        if (!look) {
            look = jgraphics_image_surface_create(0, side, side);
            t_jgraphics *lg = look ? jgraphics_create_zoomed(look, scale) : nullptr;
            if (!lg) continue;
            jgraphics_translate(lg, choice_margin, choice_margin);
            choice_draw_item(lg, shape, check, marked, dim ? choice_dimmed(x->activecolor) : x->activecolor,
                             dim ? choice_dimmed(x->elementcolor) : x->elementcolor);
            jgraphics_destroy(lg);
        }
        const double y = static_cast<double>(i) * x->offset;
        // The target size is the pixel size divided by the scale, not a flat 16, because the side
        // was rounded up: at scale 1.1 it is 18 pixels, drawn over 16.36 units, so pixels are not
        // stretched.
        jgraphics_image_surface_draw(g, look, t_rect{0, 0, double(side), double(side)},
                                     t_rect{-choice_margin, y - choice_margin, side / scale, side / scale});
    }
    for (t_jsurface *look : looks) jgraphics_surface_destroy(look);
    return nullptr;
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    t_class *c = module_box_class_new("choicegroup", module_method(choice_new),
                                      module_method(choice_free), sizeof(t_choicegroup), 0);
    class_addmethod(c, module_method(choice_paint), "paint", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(choice_oksize), "oksize", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(choice_bang), "bang", 0);
    class_addmethod(c, module_method(choice_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(choice_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(choice_set), "set", ZOL_ARG_GIMME, 0);
    // Both messages share one template and differ only in the value they store.
    class_addmethod(c, module_method(choice_enable<0>), "enableitem", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(choice_enable<1>), "disableitem", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(choice_done), "done", 0);
    class_addmethod(c, module_method(choice_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(choice_preset), "preset", 0);
    class_addmethod(c, module_method(choice_mousedown), "mousedown", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(choice_jsave), "jsave", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(choice_getvalueof), "getvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(choice_setvalueof), "setvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(jbox_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(module_stdargs_firstfour), "stdargs", ZOL_ARG_CANT, 0);
    t_atom one;
    atom_setlong(&one, 1);
    module_method_setattr(c, "done", "undocumented", one);
    choice_add_value_attributes(c);
    choice_add_appearance(c);
    class_register(gensym("box"), c);
    t_param_mappable range{};
    range.flags = 3;
    range.override_kind = 2;
    // Names the attribute "size" in the mapping description handed to the class.
    range.c = gensym("size");
    class_parameter_mappable(c, &range);
    // choice_new allocates from this pointer, so it is set once the class is complete and
    // registered.
    choicegroup_class = c;
}
