// SPDX-License-Identifier: GPL-3.0-or-later
/* The web box ("jweb"): a rectangle of a patcher showing a web page, one web view component
   per patcher view (ui/widgets/MyWebComponent.h). So far its least form: the address to show,
   whether it sizes itself to its view and shows scroll bars, the margins it keeps to the
   view's right and bottom edges, and the edit and search messages the view does not offer yet.
   Main thread. */
#pragma once

#include "platform/internal_api.h"

/* Registers "jweb" in the box namespace; once. */
ZOL_INTERNAL void jweb_initclass(void) noexcept;
