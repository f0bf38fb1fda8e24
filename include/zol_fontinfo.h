// SPDX-License-Identifier: GPL-3.0-or-later
/* Font numbers and the font map. Older documents name fonts by number: a fixed table (filled
   at start-up, grown by the application's "fontinfo" message) turns numbers into names and
   back. The font map replaces a font name stored in a document by another when the document
   is read ("fontmap" and "genericfontmap" messages). Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The number of the font name, matched without regard to ASCII case; -1 when the table has no
   such name or is not built yet. */
ZOL_API int16_t fontinfo_getnumber(t_symbol *name) ZOL_NOEXCEPT;
/* The font name of number; "Arial" when the table lacks it or is not built yet. */
ZOL_API t_symbol *fontinfo_getname(int16_t number) ZOL_NOEXCEPT;
/* The size as a double. */
ZOL_API double fontinfo_getsize(int16_t size) ZOL_NOEXCEPT;
/* The replacement of name with *found 1 when the font map has name, else name with *found 0.
   found may be null. */
ZOL_API t_symbol *fontmap_getmapping(t_symbol *name, int32_t *found) ZOL_NOEXCEPT;
/* The interface's default font name. */
ZOL_API t_symbol *fontname_default(void) ZOL_NOEXCEPT;
/* The interface font for the style: "Lato Regular", "Lato Heavy" (bold), "Lato Italic",
   "Lato Heavy Italic". */
ZOL_API t_symbol *fontname_forstyle(int32_t bold, int32_t italic) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
