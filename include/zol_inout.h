// SPDX-License-Identifier: GPL-3.0-or-later
/* Inlets, proxies, outlets and the send path. An object's leftmost inlet is the object itself;
   its other inlets are small inlet objects chained from its header, made right to left. An
   outlet keeps its connections newest first and serves them in that order; sends are
   synchronous and depth first, and a send that finds its thread's stack nearly exhausted is
   refused, after which the top patcher's outlets stay silent until the user clears the
   message. Inlet and outlet chains change on the thread that makes or frees the object;
   connections change under the global critical region; sending takes no lock. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct inlet t_inlet;
typedef struct outlet t_outlet;
typedef struct dll t_dll; /* one connection node */

/* Inlets. inlet_new_imp puts the inlet first (leftmost of the inlet objects), inlet_append
   last. A null type makes an untyped inlet that forwards every message to the receiver; a
   typed one calls the receiver's method for the selector (missing: reported, then nothing). */
ZOL_API t_inlet *inlet_new_imp(void *owner, void *receiver, t_symbol *type,
                               t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API t_inlet *inlet_append(void *owner, void *receiver, t_symbol *type,
                              t_symbol *selector) ZOL_NOEXCEPT;
ZOL_API t_inlet *inlet_insert_after(void *owner, void *receiver, t_symbol *type,
                                    t_symbol *selector, t_inlet *previous) ZOL_NOEXCEPT;
ZOL_API void inlet_delete(t_inlet *x) ZOL_NOEXCEPT;
/* 0 gives the object itself; n >= 1 the inlet object n - 1; null past the end. For a class
   without a first inlet of its own the inlet objects count from 0, as inlet_count counts. */
ZOL_API void *inlet_nth(void *x, int32_t n) ZOL_NOEXCEPT;
ZOL_API int32_t inlet_count(void *x) ZOL_NOEXCEPT;
ZOL_API void inlet_to(t_inlet *x, void *receiver) ZOL_NOEXCEPT;
ZOL_API t_class *inlet_class(void) ZOL_NOEXCEPT;
ZOL_API void inlet_setbacklink(t_inlet *x) ZOL_NOEXCEPT;
/* With a node the outlet is recorded among the inlet's sources; with null it is removed. */
ZOL_API void inlet_notify(t_inlet *x, t_outlet *outlet, t_dll *node) ZOL_NOEXCEPT;
ZOL_API void inlet_postsources(t_inlet *x) ZOL_NOEXCEPT;
/* The "assist" method, assist(x, box, io, index, text), describes inlet or outlet number index
   (from 0) by writing at most ZOL_ASSIST_SIZE bytes, its NUL included, into text. */
enum { ZOL_ASSIST_SIZE = 512 };
enum { ZOL_ASSIST_INLET = 1, ZOL_ASSIST_OUTLET = 2 }; /* io: which side index counts on */
/* The standard "inletinfo": every inlet but the leftmost is cold (*cold = 1). */
ZOL_API void stdinletinfo(void *x, void *ignored, int32_t index, char *cold) ZOL_NOEXCEPT;
/* Older inlet calls: intin "in1".."in9", floatin "ft1".."ft9" (n outside 1 to 9: null). */
ZOL_API t_inlet *intin(void *owner, int16_t n) ZOL_NOEXCEPT;
ZOL_API t_inlet *floatin(void *owner, int16_t n) ZOL_NOEXCEPT;
ZOL_API t_inlet *inlet_new(void *owner, const char *type) ZOL_NOEXCEPT;
ZOL_API t_inlet *inlet4(void *owner, void *receiver, const char *type,
                        const char *selector) ZOL_NOEXCEPT;

/* Proxies: an untyped inlet whose messages reach the owner's own methods while
   proxy_getinlet(owner) tells which inlet they came in by. location, when set, holds the
   inlet number during each delivery. */
ZOL_API void *proxy_new(void *owner, int32_t number, int32_t *location) ZOL_NOEXCEPT;
ZOL_API void *proxy_append(void *owner, int32_t number, int32_t *location) ZOL_NOEXCEPT;
ZOL_API void *proxy_insert(void *owner, int32_t number, int32_t *location,
                           void *previous) ZOL_NOEXCEPT;
ZOL_API void *proxy_new_forinlet(void *owner, int32_t number, int32_t *location,
                                 t_inlet *inlet) ZOL_NOEXCEPT;
ZOL_API void proxy_setinletptr(void *proxy, t_inlet *inlet) ZOL_NOEXCEPT;
/* The inlet the proxy receives through (made by proxy_new or set by proxy_setinletptr), or
   null when it has none or proxy is not a proxy. */
ZOL_API t_inlet *proxy_getinletptr(void *proxy) ZOL_NOEXCEPT;
ZOL_API void *proxy_alloc(void *owner, int32_t number, int32_t *location) ZOL_NOEXCEPT;
ZOL_API void proxy_delete(void *proxy) ZOL_NOEXCEPT;
/* This thread's current inlet number when its current proxy serves x, else 0. */
ZOL_API int32_t proxy_getinlet(t_object *x) ZOL_NOEXCEPT;
ZOL_API int32_t proxy_getinlet_andclear(t_object *x) ZOL_NOEXCEPT;
ZOL_API void proxy_setinlet_ifowner(t_object *x, int32_t number) ZOL_NOEXCEPT;

/* Outlets. outlet_new_imp puts the outlet first: objects make their outlets right to left.
   A null type makes an untyped outlet. */
ZOL_API t_outlet *outlet_new(void *owner, const char *type) ZOL_NOEXCEPT;
ZOL_API t_outlet *outlet_new_imp(void *owner, t_symbol *type) ZOL_NOEXCEPT;
ZOL_API t_outlet *outlet_append(void *owner, void *ignored, t_symbol *type) ZOL_NOEXCEPT;
ZOL_API t_outlet *outlet_insert_after(void *owner, void *ignored, t_symbol *type,
                                      t_outlet *previous) ZOL_NOEXCEPT;
ZOL_API void outlet_delete(t_outlet *x) ZOL_NOEXCEPT;
ZOL_API t_outlet *outlet_nth(void *x, int32_t n) ZOL_NOEXCEPT;
ZOL_API int32_t outlet_count(void *x) ZOL_NOEXCEPT;
ZOL_API int32_t outlet_index(t_outlet *x) ZOL_NOEXCEPT;
ZOL_API t_class *outlet_class(void) ZOL_NOEXCEPT;
ZOL_API void outlet_disable(t_outlet *x) ZOL_NOEXCEPT;
ZOL_API t_outlet *bangout(void *owner) ZOL_NOEXCEPT;
ZOL_API t_outlet *intout(void *owner) ZOL_NOEXCEPT;
ZOL_API t_outlet *floatout(void *owner) ZOL_NOEXCEPT;
ZOL_API t_outlet *listout(void *owner) ZOL_NOEXCEPT;

/* Connections: 0 connected, 1 refused (with warnings). The receiver is an object (its leftmost
   inlet), an inlet object or another outlet. */
ZOL_API int32_t outlet_add(t_outlet *x, void *receiver) ZOL_NOEXCEPT;
ZOL_API int32_t outlet_canadd(t_outlet *x, void *receiver) ZOL_NOEXCEPT;
ZOL_API void outlet_rm(t_outlet *x, void *receiver) ZOL_NOEXCEPT;
/* Calls the owner's "userconnect" (owner, outlet); through relays, the feeding owners'. */
ZOL_API void outlet_notify(t_outlet *x) ZOL_NOEXCEPT;
ZOL_API void outlet_msg(t_outlet *x, t_symbol *classname, t_symbol *selector, int32_t ac,
                        t_atom *av) ZOL_NOEXCEPT;
ZOL_API void *outlet_firstreceiver(t_outlet *x) ZOL_NOEXCEPT;
ZOL_API int32_t outlet_hasmultiple(t_outlet *x) ZOL_NOEXCEPT;
ZOL_API int32_t outlet_isconnectedto(t_outlet *x, void *object) ZOL_NOEXCEPT;
ZOL_API int32_t outlet_connectionindex(t_outlet *x, void *receiver) ZOL_NOEXCEPT;

/* Flags of a connection node. */
#define ZOL_DLL_FLAG_MONITOR 0x1    /* the node's "monitor" value hears every message first */
#define ZOL_DLL_FLAG_BREAKPOINT 0x2
/* Monitors on single connections. A send over a node with ZOL_DLL_FLAG_MONITOR set first calls
   the "monitor" method of the object stored in the node under "monitor" with (monitor,
   selector, count, atoms). dll_setmonitor sets the node's flags to flags and stores value
   under key, not owned (a value already there is dropped first); dll_clearmonitor clears the
   mask bits and drops the key without freeing the value. The outlet_ forms find the receiver's
   node first: ZOL_ERR_GENERIC when it is not connected. Any thread; the caller keeps the
   monitor alive while it is stored. */
ZOL_API t_zol_err outlet_addmonitor(t_outlet *x, t_object *monitor, void *receiver,
                                    t_symbol *key, uint32_t flags) ZOL_NOEXCEPT;
ZOL_API t_zol_err outlet_removemonitor(t_outlet *x, void *receiver, t_symbol *key,
                                       uint32_t mask) ZOL_NOEXCEPT;
ZOL_API t_zol_err dll_setmonitor(t_dll *node, uint32_t flags, t_symbol *key,
                                 t_object *value) ZOL_NOEXCEPT;
ZOL_API t_zol_err dll_clearmonitor(t_dll *node, uint32_t mask, t_symbol *key) ZOL_NOEXCEPT;
/* Orders the connections by where their destinations sit: the rightmost destination box
   first, and at the same x the lowest first (an insertion sort with
   outlet_compareconnections; equal positions keep their order). A destination's position is
   the patching_rect origin of the box found under "#B" in its object (0 0 without one); an
   inlet destination adds its let's x within that box. Main thread. */
ZOL_API void outlet_sortconnections(t_outlet *x) ZOL_NOEXCEPT;
/* Above 0 when connection b's destination lies to the right of a's (by the integer part of x),
   or at the same x lower down; below 0 the other way; 0 when they sit level. */
ZOL_API int32_t outlet_compareconnections(t_dll *a, t_dll *b) ZOL_NOEXCEPT;

/* Sending. 1 when the message went to the connections, 0 when dropped (null or disabled
   outlet, outlets shut down, stack exhausted). Any thread. */
ZOL_API int32_t outlet_bang(t_outlet *x) ZOL_NOEXCEPT;
ZOL_API int32_t outlet_int(t_outlet *x, t_atom_long n) ZOL_NOEXCEPT;
ZOL_API int32_t outlet_float(t_outlet *x, double f) ZOL_NOEXCEPT;
ZOL_API int32_t outlet_list(t_outlet *x, t_symbol *selector, int16_t ac,
                            t_atom *av) ZOL_NOEXCEPT;
ZOL_API int32_t outlet_anything(t_outlet *x, t_symbol *selector, int16_t ac,
                                t_atom *av) ZOL_NOEXCEPT;
/* The selector alone, with no fallback to a receiver's "anything". */
ZOL_API int32_t outlet_anything_strict(t_outlet *x, t_symbol *selector) ZOL_NOEXCEPT;
/* Lets the objects connected to x answer through the owner's outlets from lent up to, not
   including, x: during the call of s on each receiver (an inlet stands for its owner), the
   receiver's outlets, leftmost first, carry the cords and types of the lent outlets, at most 60
   of them. 1 when served, 0 when dropped as any send. */
ZOL_API int32_t outlet_grab(t_outlet *x, t_outlet *lent, t_symbol *s, int16_t ac,
                            t_atom *av) ZOL_NOEXCEPT;
/* outlet_grab through each outlet x is connected to (the outlets a name hub feeds), in list
   order; the lent outlets still stop at x. 0 for a null or disabled x, else 1. */
ZOL_API int32_t outlet_grab_through(t_outlet *x, t_outlet *lent, t_symbol *s, int16_t ac,
                                    t_atom *av) ZOL_NOEXCEPT;
/* Sends by the type of the first atom; count 0 sends nothing. */
ZOL_API int32_t outlet_atoms(t_outlet *x, int16_t ac, t_atom *av) ZOL_NOEXCEPT;
/* The list delivery of outlet_list: the receiver's "list", else spread over its inlets right of
   the first, the first atom last into the object itself. */
ZOL_API void stdlist(t_object *x, t_symbol *selector, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
ZOL_API void stdfloat(t_object *x, double f) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
