// SPDX-License-Identifier: GPL-3.0-or-later
/* Remote objects: another process of the same user creates, finds, calls and frees objects of
   this runtime through its remote-object server, and this runtime does the same with a peer
   through proxies. Each call opens one connection (local TCP on the loopback address, or a
   local socket in the user's runtime folder), sends one request and reads one reply. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A local proxy of an object in a peer process ("remoteobject" in "nobox"). Freeing it with
   object_free frees the peer's object too, unless it was sent "detach". */
typedef struct remoteobject t_remoteobject;

/* Request flag: do not run this request while the receiving process waits for a reply of its
   own; it waits for the next ordinary pass of that process's main thread. */
#define ZOL_REMOTE_FLAG_NOT_WHILE_WAITING 1

/* The proxy of a new object of class classname made in namespace name_space of the peer at
   url, or null. The content, when given, goes with the request. Any thread. */
ZOL_API t_remoteobject *remote_object_new_typed_flags(const char *url, t_symbol *name_space,
                                                      t_symbol *classname, int32_t ac,
                                                      t_atom *av, int32_t flags,
                                                      t_atom_long content_length,
                                                      const char *content) ZOL_NOEXCEPT;
ZOL_API t_remoteobject *remote_object_new_typed(const char *url, t_symbol *name_space,
                                                t_symbol *classname, int32_t ac, t_atom *av,
                                                t_atom_long content_length,
                                                const char *content) ZOL_NOEXCEPT;
/* The proxy of the object bound to name in the peer at url, or null. */
ZOL_API t_remoteobject *remote_object_get_flags(const char *url, t_symbol *name, int32_t flags,
                                                t_atom_long content_length,
                                                const char *content) ZOL_NOEXCEPT;
ZOL_API t_remoteobject *remote_object_get(const char *url, t_symbol *name,
                                          t_atom_long content_length,
                                          const char *content) ZOL_NOEXCEPT;
/* Calls method of the peer's object; rv (may be null) gets its return value. The peer's
   result, or -1 when the proxy stands for nothing or the call failed. */
ZOL_API t_zol_err remote_object_method_typed_flags(t_remoteobject *x, t_symbol *method_name,
                                                   int32_t ac, t_atom *av, t_atom *rv,
                                                   int32_t flags, t_atom_long content_length,
                                                   const char *content) ZOL_NOEXCEPT;
ZOL_API t_zol_err remote_object_method_typed(t_remoteobject *x, t_symbol *method_name,
                                             int32_t ac, t_atom *av, t_atom *rv,
                                             t_atom_long content_length,
                                             const char *content) ZOL_NOEXCEPT;
ZOL_API t_zol_err remote_object_attr_setvalueof_flags(t_remoteobject *x, t_symbol *attrname,
                                                      int32_t ac, t_atom *av, int32_t flags,
                                                      t_atom_long content_length,
                                                      const char *content) ZOL_NOEXCEPT;
ZOL_API t_zol_err remote_object_attr_setvalueof(t_remoteobject *x, t_symbol *attrname,
                                                int32_t ac, t_atom *av,
                                                t_atom_long content_length,
                                                const char *content) ZOL_NOEXCEPT;
/* *ac and *av get the attribute's values; *av is allocated with sysmem_newptr and belongs to
   the caller (null when there are none). */
ZOL_API t_zol_err remote_object_attr_getvalueof_flags(t_remoteobject *x, t_symbol *attrname,
                                                      int32_t *ac, t_atom **av, int32_t flags,
                                                      t_atom_long content_length,
                                                      const char *content) ZOL_NOEXCEPT;
ZOL_API t_zol_err remote_object_attr_getvalueof(t_remoteobject *x, t_symbol *attrname,
                                                int32_t *ac, t_atom **av,
                                                t_atom_long content_length,
                                                const char *content) ZOL_NOEXCEPT;

/* Where the peer process that hosts this runtime listens, or null. Starts the server first
   when the command line asked for it ("/szs" and its argument) and none runs yet. Main
   thread. */
ZOL_API t_symbol *zolserver_getremoteurl(void) ZOL_NOEXCEPT;
/* The content of the request running right now: 0 with its length and bytes (0 and null when
   it has none); -1 outside a request or with a null out-pointer. The bytes belong to the
   request. Main thread. */
ZOL_API t_zol_err zolserver_getcontent(t_atom_long *length, char **content) ZOL_NOEXCEPT;

/* 1 when the local-socket connection is open, else 0 (0 for null). */
ZOL_API int32_t namedpipeconnection_isconnected(t_object *connection) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
