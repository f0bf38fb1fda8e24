// SPDX-License-Identifier: GPL-3.0-or-later
/* The outlet's record and what its two halves share. outlet.cpp makes, connects and cuts
   outlets and keeps each one's lone cord word up to date; outlet_send.cpp sends down them and
   reads that word. Both read the record's fields directly, so the layout lives here, beside
   them: nothing outside kernel/object includes this header, and the rest of the kernel reaches
   outlets only through outlet_internal.h and the public calls. The names and the lone cord's
   refresh are defined in outlet.cpp; a send reads the names in place, without a call. */
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "zol_inout.h"

struct outlet {
    t_messlist *messlist; /* short header */
    t_ptr_int magic;
    t_dll *connections;   /* served from the head */
    /* While the outlet is typed bang, int or float and serves one cord with a cached method:
       that cord's node, with the outlet's kind in its low bits, so a hop finds its receiver
       and method with one load and one test. 0 otherwise; changes only through refresh_lone()
       and drop_lone(), the latter before the node goes. */
    uintptr_t lone;
    /* While lone holds a node: its method and receiver, read beside the word so a hop's call
       waits on one load. Written while lone is 0; a reader checks lone again after them. */
    method lone_fun;
    t_object *lone_receiver;
    uint8_t flags;        /* OUTLET_FLAG_ bits */
    uint8_t lent_depth;   /* grabs lending other cords to this outlet right now */
    t_object *owner;      /* may be null */
    t_symbol *type;       /* null: untyped; fixed at creation */
    t_inlet *partner;     /* a relay's inlet, whose feeding outlets stand in for it */
    struct outlet *next;  /* next outlet to the right */
    t_dll *own_connections; /* while lent_depth > 0: the outlet's own cords */
    t_symbol *own_type;
    void *probe_record;   /* the last message sent, while probing; made on first record */
};
/* 112 bytes, with no padding: every box has one or two outlets, and a 40,000-box patcher paid
   a megabyte for the 16 bytes that rounded the record to 128. A hop's fields above lie in
   the record's first 48 bytes. */
static_assert(sizeof(struct outlet) == 112 && offsetof(struct outlet, lone_receiver) + 8 <= 48,
              "the outlet's size class and the hop's line assume this layout");

namespace outlet_record {

constexpr uint8_t OUTLET_FLAG_RELAY = 0x1;
constexpr uint8_t OUTLET_FLAG_DISABLED = 0x10;
// The outlet's type among those with a short send of their own (outlet_bang/int/float), kept
// in the low bits of the lone cord's node: nodes are allocated, so at least 8-byte aligned.
// One bit each, so a send tests its kind with one instruction.
constexpr uintptr_t OUTLET_KIND_BANG = 0x1;
constexpr uintptr_t OUTLET_KIND_INT = 0x2;
constexpr uintptr_t OUTLET_KIND_FLOAT = 0x4;
constexpr uintptr_t OUTLET_KIND_MASK = 0x7;
// In place of a lone cord: the outlet has no cords at all and is not disabled. No node and
// no kind bit, so no send takes it for a cord.
constexpr uintptr_t OUTLET_LONE_NONE = 0x8;

struct Names {
    t_symbol *bang, *integer, *real, *list, *anything, *checkin, *patcher_key, *jpatcher,
        *monitor;
};
// Filled once, before the first outlet is made; the send path reads it without a guard. Seen
// inside the library only, so that a send reaches it without a look-up through the offset table.
extern __attribute__((visibility("hidden"))) constinit Names names_made;
extern __attribute__((visibility("hidden")))
std::atomic<bool> names_ready;  // release once names_made is filled

// Fills the names and makes class "outlet", once.
__attribute__((visibility("hidden"))) void outlet_classinit();
/* Sets the lone cord from the outlet's cords, type and disabled flag; called wherever one of
   them changes, a grab's lending among them. */
__attribute__((visibility("hidden"))) void refresh_lone(t_outlet *x);

inline const Names &names()
{
    if (!names_ready.load(std::memory_order_acquire)) outlet_classinit();
    return names_made;
}

}  // namespace outlet_record
