// SPDX-License-Identifier: GPL-3.0-or-later
/* Colour remapping of vector drawings: the remap record, which maps plain colours (packed
   ARGB, compared exactly, alpha included) to fill descriptions, or turns every visible plain
   colour into one colour, and the walk that applies it to a drawable tree in place. The
   exported jsvg_remap_ calls work on this same record. Its holder owns the record and keeps
   the drawable alive for as long as the record refers to it. Main thread. */
#pragma once

#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_jsvg.h"

struct jsvg_remap {
    juce::Drawable *drawable;  /* the drawing to recolour; not owned */
    t_hashtab *table;          /* key: source ARGB as the key itself; value: a fill
                                  description dictionary, owned by the table */
    uint8_t single;            /* single-colour mode */
    /* packed ARGB of single-colour mode, right after the flag: the record's layout */
    uint32_t single_colour __attribute__((packed));
};

/* Sets the drawable, single mode off with colour 0, and a new empty table; -4 when the table
   cannot be had (the record then holds none). */
ZOL_INTERNAL int32_t colorremap_init(t_jsvg_remap *x, juce::Drawable *drawable) noexcept;
/* Replaces the drawable (not owned). */
ZOL_INTERNAL void colorremap_setdrawable(t_jsvg_remap *x, juce::Drawable *drawable) noexcept;
/* Stores under source the description {"color": target's channels / 255, "type": "color"},
   replacing an earlier one. */
ZOL_INTERNAL void colorremap_add(t_jsvg_remap *x, uint32_t source, uint32_t target) noexcept;
/* Stores description under source as it is, replacing an earlier one; the table owns it from
   then on (it is freed here when it cannot be stored). */
ZOL_INTERNAL void colorremap_store(t_jsvg_remap *x, uint32_t source,
                                   t_dictionary *description) noexcept;
/* Single mode on with that colour. */
ZOL_INTERNAL void colorremap_setsinglecolor(t_jsvg_remap *x, uint32_t argb) noexcept;
/* Empties the table, freeing its descriptions; single mode stays as it is. */
ZOL_INTERNAL void colorremap_clear(t_jsvg_remap *x) noexcept;
/* A recoloured copy of the drawable, the caller's; null for a record without a drawable or
   when no copy can be made. The drawable keeps its colours. */
ZOL_INTERNAL std::unique_ptr<juce::Drawable> colorremap_perform(const t_jsvg_remap *x) noexcept;
/* Recolours the shapes under drawable (groups walked recursively): each plain fill and outline
   colour becomes the single colour (single mode, alpha not 0) or the table's fill for it,
   placed in (0, 0, 100, 100) or the description's own "width" and "height"; gradient and
   image fills stay. Changed shapes repaint. */
ZOL_INTERNAL void svg_drawable_recolour(const t_jsvg_remap *x, juce::Drawable *drawable) noexcept;
/* The same for a copy of original kept from an earlier perform: each shape of copy takes the
   colour of the same shape of original, replaced as the record says now, so a kept copy
   follows a changed record without being made again. */
ZOL_INTERNAL void svg_drawable_recolourfrom(const t_jsvg_remap *x, const juce::Drawable *original,
                                            juce::Drawable *copy) noexcept;
/* Frees the table with its descriptions; the record belongs to its holder. */
ZOL_INTERNAL void colorremap_free(t_jsvg_remap *x) noexcept;
