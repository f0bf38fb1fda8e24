// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher symbol table. Filled once on the main thread during start-up, before any patcher
   exists and before the first class set-up; the accessors read it without a lock ever after. */
#include "patcher/document/attributes/jpatcher_syms_internal.h"

t_symbol *jpatcher_syms[JSYM_COUNT] = {};

namespace {

#define JPATCHER_SYMBOL_TEXT(slot, text) text,
const char *const texts[JSYM_COUNT] = {JPATCHER_SYMBOLS(JPATCHER_SYMBOL_TEXT)};
#undef JPATCHER_SYMBOL_TEXT

}  // namespace

const char *jpatcher_syms_text(t_jpatcher_symbol slot) noexcept
{
    return slot >= 0 && slot < JSYM_COUNT ? texts[slot] : nullptr;
}

// Filled once: a second call (the patcher class's own set-up calls it too) writes nothing, so
// no reader ever sees a slot being written after start-up.
void jpatcher_syms_init(void) noexcept
{
    if (jpatcher_syms[JSYM_COUNT - 1]) return;
    for (int i = 0; i < JSYM_COUNT; ++i) jpatcher_syms[i] = gensym(texts[i]);
}

void jpatcher_syms_clear(void) noexcept
{
    for (t_symbol *&slot : jpatcher_syms) slot = nullptr;
}
