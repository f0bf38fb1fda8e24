// SPDX-License-Identifier: GPL-3.0-or-later
/* Held texts of dictionaries (see dictionary_heldtext.h). */
#include "kernel/data/dictionary_heldtext.h"

#include <atomic>
#include <cstring>

#include "kernel/data/string_internal.h"
#include "kernel/object/object_heap.h"

t_object *heldtext_new(const char *text, size_t length) noexcept
{
    auto *block = static_cast<char *>(smallblock_alloc(length + 1));
    if (!block) return nullptr;
    if (length) std::memcpy(block, text, length);
    block[length] = '\0';
    return reinterpret_cast<t_object *>(reinterpret_cast<uintptr_t>(block) | 1u);
}

bool heldtext_own(t_atom *value) noexcept
{
    std::atomic_ref<t_object *> word(value->a_w.w_obj);
    t_object *held = word.load(std::memory_order_acquire);
    if (value->a_type != atomtype_obj || !heldtext_islent(held)) return true;
    const char *text = heldtext_text(held);
    t_object *own = heldtext_new(text, std::strlen(text));
    if (!own) return false;
    // Another reader may have swapped it first: either way the word holds its own block now.
    if (!word.compare_exchange_strong(held, own, std::memory_order_acq_rel)) heldtext_free(own);
    return true;
}

void heldtext_free(t_object *word) noexcept
{
    if (heldtext_islent(word)) return;
    smallblock_free(const_cast<char *>(heldtext_text(word)));
}

void heldtext_settle(t_atom *value) noexcept
{
    std::atomic_ref<t_object *> word(value->a_w.w_obj);
    t_object *held = word.load(std::memory_order_acquire);
    // Tried again while the word holds a held text: a lent one may have been given a block of
    // its own meanwhile (heldtext_own), which is then still to settle.
    while (value->a_type == atomtype_obj && (reinterpret_cast<uintptr_t>(held) & 1u)) {
        char *block = const_cast<char *>(heldtext_text(held));
        const bool lent = heldtext_islent(held);
        // Nobody has seen a lent text's address (handing it out owns it first): a copy will do.
        t_string *made = lent ? string_newlength(block, std::strlen(block))
                              : string_adopt(block, std::strlen(block) + 1);
        if (!made) {
            // No memory for an object: the entry keeps its text as a symbol, as converting
            // gets do.
            t_symbol *name = gensym(block);
            if (word.compare_exchange_strong(held, nullptr, std::memory_order_acq_rel)) {
                value->a_type = atomtype_sym;
                value->a_w.w_sym = name;
                heldtext_free(held);
                return;
            }
            continue;
        }
        auto *object = reinterpret_cast<t_object *>(made);
        if (word.compare_exchange_strong(held, object, std::memory_order_acq_rel)) return;
        // Another thread changed it first: an adopted block is still its held text's.
        if (!lent) string_disown(made);
        object_free(made);
    }
}
