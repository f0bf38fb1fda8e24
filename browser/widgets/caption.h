// SPDX-License-Identifier: GPL-3.0-or-later
/* The caption class, "caption" of "nobox": a short text shown in a small window beside a
   rectangle of a patcher view, such as the hint over a rectangle bar's rectangle. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

class ToolbarCaptionComponent;

/* Registers "caption" in "nobox"; once. */
ZOL_INTERNAL void caption_initclass(void) noexcept;

/* The caption window a caption object holds now, null between "hide" and the next "show"
   (and once the pointer left the rectangle). */
ZOL_INTERNAL ToolbarCaptionComponent *caption_getcomponent(t_object *caption) noexcept;
