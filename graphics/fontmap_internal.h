// SPDX-License-Identifier: GPL-3.0-or-later
/* The font tables: the font families installed on this machine, the font numbers older
   documents name fonts by, and the substitutions of font names. Documents keep the font names
   they were saved with; a name with no installed family is drawn in a substitute. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Makes the empty substitution and number tables; the installed families are listed on the
   first lookup. A second call does nothing. */
ZOL_INTERNAL void fontmap_init(void) ZOL_NOEXCEPT;
/* Number of installed families, and whether name is one (exact, case-sensitive). */
ZOL_INTERNAL int32_t fontmap_familycount(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t fontmap_isinstalled(t_symbol *name) ZOL_NOEXCEPT;
/* Records a substitution of from by to; a later one for the same name replaces it. */
ZOL_INTERNAL void fontmap_set(t_symbol *from, t_symbol *to) ZOL_NOEXCEPT;
/* The family to draw name in: its substitution when one is set, else the name itself when it
   is installed, else the default family ("Lato Regular" when installed, else the toolkit's
   default sans-serif family). */
ZOL_INTERNAL t_symbol *fontmap_substitute(t_symbol *name) ZOL_NOEXCEPT;
/* Records font number n as name (older documents name fonts by number); null when unknown. */
ZOL_INTERNAL void fontmap_setnumber(int32_t number, t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *fontmap_fromnumber(int32_t number) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
