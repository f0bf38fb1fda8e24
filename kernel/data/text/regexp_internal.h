// SPDX-License-Identifier: GPL-3.0-or-later
/* The regular-expression class "zolpcre" of "nobox". Made with object_new (pattern text or
   null, template text or null); messages, code only: "set" (pattern text), "set_substitution_
   string" (text), "execute" (text, t_atomarray **matches, t_string **result or null) answering
   0, -1 for no match, or PCRE's negative error code (a pattern that runs past the match limit
   answers PCRE_ERROR_MATCHLIMIT or PCRE_ERROR_RECURSIONLIMIT). */
#pragma once

void zolpcre_initclass(void) noexcept;
