// SPDX-License-Identifier: GPL-3.0-or-later
/* Between a served request and its handlers: the handlers answer on the request's connection
   and are added to the request class by the handlers' own file. */
#pragma once

#include "hosting/remote/zolserver_internal.h"

ZOL_EXTERN_C_BEGIN

/* The connection a request came on (owned by the request). */
ZOL_INTERNAL t_object *zolservercontext_connection(t_object *context) ZOL_NOEXCEPT;
/* Adds the six request handlers to the "zolservercontext" class. */
ZOL_INTERNAL void zolservercontext_addrequests(t_class *c) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
