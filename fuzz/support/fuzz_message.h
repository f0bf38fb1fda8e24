// SPDX-License-Identifier: GPL-3.0-or-later
/* For targets that drive an object by its messages: one line of text sent as a message. */
#pragma once

#include <string_view>

#include "zol_object.h"

/* Sends line ("selector arguments...", at most 64 atoms) to x with object_method_typed, when it
   starts with a symbol that allowed accepts; anything else is dropped. */
void fuzz_send_line(t_object *x, std::string_view line, bool (*allowed)(t_symbol *selector));
