// SPDX-License-Identifier: GPL-3.0-or-later
/* The links a web page may follow that never load: "zol:" links, a message to the application
   object through its allow-list, and "zolmessage:" links, a message out of the web box. Their
   text after the scheme is a message written as a path: pieces between slashes, each a URL
   component that reads as a number or a symbol. Any thread (it touches no object). */
#pragma once

#include <cstddef>

#include "platform/internal_api.h"
#include "zol_atom.h"

ZOL_EXTERN_C_BEGIN

/* What a page address asks for. */
enum {
    WEB_LINK_PAGE = 0,          /* an ordinary page: it loads */
    WEB_LINK_SEARCH = 1,        /* a "zol:" link naming "db.refwindowsearch" */
    WEB_LINK_APPLICATION = 2,   /* another "zol:" link */
    WEB_LINK_OUTLET = 3,        /* a "zolmessage:" link */
};

/* The kind of link url is (WEB_LINK_PAGE for null). */
ZOL_INTERNAL int32_t weblink_kind(const char *url) ZOL_NOEXCEPT;
/* The message text (what follows the scheme) as atoms: pieces split at every '/' that is not
   the first character nor escaped by '\', each decoded ('+' a blank, %XX the byte) and read as
   an empty symbol, a long, a float or a symbol. At most 1024 pieces of at most 1023 bytes are
   used. *av is null when there are none; the caller frees it with sysmem_freeptr. 0, or -4
   without memory (then *ac is 0 and *av null). */
ZOL_INTERNAL t_zol_err weblink_atoms(const char *text, int32_t *ac, t_atom **av) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* The most pieces and the most bytes of one piece a link message uses. */
constexpr int32_t weblink_most_pieces = 1024;
constexpr size_t weblink_most_piece_bytes = 1023;
