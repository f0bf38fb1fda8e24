// SPDX-License-Identifier: GPL-3.0-or-later
/* The search tab of a patcher window's sidebar: a hidden, locked patcher whose web box shows
   "q58search.client.html" and whose "searchhandler" box takes the page's commands, and one
   process-wide search server, a hidden patcher running "node.script q58search.server.js",
   whose reported "port" every tab's page is told. The web box stays hidden until the page
   reports "onloadend". Main thread, but for "onloadend", which is moved to it. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* A new tab ("sidebarsearch" of "nobox", registered on first use); null when it cannot be
   made. Without the web class (or the handler) the tab stops at that step and stays. */
ZOL_INTERNAL t_object *sidebarsearch_new(void) noexcept;
/* The tab's patcher view, hidden patcher, web box object and handler object; null when it
   has none. */
ZOL_INTERNAL t_object *sidebarsearch_view(t_object *tab) noexcept;
ZOL_INTERNAL t_object *sidebarsearch_patcher(t_object *tab) noexcept;
ZOL_INTERNAL t_object *sidebarsearch_webbox(t_object *tab) noexcept;
ZOL_INTERNAL t_object *sidebarsearch_handler(t_object *tab) noexcept;

/* The server, made on first use and freed at quit; its script box's object, null when the
   script class is missing (the server's patcher then holds the script's box alone); its
   hidden patcher. */
ZOL_INTERNAL t_object *sidebarsearchserver_get(void) noexcept;
ZOL_INTERNAL t_object *sidebarsearchserver_script(t_object *server) noexcept;
ZOL_INTERNAL t_object *sidebarsearchserver_patcher(t_object *server) noexcept;
/* Starts the script unless it reports "running". */
ZOL_INTERNAL void sidebarsearchserver_start(t_object *server) noexcept;
/* Frees the server, if made. */
ZOL_INTERNAL void sidebarsearchserver_free(void) noexcept;
