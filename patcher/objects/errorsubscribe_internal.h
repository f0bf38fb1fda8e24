// SPDX-License-Identifier: GPL-3.0-or-later
/* Delivery of console errors to the objects that subscribed to them. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Sends every subscriber "error" with the text's atoms, preceded by "<source class>:" when
   there is a live source. An error posted by a subscriber while it hears one is not delivered
   again on that thread, so a subscriber that reports errors cannot loop for ever. Any thread. */
ZOL_INTERNAL void error_dispatch(t_object *source, const char *text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
