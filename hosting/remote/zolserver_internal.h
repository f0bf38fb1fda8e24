// SPDX-License-Identifier: GPL-3.0-or-later
/* The remote-object server: one "zolserver" per process, bound to "s_zolserver_instance". Its
   listener's threads read each request and queue it; the main thread executes the queue in
   arrival order, from the service element or from inside a main-thread wait for a reply of its
   own. Lock order: the server lock and a request's own lock are never held together. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"
#include "zol_systhread.h"

ZOL_EXTERN_C_BEGIN

/* Main thread. The server, made (and registered for freeing at quit) on the first call. */
ZOL_INTERNAL t_object *zolserver_new(void) ZOL_NOEXCEPT;
/* The server, or null when none was made. Any thread. */
ZOL_INTERNAL t_object *zolserver_instance(void) ZOL_NOEXCEPT;
/* Main thread. Replaces the listener: an integer first atom P listens on local TCP port P
   (the peer at P + 1), anything else on the local socket "qdr64_8110_LS". It listens before
   it returns: 0, or -1 with a console line saying why (a port in use) and no listener. */
ZOL_INTERNAL t_zol_err zolserver_start(t_object *server, t_atom_long ac,
                                       t_atom *av) ZOL_NOEXCEPT;
/* Main thread. Stops and frees the listener: its result, -1 without one. */
ZOL_INTERNAL t_zol_err zolserver_stop(t_object *server) ZOL_NOEXCEPT;
/* The remote URL of the last "start" (where the peer listens), or null. */
ZOL_INTERNAL t_symbol *zolserver_remoteurl(t_object *server) ZOL_NOEXCEPT;
/* The listener, or null. */
ZOL_INTERNAL t_object *zolserver_listener(t_object *server) ZOL_NOEXCEPT;
/* Main thread. Executes the queued requests; with waiting set, those flagged not to run while
   waiting stay queued. */
ZOL_INTERNAL void zolserver_serviceconnections(int32_t waiting) ZOL_NOEXCEPT;
/* The lock and condition of the hand-over; the condition is signalled when a request is
   queued or a client's read ends. */
ZOL_INTERNAL t_critical zolserver_lock(t_object *server) ZOL_NOEXCEPT;
ZOL_INTERNAL t_systhread_cond zolserver_condition(t_object *server) ZOL_NOEXCEPT;
/* Under the server lock: nonzero when a queued request may run now (waiting as above). */
ZOL_INTERNAL int32_t zolserver_hasrunnable(t_object *server, int32_t waiting) ZOL_NOEXCEPT;
/* The object a served id stands for, or null. Main thread. */
ZOL_INTERNAL t_object *zolserver_getobjectfromid(t_atom_long id) ZOL_NOEXCEPT;
/* Keeps the process's joined command line, where "/szs <argument>" asks for a server. */
ZOL_INTERNAL void zolserver_setcommandline(const char *joined) ZOL_NOEXCEPT;

/* Served-object table, for the request handlers. Main thread. */
ZOL_INTERNAL t_atom_long zolserver_serve(t_object *server, t_symbol *name, int32_t owned,
                                         t_zol_err *result) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err zolserver_unserve(t_object *server, t_atom_long id) ZOL_NOEXCEPT;

/* A served record ("serverobject"): the name its object is bound to, its id, and whether
   freeing the record frees the object. */
ZOL_INTERNAL t_object *serverobject_new(t_symbol *name, t_atom_long id,
                                        int32_t owned) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *serverobject_name(t_object *record) ZOL_NOEXCEPT;
ZOL_INTERNAL void serverobject_disown(t_object *record) ZOL_NOEXCEPT;

/* One request being served ("zolservercontext"). Made on the connection thread, which owns
   it until it is queued. */
ZOL_INTERNAL t_object *zolservercontext_new(t_object *server, t_object *connection,
                                            t_symbol *s, t_atom_long ac, t_atom *av,
                                            int32_t flags, t_atom_long content_length,
                                            char *content) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t zolservercontext_flags(t_object *context) ZOL_NOEXCEPT;
/* Main thread: runs the request, sends its reply and marks it done. */
ZOL_INTERNAL void zolservercontext_execute(t_object *context) ZOL_NOEXCEPT;
/* Connection thread: waits until the request has run. */
ZOL_INTERNAL void zolservercontext_waitdone(t_object *context) ZOL_NOEXCEPT;
/* Marks done without running (the server is going away). */
ZOL_INTERNAL void zolservercontext_abandon(t_object *context) ZOL_NOEXCEPT;
/* Any thread: frees the context on a later main-thread pass. */
ZOL_INTERNAL void zolservercontext_release(t_object *context) ZOL_NOEXCEPT;
/* The content of the request executing now; -1 outside one. */
ZOL_INTERNAL t_zol_err zolservercontext_current(t_atom_long *length, char **content) ZOL_NOEXCEPT;

ZOL_INTERNAL void zolserver_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void zolservercontext_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void serverobject_initclass(void) ZOL_NOEXCEPT;

/* The receiver's messages that start and stop the server and switch its trace lines, by name;
   null for any other name. */
ZOL_INTERNAL method receiver_remote_handler(const char *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
