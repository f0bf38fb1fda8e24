// SPDX-License-Identifier: GPL-3.0-or-later
/* Colour remapping of vector drawings: a record that maps plain colours (packed ARGB, compared
   exactly, alpha included) to fill descriptions, or turns every visible plain colour into one
   colour, and the walk that applies it to a drawable tree in place. Its holder owns the record
   and keeps the drawable alive for as long as the record refers to it. Main thread. */
#pragma once

#include <cstdint>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_hashtab.h"

typedef struct colorremap {
    juce::Drawable *drawable;  /* the drawing to recolour; not owned */
    t_hashtab *table;          /* key: source ARGB as the key itself; value: a fill
                                  description dictionary, owned by the table */
    uint8_t single;            /* single-colour mode */
    uint32_t single_colour;    /* packed ARGB of single-colour mode */
} t_colorremap;

/* Sets the drawable, single mode off with colour 0, and a new empty table; -4 when the table
   cannot be had (the record then holds none). */
ZOL_INTERNAL int32_t colorremap_init(t_colorremap *x, juce::Drawable *drawable) noexcept;
/* Stores under source the description {"color": target's channels / 255, "type": "color"},
   replacing an earlier one. */
ZOL_INTERNAL void colorremap_add(t_colorremap *x, uint32_t source, uint32_t target) noexcept;
/* Single mode on with that colour. */
ZOL_INTERNAL void colorremap_setsinglecolor(t_colorremap *x, uint32_t argb) noexcept;
/* Recolours the shapes under drawable (groups walked recursively): each plain fill and outline
   colour becomes the single colour (single mode, alpha not 0) or the table's colour for it;
   gradient and image fills stay. Changed shapes repaint. */
ZOL_INTERNAL void svg_drawable_recolour(const t_colorremap *x, juce::Drawable *drawable) noexcept;
/* Frees the table with its descriptions; the record belongs to its holder. */
ZOL_INTERNAL void colorremap_free(t_colorremap *x) noexcept;
