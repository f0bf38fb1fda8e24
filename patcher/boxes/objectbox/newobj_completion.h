// SPDX-License-Identifier: GPL-3.0-or-later
/* The records an object box fills for the completion popup of its text field when asked
   "getargumentinfo" and "getattributeinfo": one per argument or attribute, in one block from
   the block allocator that the asker frees. Texts point into symbols and live for the process.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

// One argument of a class; the fields after optional are the client's own.
struct ZOL_INTERNAL ArgumentInfo {
    t_symbol *name;
    void *reserved1;
    const char *type;         // may be null
    void *reserved2;
    const char *description;  // may be null
    int32_t optional;         // non-zero: may be left out
};

// One attribute of a class.
struct ZOL_INTERNAL AttributeInfo {
    t_symbol *name;
    const char *type;         // such as "long"; may be null
    const char *description;  // may be null
    const char *label;        // may be null; "TEXT_HERE" counts as none
    char visible;             // written by the popup's filter
    int32_t count;            // values the attribute takes
    const char *qualifier;    // may be null
};
