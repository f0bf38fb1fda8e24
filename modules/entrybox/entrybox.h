// SPDX-License-Identifier: GPL-3.0-or-later
/* The text entry box's record and what its two files share. entrybox.cpp holds the class, its
   attributes and messages; entrybox_text.cpp the stored atoms: storing, appending, taking the
   field's text, showing them in the field and sending them. The atoms may be stored from the
   scheduler thread as well as the main thread, under the box's own lock; the text field is
   touched on the main thread only. */
#pragma once

#include <cstdint>
#include <vector>

#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_sched.h"
#include "zol_systhread.h"

constexpr int32_t entrybox_chunk = 2048;  // atoms a message carries at most

struct t_entrybox {
    t_jbox box;
    t_qelem *refreshqelem;    /* shows the atoms in the field, main thread */
    t_qelem *outputqelem;     /* sends committed text, main thread */
    char refreshpending;
    char fromfield;           /* storing what the field shows: no refresh */
    int32_t textcount;        /* under lock */
    t_atom *textatoms;        /* sysmem, under lock; null when textcount is 0 */
    t_outlet *out_text, *out_key, *out_click, *out_changed;
    char readonly, wordwrap, autoscroll, clickmode, outputmode, bangmode, keymode, tabmode;
    char privatedirty;
    char edited;              /* typed into since the field gained focus */
    char typedpending;        /* typed text not yet taken into textatoms */
    int32_t lines;
    double rounded, border;
    t_jrgba bgcolor, textcolor, bordercolor;
    t_symbol *separator;
    t_critical lock;          /* guards textcount and textatoms; never held while sending */
    int32_t droplast;         /* service pass of the last drag_set */
};

// Stores the atoms (a copy) as the text; from another thread the field is refreshed later.
void entrybox_store(t_entrybox *x, int32_t ac, const t_atom *av) noexcept;
// Appends the atoms to the text and shows it; main thread.
void entrybox_append(t_entrybox *x, int32_t ac, const t_atom *av) noexcept;
// Takes the field's text into the atoms (one symbol with outputmode); main thread.
void entrybox_takefield(t_entrybox *x) noexcept;
// Shows the atoms in the field and redraws; main thread.
void entrybox_refresh(t_entrybox *x) noexcept;
// Sends the text ("text" and at most entrybox_chunk atoms a message); main thread.
void entrybox_output(t_entrybox *x) noexcept;
// A copy of the stored atoms (empty when no copy can be had).
std::vector<t_atom> entrybox_atoms(t_entrybox *x) noexcept;
// The box's text field, made on first use.
t_object *entrybox_field(t_entrybox *x) noexcept;
