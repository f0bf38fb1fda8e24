// SPDX-License-Identifier: GPL-3.0-or-later
/* A file's table of application receiver messages: each file that handles some of the
   receiver's selectors keeps one and answers the handler of a selector from it. */
#pragma once

#include <cstddef>
#include <string_view>

#include "zol_object.h"

/* One selector of a file's table and its handler. */
struct receiver_handler {
    std::string_view name;
    method function;
};

/* The handler of name in table, or null. */
template <size_t count>
method receiver_handler_find(const receiver_handler (&table)[count], const char *name)
{
    for (const receiver_handler &entry : table) {
        if (entry.name == name) return entry.function;
    }
    return nullptr;
}
