// SPDX-License-Identifier: GPL-3.0-or-later
/* The graphics state a context draws with, and what saving and restoring does to it. A state
   holds one reference to its surface and one to its source pattern, and owns its dash array;
   a copy takes references and a dash array of its own. Transforms are the toolkit's, in single
   precision: base maps context coordinates to the surface's pixels, user maps user coordinates
   to the context's, and inverse_user always undoes user. Main thread. */
#pragma once

#include <memory>

#include <juce_graphics/juce_graphics.h>

#include "graphics/fonts/jfont_internal.h"
#include "platform/internal_api.h"
#include "zol_jgraphics.h"

typedef struct jgraphics_state {
    t_jsurface *surface = nullptr;       /* referenced; the target, or a group surface */
    juce::AffineTransform base;          /* context to device: zoom or component transform */
    juce::AffineTransform user;          /* user to context */
    juce::AffineTransform inverse_user;  /* context to user */
    juce::AffineTransform source;        /* the user transform when the source was last set */
    double colour_transform[8] = {1, 0, 1, 0, 1, 0, 1, 0};  /* per channel: scale, offset */
    int32_t fill_rule = 0;               /* 0 non-zero winding, else even-odd */
    int32_t line_cap = 0;                /* 0 butt, 1 round, 2 square, else square */
    int32_t line_join = 0;               /* 0 miter, 1 round, 2 bevel, else bevel */
    double line_width = 1.0;             /* user units */
    int32_t dash_count = 0;              /* 0 or less: a solid line */
    std::unique_ptr<float[]> dashes;     /* dash_count lengths in user units, or null */
    double dash_offset = 0.0;            /* kept and copied, never applied */
    t_jfont font{1, juce::Font()};       /* the text calls' font; its count stays 1 */
    t_jpattern *source_pattern = nullptr;  /* referenced */
    uint32_t source_colour = 0xFF000000;   /* packed; what the fast calls draw with */
} t_jgraphics_state;

/* A state with every default on surface: a new opaque black source, one reference to surface,
   and the surface's shared Graphics made when it has an image and none yet. Null when out of
   memory. */
ZOL_INTERNAL t_jgraphics_state *jgraphics_state_create(t_jsurface *surface) noexcept;
/* A copy of state with references of its own; null when out of memory. */
ZOL_INTERNAL t_jgraphics_state *jgraphics_state_copy(const t_jgraphics_state *state) noexcept;
/* Releases the surface and source references and the dash array (null ignored). */
ZOL_INTERNAL void jgraphics_state_free(t_jgraphics_state *state) noexcept;
