// SPDX-License-Identifier: GPL-3.0-or-later
/* The box "markup": tagged text shown as formatted, scrollable text with links in each patcher
   view, re-rendered whole through a "layout" object whenever the text or a painted attribute
   changes. A clicked link goes to the listener, out of the outlet, to a bound receiver or is
   evaluated as message text; links to the application object "zol" reach only the harmless
   actions of the link allow-list. The text may change from any thread; rendering happens on the
   main thread (a queue element takes it there). */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

class MarkupComponent;

/* Registers "markup" among the box classes (and the "layout" class); once. */
ZOL_INTERNAL void markup_initclass(void) noexcept;
/* The component of the newest view of a markup box, else null. */
ZOL_INTERNAL MarkupComponent *markup_component(t_object *box) noexcept;
/* A new block (sysmem_freeptr) holding text with "&", "<" and ">" written as character
   references; null when memory is short. */
ZOL_INTERNAL char *markup_escapetext(const char *text) noexcept;
