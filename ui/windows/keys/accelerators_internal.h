// SPDX-License-Identifier: GPL-3.0-or-later
/* The keyboard shortcuts of the menus as a table the message loop reads: one entry per menu
   item whose command has a shortcut, with the item's identifier and the key that chooses it.
   Building it from the items and handing it over are separate steps, so a holder (the native
   window glue) always reads a whole table. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

/* Entry flags. */
#define JACCEL_VIRTKEY 1
#define JACCEL_SHIFT 4
#define JACCEL_CONTROL 8
#define JACCEL_ALT 16

typedef struct jaccelerator {
    int32_t id;     /* the menu item identifier it chooses */
    int32_t key;    /* the toolkit's key code; a letter in lower case */
    int32_t flags;  /* JACCEL_ */
} t_jaccelerator;

/* Builds the table from every item with a shortcut and installs it; with no such item the
   table in force stays. Main thread. */
ZOL_INTERNAL void jmenu_buildaccelerators(void) ZOL_NOEXCEPT;
/* The table last built (null before the first), for the message loop's holder. */
ZOL_INTERNAL const void *jmenu_accelerators(void) ZOL_NOEXCEPT;
/* The table the message loop holds and its count (null and 0 before the first). */
ZOL_INTERNAL const t_jaccelerator *accelerators_get(int32_t *count) ZOL_NOEXCEPT;
