// SPDX-License-Identifier: GPL-3.0-or-later
/* The records of the definition stores: what a cell, column or row definition overrides of the
   box's defaults, and its saved forms (14 atoms; the older 12-atom form is still read). A
   value of -1 means "not set"; a set default flag means the colour is not set. */
#pragma once

#include <cstdint>

#include "zol_atom.h"
#include "zol_geometry.h"

struct definition_attrs {
    t_symbol *label;     /* cell definitions; null when none */
    int32_t size;        /* line definitions: pixels, 0 the box default */
    int32_t fg_default;  /* 1: the text colour is not set */
    t_jrgba fg;
    int32_t bg_default;  /* 1: the background colour is not set */
    t_jrgba bg;
    int32_t just;       /* 0 left, 1 centred, 2 right */
    int32_t precision;  /* digits after the point */
    int32_t readonly;
};

struct celldef {
    int32_t col;
    int32_t row;
    definition_attrs attrs;
    celldef *previous;  /* within its column head */
    celldef *next;
};

struct linedef {
    int32_t index;
    int32_t second;  /* always 0 */
    definition_attrs attrs;
};

/* The attributes of a definition just made. */
void definition_defaults(definition_attrs *a) noexcept;
/* Sets the attribute of the code (FB_ATTR_*); any other code changes nothing. */
void definition_set(definition_attrs *a, bool cell, int16_t code, void *value) noexcept;
/* 14 when any attribute differs from its default, else 0. */
int32_t definition_count(const definition_attrs *a, bool cell) noexcept;
/* Writes the 14 atoms of the saved form into out. */
void definition_save(const definition_attrs *a, bool cell, t_atom *out) noexcept;
/* Reads count atoms of the saved form (14 or more) or of the older one (fewer); atoms the
   older form expects but the list lacks leave their fields at the defaults. */
void definition_load(definition_attrs *a, bool cell, int16_t count, const t_atom *av) noexcept;
