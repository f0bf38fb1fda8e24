// SPDX-License-Identifier: GPL-3.0-or-later
/* The application receiver's font messages, which the drawing layer answers. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The handler of "fontinfo", "fontmap", "genericfontmap", "savefontmap" or
   "genericsavefontmap"; null for any other name. */
ZOL_INTERNAL method receiver_font_handler(const char *name) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
