// SPDX-License-Identifier: GPL-3.0-or-later
/* The image class "sketch_image" of the nobox classes: an image from a file or blank, whose
   surface code asks for with "get_image_surface". Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers "sketch_image" in "nobox"; a second call does nothing. */
ZOL_INTERNAL void sketch_image_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
