// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI system object: the one registry object of class "sysmidi", bound to "#SM", which
   the receiver's MIDI set-up messages, the settings files and the MIDI objects reach; its
   drivers and their settings files. Main thread unless noted. */
#pragma once

#include "platform/internal_api.h"
#include "zol_binbuf.h"
#include "zol_linklist.h"
#include "zol_sched.h"
#include "zol_sysmidi.h"

typedef struct sysmidi_registry {
    t_object ob;
    t_linklist *drivers;   /* owns its driver objects, in the order they were added */
    int16_t portsopened;   /* set once "openports" went to the drivers; never cleared */
    t_qelem *dropnotice;   /* posts the count of dropped packets from the main thread */
    t_qelem *setupopener;  /* opens the MIDI Setup window from the main thread */
} t_sysmidi_registry;

ZOL_EXTERN_C_BEGIN

/* Defines the "nobox" class "sysmidi" and its symbols once. */
ZOL_INTERNAL void sysmidi_initclass(void) ZOL_NOEXCEPT;
/* Puts the handlers of "updateobjects", "reassignobjects" and "open" in place of the answers
   the class starts with ("init", "uninit" and "midisetup_invalidate" keep answering 0). */
ZOL_INTERNAL void sysmidi_addmethods(void) ZOL_NOEXCEPT;
/* Makes the registry object when there is none: registered under a unique name, bound to "#SM"
   and freed (with its drivers and ports) by a quit task after its settings files are written. */
ZOL_INTERNAL void sysmidi_init(void) ZOL_NOEXCEPT;
/* The registry object, or null before sysmidi_init and after quit. */
ZOL_INTERNAL t_object *sysmidi_registry(void) ZOL_NOEXCEPT;

/* Looks for the "mididrivers" folder and loads every driver module in it; posts "No midi driver
   folder or default driver" when no driver module was found at all (one that was found but
   could not open its device says why itself). */
ZOL_INTERNAL void sysmidi_loaddrivers(void) ZOL_NOEXCEPT;
/* Loads every module file of folder path as a driver, in listing order. */
ZOL_INTERNAL void sysmidi_loadfolder(int16_t path) ZOL_NOEXCEPT;
/* Adds a made driver: its "setup" with the registry, then the list, then its settings file. */
ZOL_INTERNAL void sysmidi_adddriver(t_object *driver) ZOL_NOEXCEPT;
/* The first driver whose name equals name in any letter case, or null. */
ZOL_INTERNAL t_object *sysmidi_driverbyname(t_symbol *name) ZOL_NOEXCEPT;
/* The registry's driver list, or null. */
ZOL_INTERNAL t_linklist *sysmidi_driverlist(void) ZOL_NOEXCEPT;
/* Runs the driver's settings file as messages, "#MD" bound to the driver. */
ZOL_INTERNAL void sysmidi_readsettings(t_object *driver) ZOL_NOEXCEPT;
/* Appends the driver's settings lines to b, in the file's order. */
ZOL_INTERNAL void sysmidi_settingslines(t_object *driver, t_binbuf *b) ZOL_NOEXCEPT;
/* Writes the driver's settings file into the preferences folder. 0 or -1. */
ZOL_INTERNAL int32_t sysmidi_writesettings(t_object *driver) ZOL_NOEXCEPT;
/* At quit: every driver's settings file, then "stop" to every driver. */
ZOL_INTERNAL void sysmidi_quit(void) ZOL_NOEXCEPT;
/* Any thread: the drivers open their devices, once, unless plug is a plug interface whose
   "plugcontext" is not 2. */
ZOL_INTERNAL void sysmidi_openports(t_object *plug) ZOL_NOEXCEPT;
/* Every MIDI object hears that the port changed. */
ZOL_INTERNAL void sysmidi_updateobjects(t_sysmidi_port *port, int32_t isinput) ZOL_NOEXCEPT;
/* Output ports whose mapping flag is on. */
ZOL_INTERNAL int32_t sysmidi_mappingcount(void) ZOL_NOEXCEPT;

/* The port requests by message ("createinport", "createoutport", "deleteinport",
   "deleteoutport", "createport" of a settings file), handled in the drivers' file. */
ZOL_INTERNAL void *sysmidi_createport_message(t_sysmidi_registry *x, t_symbol *s, int32_t ac,
                                              t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL void *sysmidi_deleteport_message(t_sysmidi_registry *x, t_symbol *s, int32_t ac,
                                              t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL void *sysmidi_driver_message(t_sysmidi_registry *x, t_symbol *s, int32_t ac,
                                          t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL void *sysmidi_settingsport_message(t_sysmidi_registry *x, t_symbol *direction,
                                                t_symbol *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
