// SPDX-License-Identifier: GPL-3.0-or-later
/* What the files of the "preset" box share: the box record, the slot record ("preobj") and the
   calls each file gives the others. Slots hold flat groups of atoms: count (the group's size,
   itself included), receiver, its class name, selector, arguments. Beside each slot's atoms
   the slot keeps, per group, the name the receiver was known by when the group was made (its
   "id" attribute or its box's id), so a recall sends only to the object it was stored from,
   never to a freed one or another made in its place. Main thread. */
#pragma once

#include <cstdint>
#include <vector>

#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_object.h"

constexpr t_atom_long preset_most_slots = 2048;
constexpr int32_t preset_group_most = 512; /* atoms of one "append" group */

/* A slot's atoms as they came in, until resolved into objects. */
constexpr char preobj_pending_none = 0;
constexpr char preobj_pending_indices = 1; /* an old "vpreset": box indices */
constexpr char preobj_pending_ids = 2;     /* saved data: box ids */

struct t_preobj {
    t_object ob;
    char stored;
    char pending;                      /* what its atoms still hold: preobj_pending_* */
    t_atom_long legacy;                /* the second number of an old "append"; unused */
    t_atomarray *atoms;                /* the groups; a fresh slot holds one long 0 */
    std::vector<t_symbol *> *names;    /* per group, the receiver's name when stored */
};

struct t_preset {
    t_jbox box;
    std::vector<t_preobj *> *slots; /* slot n at n - 1; owned */
    t_atom_long current;            /* last recalled, 0 none */
    t_atom_long clicked;            /* under the last press, 0 none */
    char pending_store;
    t_atom_long hover;
    t_atom_long modifiers;
    char busy;
    char legacy_pending;            /* slots from an old "vpreset": box indices */
    char ids_pending;               /* slots from saved data: box ids */
    t_atom_long write_slot;         /* set only while writing */
    t_symbol *filetype;
    t_symbol *storage_name;
    t_object *storage;              /* the linked storage object, not owned */
    int32_t bubblesize;
    int32_t spacing, margin;
    char embed;
    t_jrgba bgcolor, textcolor, stored1, active1, emptycolor;
    t_outlet *include_out, *recalled_out, *exclude_out, *stored_out;
};

/* Slots (slots.cpp). */
void presetbox_slots_initclasses() noexcept;
t_preobj *presetbox_slot(t_preset *x, t_atom_long n) noexcept; /* null when missing */
t_preobj *presetbox_slot_make(t_preset *x, t_atom_long n) noexcept;
int32_t presetbox_slot_state(t_preset *x, t_atom_long n) noexcept;
void presetbox_store(t_preset *x, t_atom_long n) noexcept;
void presetbox_recall(t_preset *x, t_atom_long n) noexcept;
void presetbox_clear(t_preset *x, t_atom_long n) noexcept;
void presetbox_clearall(t_preset *x) noexcept;
void presetbox_freeslots(t_preset *x) noexcept;
void presetbox_resolve(t_preset *x) noexcept;
void presetbox_save(t_preset *x, t_dictionary *d) noexcept;
/* Loads a "preset_data" array of dictionaries; answers how many slots came in. */
int32_t presetbox_load(t_preset *x, int32_t ac, const t_atom *av) noexcept;
/* Takes the slot list of the old preset object bound to "#X", when there is one. */
void presetbox_takelegacy(t_preset *x) noexcept;

/* Link to a storage object (preset.cpp). */
bool presetbox_linked(t_preset *x) noexcept;
t_symbol *presetbox_slotname(t_preset *x, t_atom_long n) noexcept;

/* Files (files.cpp). */
void presetbox_read(t_preset *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;
void presetbox_write(t_preset *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;

/* The grid (grid.cpp). */
void presetbox_paint(t_preset *x, t_object *view) noexcept;
void presetbox_mousedown(t_preset *x, t_object *view, t_pt point, long modifiers) noexcept;
void presetbox_mouseup(t_preset *x, t_object *view, t_pt point, long modifiers) noexcept;
void presetbox_mousemove(t_preset *x, t_object *view, t_pt point, long modifiers) noexcept;
void presetbox_mouseleave(t_preset *x, t_object *view, t_pt point, long modifiers) noexcept;
