// SPDX-License-Identifier: GPL-3.0-or-later
/* Opening the unified browser from anywhere above the shell: a page at a route, or the package
   manager at a package. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Opens the unified browser on page (null: its default page) with tab (null, or "pman") in a
   new window when newwindow is 1; nothing when the class "unibrowser" does not exist. The
   browser is made with three atoms: the page and the tab as symbols (the empty symbol for
   null) and the flag as an integer. */
ZOL_INTERNAL void unibrowser_show(t_symbol *page, t_symbol *tab,
                                  t_atom_long newwindow) ZOL_NOEXCEPT;
/* The package manager's page of package name (null or empty: the default page), in a new
   window while Alt is held. */
ZOL_INTERNAL void unibrowser_show_package(const char *name) ZOL_NOEXCEPT;
ZOL_EXTERN_C_END
