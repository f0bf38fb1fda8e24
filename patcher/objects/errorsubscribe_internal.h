// SPDX-License-Identifier: GPL-3.0-or-later
/* Delivery of console errors to the objects that subscribed to them. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Sends every live subscriber "error" with the text's atoms (at most 255 after the name, 256
   without), preceded by "<source's console name>:" when there is a live source. An error posted
   by a subscriber while it hears one is delivered from inside that delivery, up to 8 deep on
   one thread; deeper ones reach the console only. Any thread. */
ZOL_INTERNAL void error_dispatch(t_object *source, const char *text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
