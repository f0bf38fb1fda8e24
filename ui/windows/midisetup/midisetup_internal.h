// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI Setup window: "midisetup" (in "nobox", one at a time) owns a locked patcher window
   whose one box, the "deviceviewer", shows the MIDI port registry's input and output ports in
   a table (On, Map, Name, Abbrev, Offset) through the table view. Each row is a "devdisplay":
   a port and its direction. The rows are built again whenever the registry says
   "sysmidi_changed". Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* Makes the window when there is none (registering the classes on first use) and brings it to
   the front. */
ZOL_INTERNAL void midisetup_open(void) noexcept;
/* The open "midisetup" object, its window's patcher and its deviceviewer box; null when none. */
ZOL_INTERNAL t_object *midisetup_current(void) noexcept;
ZOL_INTERNAL t_object *midisetup_window(void) noexcept;
ZOL_INTERNAL t_object *midisetup_viewer(void) noexcept;

/* Registers "deviceviewer" (in "box") and "devdisplay" (in "nobox"); later calls do nothing. */
ZOL_INTERNAL void deviceviewer_initclasses(void) noexcept;
/* The viewer's table view, or null. */
ZOL_INTERNAL t_object *deviceviewer_table(t_object *viewer) noexcept;
/* Empties both sections, frees the rows and builds them again from the registry. */
ZOL_INTERNAL void deviceviewer_rebuild(t_object *viewer) noexcept;
