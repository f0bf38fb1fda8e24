// SPDX-License-Identifier: GPL-3.0-or-later
/* The objects that reach each other by name through the name's hub: "send" ("s"), "receive"
   ("r") and "value" ("v"), their set-up routines, the context-menu methods that the
   application adds to "send" and "receive" once every class is registered, and the list of a
   hub's objects that the hub's double-click shows. Main thread unless a call says otherwise. */
#pragma once

#include "kernel/object/messages/through_internal.h"
#include "platform/internal_api.h"
#include "zol_clock.h"
#include "zol_inout.h"
#include "zol_object.h"
#include "zol_sched.h"
#include "zol_through.h"

typedef struct send {
    t_object ob;
    t_through_intcache to_int; /* where the hub last handed an int on; beside the header, as
                                  an int reads nothing else of the object */
    t_through *hub;          /* one reference, from creation to the destructor */
    t_symbol *name;
    t_scheduler *scheduler;  /* the object's at creation; messages go out as sent from it */
    t_object *device;        /* "##plugdevice##" of its patcher, or null; told "handlesend" */
} t_send;

typedef struct receive {
    t_object ob;
    t_outlet *out;
    t_through *hub;          /* one reference while named, else null */
    t_symbol *name;          /* the empty symbol while unnamed */
    t_scheduler *scheduler;  /* the object's at creation; its outlet is subscribed there */
    char unnamed;            /* made without a name: it has its inlet, for "set" */
    char connected;          /* its outlet is subscribed to the hub */
    t_qelem *retry;          /* one deferred connection after a busy hub */
} t_receive;

typedef struct value {
    t_object ob;
    t_outlet *out;
    t_through *hub;  /* one reference; the shared value lives in it */
    t_symbol *name;
} t_value;

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void send_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void receive_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void value_setup(void) ZOL_NOEXCEPT;

/* The object-specific context-menu items of "send" and of "receive", and the hub's
   "dblclick"; each replaces the placeholder of the registered class. */
ZOL_INTERNAL void send_addmenumethods(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void receive_addmenumethods(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void through_addmenumethods(void) ZOL_NOEXCEPT;

/* The hub and the name of a "send", "receive" or "value" object; null for any other. */
ZOL_INTERNAL t_through *named_hub(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *named_name(t_object *x) ZOL_NOEXCEPT;

/* At most this many objects are listed by a hub's double-click. */
#define ZOL_HUBLIST_MAX 256

/* Adds to list (up to ZOL_HUBLIST_MAX) the "send", "receive" and "value" objects of hub held
   by the object boxes that patcher's "iterate" hands over, not entering its sub-patchers; each
   item's text, "%s %s (%s)" with the class name, the name and the "fulltitle" of the box's
   patcher cut to 255 characters, goes to texts when it is given. Answers non-zero once the
   list is full. */
typedef struct hublist {
    t_through *hub;
    int32_t count;
    t_object *objects[ZOL_HUBLIST_MAX];
    char (*texts)[256];  /* ZOL_HUBLIST_MAX texts, or null */
} t_hublist;
ZOL_INTERNAL int32_t hublist_collect(t_object *patcher, t_hublist *list) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
