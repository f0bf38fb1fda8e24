// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI registry as MIDI driver modules see it: the port record, the head of every driver
   object, the packet header and packet record of the queue through which drivers hand incoming
   bytes to the scheduler, and the calls drivers make. These records are shared with driver
   modules byte for byte, so their fields keep this order and only grow at the end. An isinput
   argument that is nonzero selects the input ports, zero the output ports. Any thread unless
   noted. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The message a port is delivering, filled by the scheduler's MIDI dispatch before the MIDI
   objects' hooks run; it carries the running status from one packet to the next. */
typedef struct sysmidi_current {
    int32_t kind;         /* (status >> 4) & 7 of the last status byte */
    int32_t channel;      /* (status & 15) + the port's channel offset */
    int32_t sysex;        /* 1 from an F0 or F7 status byte until an F7 byte is seen */
    int32_t length;       /* bytes of the packet being delivered */
    unsigned char *data;  /* its bytes; valid during the delivery only */
} t_sysmidi_current;

typedef struct sysmidi_port {
    t_symbol *name;
    t_object *driver;     /* the driver object that owns the port */
    int32_t drivervalue;  /* the driver's; never read here */
    int32_t id;           /* unique; 0 names no port */
    int16_t abbrev;       /* letter number, 1 for "a"; 0 none */
    int16_t offset;       /* added to the zero-based channel of every message on the port */
    char enabled;
    char recreate;        /* made on request: saved as a "createport" line */
    char save;            /* its settings go to its driver's settings file */
    char marked;          /* marked for deletion by its driver */
    void *data1;          /* the driver's */
    void *data2;          /* the driver's */
    t_sysmidi_current current;
    char mapping;         /* takes part in MIDI mapping */
} t_sysmidi_port;

/* The first fields of every MIDI driver object; the driver's own fields follow. */
typedef struct sysmidi_driverheader {
    t_object ob;
    t_symbol *name;       /* names its settings file "midi@<name>.txt" */
    char usable;          /* set by its "mididriverinfo"; 0 has the driver freed at once */
    /* Sends on the port's device, from any thread; count 1 with a status of 247 or less is one
       byte of a system-exclusive message, which the driver assembles. */
    void (*send)(t_object *driver, t_sysmidi_port *port, int32_t count, int32_t status,
                 int32_t data1, int32_t data2);
    /* Called after each packet of one of its ports is taken, inside the global region; or null. */
    void (*received)(t_object *driver, t_sysmidi_port *port);
} t_sysmidi_driverheader;

/* Written into the queue before each packet's bytes; 24 bytes. */
typedef struct sysmidi_packetheader {
    t_sysmidi_port *port;
    unsigned char flags;  /* bit 7: take the scheduler's time when the packet is read */
    unsigned char unused[3];
    int32_t length;       /* bytes that follow */
    double time;          /* ms on the scheduler's clock */
} t_sysmidi_packetheader;

/* A packet's bytes as the reader hands them out: up to 16 in place, more in a block that the
   caller frees with sysmem_freeptr. */
typedef struct sysmidi_packet {
    unsigned char inplace[16];
    unsigned char *block;  /* null when the bytes are in place */
} t_sysmidi_packet;

/* Port creation flags */
#define ZOL_SYSMIDI_ENABLED 1
#define ZOL_SYSMIDI_RECREATE 2
#define ZOL_SYSMIDI_SAVE 4

/* The registry object, or null before start-up and after quit. */
ZOL_API t_object *sysmidi_getinstance(void) ZOL_NOEXCEPT;
/* The next unique port id, from 1. */
ZOL_API int32_t sysmidi_uniqueid(void) ZOL_NOEXCEPT;
/* Main thread. A new port appended to its list, or null (no registry, no memory). The record
   belongs to the registry until its driver marks it and calls sysmidi_deletemarked. */
ZOL_API t_sysmidi_port *sysmidi_createport(int32_t id, int32_t drivervalue, t_symbol *name,
                                           t_object *driver, int32_t isinput,
                                           uint32_t flags) ZOL_NOEXCEPT;
/* Lookups; marked ports are found too. Null when there is none. */
ZOL_API t_sysmidi_port *sysmidi_nametoport(t_symbol *name, int32_t isinput) ZOL_NOEXCEPT;
ZOL_API t_sysmidi_port *sysmidi_idtoport(int32_t id, int32_t isinput) ZOL_NOEXCEPT;
ZOL_API t_sysmidi_port *sysmidi_data1toport(void *data1, int32_t isinput) ZOL_NOEXCEPT;
ZOL_API t_symbol *sysmidi_indextoname(uint32_t index, int32_t isinput) ZOL_NOEXCEPT;
/* Ports in the list, marked ones included, but at least 1. */
ZOL_API int32_t sysmidi_numinports(void) ZOL_NOEXCEPT;
ZOL_API int32_t sysmidi_numoutports(void) ZOL_NOEXCEPT;
/* Calls fn for every port of the list in order; the list is not locked during a call. */
ZOL_API void sysmidi_iterate(void (*fn)(t_sysmidi_port *port, void *argument), void *argument,
                             int32_t isinput) ZOL_NOEXCEPT;
/* Main thread. Takes every marked port out of its list, makes every MIDI object let go of it,
   then frees it. */
ZOL_API void sysmidi_deletemarked(int32_t isinput) ZOL_NOEXCEPT;
/* Any thread, usually a driver's: queues one packet of length bytes stamped with time (ms);
   nonzero flags ask for the scheduler's time when it is read instead. Nothing for a null or
   disabled port, a bad length or without a registry. The queue grows to hold packets up to a
   limit; a packet that does not fit then is dropped and counted. */
ZOL_API void sysmidi_enqbigpacket(t_sysmidi_port *port, const unsigned char *bytes, double time,
                                  int32_t length, uint32_t flags) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
