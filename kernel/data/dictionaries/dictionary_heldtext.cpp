// SPDX-License-Identifier: GPL-3.0-or-later
/* Held texts of dictionaries (see dictionary_heldtext.h). */
#include "kernel/data/dictionaries/dictionary_heldtext.h"

#include <atomic>
#include <cstring>
#include <thread>

#include "kernel/data/atoms/atomarray_internal.h"
#include "kernel/data/text/string_internal.h"
#include "kernel/object/objects/object_heap.h"

t_object *heldtext_new(const char *text, size_t length) noexcept
{
    auto *block = static_cast<char *>(smallblock_alloc(length + 1));
    if (!block) return nullptr;
    if (length) std::memcpy(block, text, length);
    block[length] = '\0';
    return reinterpret_cast<t_object *>(reinterpret_cast<uintptr_t>(block) | 1u);
}

namespace {

/* A held list's atom as it reads while a converting get on another thread may be turning its
   text into a symbol (heldtext_claimed): read again until type and word belong together.
   Numbers never change. */
t_atom settled_copy(const t_atom &source)
{
    std::atomic_ref<int16_t> type(const_cast<int16_t &>(source.a_type));
    std::atomic_ref<t_object *> word(const_cast<t_object *&>(source.a_w.w_obj));
    for (;;) {
        const int16_t before = type.load(std::memory_order_acquire);
        if (before != atomtype_obj && before != atomtype_sym) return source;
        t_object *w = word.load(std::memory_order_acquire);
        if (w != heldtext_claimed() && type.load(std::memory_order_acquire) == before) {
            t_atom out{};
            out.a_type = before;
            out.a_w.w_obj = w;
            return out;
        }
        std::this_thread::yield();
    }
}

/* Copies of the list's atoms, texts still held where they lie (lent by the same holder). */
void copy_atoms(const t_atom *atoms, int32_t count, t_atom *copies)
{
    for (int32_t i = 0; i < count; ++i) copies[i] = settled_copy(atoms[i]);
}

/* The list's atoms as a new array whose texts are lent by its own block. */
t_atomarray *lending_array(const t_atom *atoms, int32_t count, size_t texts)
{
    void *room = nullptr;
    t_atomarray *array = atomarray_new_lending(count, texts, &room);
    if (!array) return nullptr;
    t_atom copies[heldlist_max_count] = {};
    copy_atoms(atoms, count, copies);
    auto *place = static_cast<char *>(room);
    for (int32_t i = 0; i < count; ++i) {
        if (!heldtext_is(copies[i])) continue;
        const char *text = heldtext_text(copies[i].a_w.w_obj);
        const size_t length = std::strlen(text);
        copies[i].a_w.w_obj = heldtext_lend(place, text, length);
        place += heldtext_lentsize(length);
    }
    atomarray_setatoms(array, count, copies);
    atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
    atomarray_holdtexts(array);
    return array;
}

/* The same with each text in a block of its own, for when the lending one can't be had. */
t_atomarray *owning_array(const t_atom *atoms, int32_t count)
{
    t_atom copies[heldlist_max_count] = {};
    copy_atoms(atoms, count, copies);
    bool held[heldlist_max_count] = {};
    bool texts = false;
    bool short_of_memory = false;
    for (int32_t i = 0; i < count; ++i) {
        if (!heldtext_is(copies[i])) continue;
        const char *text = heldtext_text(copies[i].a_w.w_obj);
        copies[i].a_w.w_obj = short_of_memory ? nullptr : heldtext_new(text, std::strlen(text));
        short_of_memory = short_of_memory || !copies[i].a_w.w_obj;
        held[i] = true;
        texts = true;
    }
    t_atomarray *array = short_of_memory ? nullptr : atomarray_new(count, copies);
    if (array && atomarray_getsize(array) == count) {
        atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
        if (texts) atomarray_holdtexts(array);
        return array;
    }
    if (array) object_free(array);  // it owns nothing yet
    for (int32_t i = 0; i < count; ++i) {
        if (held[i] && copies[i].a_w.w_obj) heldtext_free(copies[i].a_w.w_obj);
    }
    return nullptr;
}

/* Puts the list's array in its place; false when out of memory (the atom unchanged). */
bool settle_list(std::atomic_ref<t_object *> &word, t_object *held)
{
    t_atomarray *array = heldlist_array(held);
    if (!array) return false;
    auto *object = reinterpret_cast<t_object *>(array);
    // Another reader may have put its array there first: that one stays.
    if (!word.compare_exchange_strong(held, object, std::memory_order_acq_rel)) {
        object_free(array);
    }
    return true;
}

}  // namespace

t_atomarray *heldlist_array(t_object *word) noexcept
{
    int32_t count = 0;
    const t_atom *atoms = heldlist_atoms(word, &count);
    if (count < 0 || count > static_cast<int32_t>(heldlist_max_count)) return nullptr;
    const size_t texts = heldlist_texts(word);
    if (count > 0 && texts > 0) {
        if (t_atomarray *array = lending_array(atoms, count, texts)) {
            return array;
        }
    }
    return owning_array(atoms, count);
}

bool heldtext_own(t_atom *value) noexcept
{
    std::atomic_ref<t_object *> word(value->a_w.w_obj);
    t_object *held = word.load(std::memory_order_acquire);
    if (value->a_type != atomtype_obj || !heldtext_islent(held)) return true;
    if (heldlist_is(held)) return settle_list(word, held);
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

void heldtext_publish(t_atom *value, t_symbol *s) noexcept
{
    std::atomic_ref<int16_t>(value->a_type).store(atomtype_sym, std::memory_order_relaxed);
    std::atomic_ref<t_object *>(value->a_w.w_obj)
        .store(reinterpret_cast<t_object *>(s), std::memory_order_release);
}

void heldtext_await(t_atom *value) noexcept
{
    std::atomic_ref<t_object *> word(value->a_w.w_obj);
    while (word.load(std::memory_order_acquire) == heldtext_claimed()) std::this_thread::yield();
}

void heldtext_settle(t_atom *value) noexcept
{
    std::atomic_ref<t_object *> word(value->a_w.w_obj);
    t_object *held = word.load(std::memory_order_acquire);
    // No memory for the array: the list stays held, which no liveness check takes for an object.
    if (value->a_type == atomtype_obj && heldlist_is(held)) {
        settle_list(word, held);
        return;
    }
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
            if (word.compare_exchange_strong(held, heldtext_claimed(), std::memory_order_acq_rel)) {
                heldtext_publish(value, name);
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
    if (held == heldtext_claimed()) heldtext_await(value);  // a converting get has it
}
