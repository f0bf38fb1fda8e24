// SPDX-License-Identifier: GPL-3.0-or-later
/* The unified browser: making a "unibrowser" ("nobox") with a URL or route symbol and a page
   name ("docs", the default, "file" or "pman"; a third atom, the new-window flag, is taken and
   not needed) opens that page's one window on its home URL followed by the route, replacing
   the page's window open before. A browser owns itself, as a window would. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_INTERNAL void unibrowser_initclass(void) noexcept;
/* The browser opened last while it is open, or null. */
ZOL_INTERNAL t_object *unibrowser_open(void) noexcept;
/* The open browser of a page name, or null. */
ZOL_INTERNAL t_object *unibrowser_page_instance(t_symbol *page) noexcept;
/* The URL it shows; null for a null browser. */
ZOL_INTERNAL t_symbol *unibrowser_location(t_object *browser) noexcept;
/* Its window's patcher and its web box's object; null when it has none. */
ZOL_INTERNAL t_object *unibrowser_patcher(t_object *browser) noexcept;
ZOL_INTERNAL t_object *unibrowser_webbox(t_object *browser) noexcept;
/* Goes to the page's home URL H: a "read" of H to the web box, or, when the URL shown began
   with H and the page's symbol is bound, "goto_url" with {"url": the rest after H} to the
   bound page object. */
ZOL_INTERNAL void unibrowser_gohome(t_object *browser) noexcept;
/* The style of a page ("unistyle": attributes "page", "rect", the page's rectangle as last
   kept, and "defaultrect", 100 100 800 600); the "docs" style for another name. Null before
   the class is set up. */
ZOL_INTERNAL t_object *unibrowser_style(t_symbol *page) noexcept;
/* Closes every open browser. */
ZOL_INTERNAL void unibrowser_close(void) noexcept;
