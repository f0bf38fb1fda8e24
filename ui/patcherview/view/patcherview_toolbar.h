// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's toolbar messages, in three files: which commands its toolbars show
   (patcherview_toolbar.cpp), what it paints over item icons (patcherview_overlays.cpp) and
   where toolbar items are (patcherview_toolbarbounds.cpp). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* Adds "paintovericon". */
ZOL_INTERNAL void patcherview_addovericonmessages(t_class *c) ZOL_NOEXCEPT;
/* Adds the four toolbar item bounds questions. */
ZOL_INTERNAL void patcherview_addtoolbarboundsmessages(t_class *c) ZOL_NOEXCEPT;
