// SPDX-License-Identifier: GPL-3.0-or-later
/* The file preferences window: a controller ("filepreferences", "nobox") that owns a locked
   patcher whose one box, the viewer ("fpviewer", "box"), shows numbered search-path slots in a
   table view. The slots come from the controller's owner, which answers the "pathslot_"
   messages (a project editing its own search paths), or, without an owner, from the user's
   search-path slots of the path layer. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

struct filepreferences {
    t_object ob;
    t_object *window;               /* the window's patcher, or null; attached */
    t_object *viewer;               /* the "fpviewer" box of the window; attached */
    t_object *owner;                /* the slot source, or null for the user's slots */
    t_symbol *title;                /* the window title */
    char showincludeincollective;   /* whether the "Embedded" column is shown */
    t_object *view;                 /* the window's first view, followed for its size */
};

struct fpviewer {
    t_jbox box;
    t_object *dv;          /* the table view; made when the controller sets the viewer up */
    double brgba[4];       /* background; red, green, blue, alpha from 0 to 1 */
    double frgba[4];       /* stripe */
    double frgba2[4];      /* selection */
    double textrgba[4];    /* every cell's text */
    double rowheight;      /* pixels */
    t_object *owner;       /* the controller */
};

/* Slot flags. */
enum { FILEPREFS_SUBFOLDERS = 0x1, FILEPREFS_EMBEDDED = 0x100 };

ZOL_INTERNAL void filepreferences_initclass(void) noexcept;
/* A controller with no window for owner (null: the user's slots). */
ZOL_INTERNAL t_object *filepreferences_new(t_object *owner) noexcept;
/* Builds the window when there is none, shows it, refreshes the rows and the commands. */
ZOL_INTERNAL void filepreferences_open(t_object *x) noexcept;
/* Makes the table's rows match the slot count. */
ZOL_INTERNAL void filepreferences_refresh(t_object *x) noexcept;

/* The slot source: the owner's "pathslot_" messages, or the user's slots without one. */
ZOL_INTERNAL int32_t filepreferences_slotcount(t_object *owner) noexcept;
ZOL_INTERNAL bool filepreferences_slotreadonly(t_object *owner, int32_t slot) noexcept;
ZOL_INTERNAL void filepreferences_slotget(t_object *owner, int32_t slot, t_symbol **path,
                                          t_symbol **label, uint32_t *flags) noexcept;
ZOL_INTERNAL void filepreferences_slotsetname(t_object *owner, int32_t slot,
                                              t_symbol *label) noexcept;
ZOL_INTERNAL int16_t filepreferences_slotsetpath(t_object *owner, int32_t slot,
                                                 t_symbol *path) noexcept;
ZOL_INTERNAL int16_t filepreferences_slotsetflags(t_object *owner, int32_t slot,
                                                  uint32_t flags) noexcept;
ZOL_INTERNAL void filepreferences_slotadd(t_object *owner, int32_t slot) noexcept;
/* Removes a slot of a table whose count was count: true when its row is to be deleted. */
ZOL_INTERNAL bool filepreferences_slotremove(t_object *owner, int32_t slot,
                                             int32_t count) noexcept;
/* The list text, or null (free with sysmem_freehandle). */
ZOL_INTERNAL t_handle filepreferences_slotlist(t_object *owner) noexcept;

/* The viewer's part: set up its table view for controller, and its slot source. */
ZOL_INTERNAL void fpviewer_initclass(void) noexcept;
ZOL_INTERNAL void fpviewer_setup(fpviewer *x, filepreferences *controller) noexcept;
ZOL_INTERNAL t_object *fpviewer_source(fpviewer *x) noexcept;
