// SPDX-License-Identifier: GPL-3.0-or-later
/* The explanatory texts ("jargon") the receiver keeps for the clue window: "definejargon"
   stores a text under a key, "jargon" shows it, "killjargon" forgets them all. Main thread. */
#include "app/shell/receiver/receiver_handlers_internal.h"

#include "kernel/object/classes/method_cast.h"
#include "zol_dictionary.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_windows.h"

namespace {

// Passed to jclue_settext both when a text is shown and when the clue is emptied, so the two calls
// address the same thing.
constexpr int32_t clue_explanation = -1;
constexpr int32_t text_never_quoted = 2;
constexpr int32_t default_precision = -1;

t_dictionary *jargon = nullptr;  // key -> text; from the first definejargon to killjargon

void receiver_jargon(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return;
    t_symbol *key = atom_getsym(&av[0]);
    // The word "clear" is reserved: it empties the clue window here, and definejargon refuses it
    // as a key, so no stored text can be hidden behind it.
    if (key == gensym("clear")) {
        jclue_settext(clue_explanation, "", "");
        return;
    }
    if (!jargon || !dictionary_entryisstring(jargon, key)) return;
    const char *text = nullptr;
    if (dictionary_getstring(jargon, key, &text) != ZOL_ERR_NONE || !text) return;
    jclue_settext(clue_explanation, key->s_name, text);
}

void receiver_definejargon(t_object *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac < 2 || !av) return;
    t_symbol *key = atom_getsym(&av[0]);
    if (key == gensym("clear")) return;
    t_atom_long size = 0;
    char *text = nullptr;
    // Everything after the key becomes one text, so "definejargon foo two words" stores both words
    // under foo. The text comes back through the null pointer above and is this function's to
    // free.
    if (atom_gettext_precision(ac - 1, av + 1, &size, &text, text_never_quoted,
                               default_precision) != ZOL_ERR_NONE ||
        !text)
        return;
    if (!jargon) jargon = dictionary_new();
    if (!jargon) object_error(x, "could not initialize jargon dictionary");
    else dictionary_appendstring(jargon, key, text);
    // Reached with or without a dictionary, so the text is released on the error path too.
    sysmem_freeptr(text);
}

void receiver_killjargon(t_object *) noexcept
{
    if (!jargon) return;
    object_free(jargon);
    // The null lets the next definejargon start a new dictionary and makes a second killjargon
    // return early.
    jargon = nullptr;
}

const receiver_handler jargon_handlers[] = {
    {"jargon", as_method(receiver_jargon)},
    {"definejargon", as_method(receiver_definejargon)},
    {"killjargon", as_method(receiver_killjargon)},
};

}  // namespace

method receiver_jargon_handler(const char *name) noexcept
{
    return receiver_handler_find(jargon_handlers, name);
}
