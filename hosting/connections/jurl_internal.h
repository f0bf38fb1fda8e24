// SPDX-License-Identifier: GPL-3.0-or-later
/* "jurl": one HTTP request described by a dictionary, made with the toolkit's URL streams over
   curl. Without a receiver it runs on the calling thread and hands back the response text;
   with one it runs on a thread named "url" and the receiver hears the answer on the message
   thread. Only http and https addresses are opened, and a response is read up to 64 MiB.

   Messages (object_method, machine words):
     made with no arguments; registers itself in "nobox" under a unique name
     "dictionary" (t_dictionary *request, char **answer)  answer may be null; set to null first,
                  then to a sysmem_newptr copy of a non-empty synchronous response
   Keys: "url" (symbol, required), "params" (dictionary), "postdata" (string),
   "postdatamimetype" (string, "application/json"), "timeout" (ms), "receiver" (object),
   "receiver_method" (string, "response").
   The receiver gets method (t_object *jurl, const char *text, t_hashtab *headers,
   t_atom_long status): the text and the table (header names to values, symbols) are valid
   during the call only; status is the server's, 0 when no response came. */
#pragma once

#include <cstddef>

#include "platform/internal_api.h"
#include "zol_object.h"

/* The largest response read into memory; a larger one is dropped with an error. */
constexpr size_t jurl_response_limit = size_t(64) << 20;

/* Registers "jurl" in "nobox"; later calls do nothing. */
ZOL_INTERNAL void jurl_initclass(void) noexcept;
