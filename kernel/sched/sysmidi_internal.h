// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI registry's records and its packet ring, so far only what the scheduler tick and the
   system timer use: drivers queue incoming packets from their own threads, the tick takes them
   one at a time. The port record, the driver header and the packet header are shared with
   driver modules byte for byte, so their fields keep this order and only grow at the end. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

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
    char recreate;
    char save;
    char marked;          /* marked for deletion by its driver */
    void *data1;          /* the driver's */
    void *data2;          /* the driver's */
    t_sysmidi_current current;
    char mapping;         /* takes part in MIDI mapping */
} t_sysmidi_port;

/* The first fields of every MIDI driver object. */
typedef struct sysmidi_driverheader {
    t_object ob;
    t_symbol *name;
    char usable;
    void (*send)(t_object *driver, t_sysmidi_port *port, int32_t count, int32_t status,
                 int32_t data1, int32_t data2);
    /* Called after each packet of one of its ports is taken, inside the global region; or null. */
    void (*received)(t_object *driver, t_sysmidi_port *port);
} t_sysmidi_driverheader;

/* Written into the ring before each packet's bytes; 24 bytes. */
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

ZOL_EXTERN_C_BEGIN

/* The registry (for now its packet ring), or null before the first packet was queued. */
ZOL_INTERNAL void *sysmidi_getinstance(void) ZOL_NOEXCEPT;
/* Any thread, usually a driver's: queues one packet of length bytes stamped with time; nonzero
   flags ask for the scheduler's time when it is read instead. Nothing for a null or disabled
   port or a bad length; the ring grows rather than drop a packet, up to 1 GiB. */
ZOL_INTERNAL void sysmidi_enqbigpacket(t_sysmidi_port *port, const unsigned char *bytes,
                                       double time, int32_t length,
                                       uint32_t flags) ZOL_NOEXCEPT;
/* The scheduler's side: takes one packet off the ring into the two records. 0 when a header was
   taken (its port is null when the packet named no live driver's port or a bad length, and then
   no bytes are handed out), -1 when the ring is empty or a record or the registry is missing.
   Runs inside the global region, which it takes. */
ZOL_INTERNAL int32_t sysmidi_readpacket(t_sysmidi_packetheader *header, t_sysmidi_packet *packet,
                                        void *registry) ZOL_NOEXCEPT;
/* Nonzero when the ring holds at least one byte; any thread, takes no lock. */
ZOL_INTERNAL int32_t sysmidi_hasinput(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
