// SPDX-License-Identifier: GPL-3.0-or-later
/* The interface colour editor "coloreditor": one object, registered as "__coloreditor__" among
   "nobox", whose attributes are the theme colours (with "NAME_off" for the second colour of a
   colour that has one) and the default style's colours, for the attribute inspector to show
   as colour rows. Its colours are saved as ".zolcolors" files into the "customized-interfaces"
   folder of the preferences and loaded back from there or from the "interfaces" folder; file
   names come from people and messages, so only a bare file name is taken. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* Builds the class and its attributes from the colours there are now (a second call does
   nothing). */
ZOL_INTERNAL void coloreditor_initclass(void) noexcept;
/* The one editor, made on first use (null without a class). */
ZOL_INTERNAL t_object *coloreditor_get(void) noexcept;
/* The interfaces folder and the customized-interfaces folder (made when missing); each found
   once. 0 when there is none. */
ZOL_INTERNAL int16_t coloreditor_interfacesfolder(void) noexcept;
ZOL_INTERNAL int16_t coloreditor_customizedfolder(void) noexcept;
/* 1 when name is a bare file name: not empty, no "/" or "\", not "." or "..", no "..". */
ZOL_INTERNAL int32_t coloreditor_isbarename(const char *name) noexcept;
/* The default style's colour for key as four numbers (missing green, blue 0, alpha 1): 1, or 0
   when the style holds no value for it. */
ZOL_INTERNAL int32_t coloreditor_stylecolour(t_symbol *key, double *rgba) noexcept;
/* Forgets both folders found, or takes the two given as found (tests point them at temporary
   trees). */
ZOL_INTERNAL void coloreditor_forgetfolders(void) noexcept;
ZOL_INTERNAL void coloreditor_setfolders(int16_t interfaces, int16_t customized) noexcept;
