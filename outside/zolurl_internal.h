// SPDX-License-Identifier: GPL-3.0-or-later
/* The outside class "zolurl" (namespace "box"): downloads a web address into a file on a
   thread of its own and hands the answer back on the main thread. "set_dictionary" (code
   only) takes a request dictionary ("url", "filename_out"; "http_method" "get"), a completion
   routine and a symbol given back to it; the routine is called with a response dictionary
   ("status", "body", "content_length_download") that it must not keep. Only https with the
   peer's certificate checked is fetched, plain http only from the loopback addresses; a body
   past ZOLURL_BYTES_MAX or a peer idle for ZOLURL_IDLE_SECONDS ends the transfer. Anything
   refused or failed answers status 0. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

#define ZOLURL_BYTES_MAX (1024LL * 1024 * 1024)
#define ZOLURL_IDLE_SECONDS 30L

typedef void (*t_zolurl_done)(t_dictionary *response, t_symbol *argument);

ZOL_INTERNAL void zolurl_initclass(void) noexcept;
/* Lowers the body cap of later transfers to bytes (tests); 0 or more than ZOLURL_BYTES_MAX
   restores ZOLURL_BYTES_MAX. */
ZOL_INTERNAL void zolurl_setbytesmax(long long bytes) noexcept;
/* Shortens the idle time that ends later transfers to seconds (tests); 0 or more than
   ZOLURL_IDLE_SECONDS restores ZOLURL_IDLE_SECONDS. */
ZOL_INTERNAL void zolurl_setidleseconds(long seconds) noexcept;
/* 1 when url may be fetched: https, or http to a loopback address. */
ZOL_INTERNAL int32_t zolurl_allowed(const char *url) noexcept;
