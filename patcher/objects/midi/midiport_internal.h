// SPDX-License-Identifier: GPL-3.0-or-later
/* What the sixteen port-using MIDI classes share: the port state that starts each object's
   body right after the object header, the reading of box arguments that name a port and a
   channel, the choice of a port at creation, the "name" and "matchport" attributes and the
   port messages, and the re-attachment when the registry changes or deletes a port. Every
   live object is known here so that a port change reaches it wherever its patcher is shown.
   Main thread, except the plug-in host's port request. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_sysmidi.h"
#include "zol_through.h"

typedef struct midiport {
    t_object *plug;          /* the host's plug-in interface object, or null */
    t_sysmidi_port *port;    /* or null */
    t_through *hub;          /* input objects only */
    int32_t direction;       /* 1 input, 0 output */
    int32_t portnumber;      /* the chosen port's id + 1; 0 when none was chosen explicitly */
    int16_t channel;         /* 1-based; a port-bound object's includes the port's offset */
    int16_t letter;          /* the chosen port's letter number */
    int16_t savedletter;     /* the letter typed in the box */
    char enabled;
    char matchport;
    char raw;                /* midiin, sysexin, rtin, midiout */
    signed char alldevices;  /* 1 all ports, 0 not, -1 not decided */
} t_midiport;

/* Makes the object from (port id, first number, second number, count, letter, found). */
typedef void *(*t_midiport_maker)(int32_t portid, t_atom_long first, t_atom_long second,
                                  int32_t count, int32_t letter, int32_t found);

ZOL_EXTERN_C_BEGIN

/* The port state of an object of one of the sixteen classes. */
ZOL_INTERNAL t_midiport *midiport_of(void *x) ZOL_NOEXCEPT;
/* Reads the box's atoms and calls maker; "%s: bad argument" and null for a number that is not
   an integer. Attribute arguments are applied to the made object. */
ZOL_INTERNAL void *midiobject_new(t_symbol *classname, int32_t ac, t_atom *av,
                                  t_midiport_maker maker, int32_t direction) ZOL_NOEXCEPT;
/* The common set-up every maker calls once the object is allocated; hub names an input
   object's hub (null for outputs). */
ZOL_INTERNAL void midiobject_initport(t_object *x, int32_t portid, t_atom_long channel,
                                      int32_t letter, int32_t found, int32_t direction,
                                      int32_t raw, t_symbol *hub) ZOL_NOEXCEPT;
/* Undoes midiobject_initport: off the hub and out of the live objects. */
ZOL_INTERNAL void midiobject_free(t_object *x) ZOL_NOEXCEPT;
/* Asks the plug-in host for the port when the object has a host and no port yet. */
ZOL_INTERNAL void midiobject_plugport(t_object *x) ZOL_NOEXCEPT;
/* The port messages, attributes and registry-change methods of the sixteen classes. */
ZOL_INTERNAL void midiport_addmethods(t_class *c) ZOL_NOEXCEPT;
/* The port menu's methods: the double-click popup and the context menu's items. */
ZOL_INTERNAL void midiport_addmenumethods(t_class *c) ZOL_NOEXCEPT;
/* Sends selector with the port to every live object of that direction. */
ZOL_INTERNAL void midiport_tellall(t_symbol *selector, t_sysmidi_port *port,
                                   int32_t isinput) ZOL_NOEXCEPT;
/* The checked-item list of the box's context menu; flags bit 0: raw. */
ZOL_INTERNAL void midiport_enumerate(t_object *x, int32_t flags, int32_t *count,
                                     t_symbol ***items) ZOL_NOEXCEPT;
/* The port menu a double-click shows: "None" (flags bit 1), "All Devices by Channel" (input
   objects unless bit 0, raw, is set) and each shown port; the chosen item becomes the object's
   port choice. Nothing without a registry or with no port in the object's direction. */
ZOL_INTERNAL void midiport_popup(t_object *x, int32_t flags) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
