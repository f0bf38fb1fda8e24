// SPDX-License-Identifier: GPL-3.0-or-later
/* The web box ("jweb"): a rectangle of a patcher showing a web page, one web view component
   per patcher view (ui/widgets/MyWebComponent.h), each driven through a web engine adapter
   (hosting/web/webengine.h). It loads addresses and files, keeps a history and a back/forward
   stack, turns "zol:" and "zolmessage:" links into messages, and reports the page's address,
   title and failures out of its outlet. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* Registers "jweb" in the box namespace; once. */
ZOL_INTERNAL void jweb_initclass(void) noexcept;

class WebEngine;
/* Adds a browser to the box's views (not owned; the box tells it its events until removed),
   as the box does itself for each patcher view. Ignored for an object that is not a web
   box. */
ZOL_INTERNAL void jweb_addengine(t_object *box, WebEngine *engine) noexcept;
ZOL_INTERNAL void jweb_removeengine(t_object *box, WebEngine *engine) noexcept;
