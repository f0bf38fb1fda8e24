// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel's recent and favourite font lists: dictionaries of family names (each with
   the empty symbol), oldest first, read when the panel is made and written at quit. */
#include <initializer_list>

#include "graphics/fonts/fontpanel_state.h"
#include "zol_jfont.h"
#include "zol_prefs.h"

namespace {

// Keeps two dictionaries of family names on the shared panel: loads them, grows them as fonts are
// used, hands them to menus and writes them back. Insertion order in the recent list stands for
// age, so key_at with 0 finds the oldest entry and with -1 the newest. The panel's targets_changed
// flag decides whether a newly used font joins the recent list or replaces its newest entry.
// Saving goes through fontpanel_ifmade, so it does not create a panel just to write its lists.
const char *const recent_file = "recentfonts.zolfonts";
const char *const favorite_file = "favoritefonts.zolfonts";

t_dictionary *read_list(const char *name, int16_t path, bool have_folder)
{
    t_dictionary *d = nullptr;
    // A read that reports an error may still have left a dictionary in d; it is freed here so that
    // the caller gets an empty list instead of a partial one.
    if (have_folder && dictionary_read(name, path, &d) != 0 && d) {
        object_free(d);
        d = nullptr;
    }
    return d ? d : dictionary_new();
}

// The key at index of the list in insertion order (negative from the end), or null.
t_symbol *key_at(t_dictionary *d, int32_t index)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (!d || dictionary_getkeys_ordered(d, &count, &keys) != 0) return nullptr;
    // With three keys, -1 becomes 2, the last one, while -4 becomes -1 and the range test below
    // turns it into null.
    if (index < 0) index += count;
    t_symbol *key = index >= 0 && index < count ? keys[index] : nullptr;
    // The symbol is taken out of the array before the array is released.
    dictionary_freekeys(d, count, keys);
    return key;
}

bool folder(int16_t *path)
{
    // The path is meaningful only when this returns true, so callers pass the result along with
    // it.
    return preferences_path("", 1, path) == 0;
}

}  // namespace

void fontpanel_lists_read(t_fontpanel *x) noexcept
{
    int16_t path = 0;
    const bool have = folder(&path);
    x->recent = read_list(recent_file, path, have);
    x->favorite = read_list(favorite_file, path, have);
}

void fontpanel_lists_free(t_fontpanel *x) noexcept
{
    // The loop walks the addresses of the fields, so each can be nulled after its dictionary is
    // freed and a second call finds nothing to free.
    for (t_dictionary **d : {&x->recent, &x->favorite, &x->installed}) {
        if (*d) object_free(*d);
        *d = nullptr;
    }
}

void fontpanel_addrecentfont(t_symbol *family) noexcept
{
    t_fontpanel *x = fontpanel_get();
    if (!x || !x->recent || !family || !*family->s_name) return;
    if (dictionary_hasentry(x->recent, family)) return;
    // The same targets again: trying one font after another keeps only the last.
    if (!x->targets_changed)
        if (t_symbol *newest = key_at(x->recent, -1)) dictionary_deleteentry(x->recent, newest);
    dictionary_appendsym(x->recent, family, gensym(""));
    // Example: the list holds A and B and the flag is 1. Adding C gives A, B, C and clears the
    // flag; adding D on the same targets then removes C and gives A, B, D.
    x->targets_changed = 0;
    // A loop, since a list read from disk may be over the limit by more than the one entry just
    // added.
    while (dictionary_getentrycount(x->recent) > FONTPANEL_RECENT_MAX) {
        t_symbol *oldest = key_at(x->recent, 0);
        // Without a key to delete the count could not fall, and the loop would not end.
        if (!oldest) break;
        dictionary_deleteentry(x->recent, oldest);
    }
}

void fontpanel_addfavoritefont(t_symbol *family) noexcept
{
    t_fontpanel *x = fontpanel_get();
    if (!x || !x->favorite || !family || !*family->s_name) return;
    if (dictionary_hasentry(x->favorite, family)) return;
    dictionary_appendsym(x->favorite, family, gensym(""));
}

t_dictionary *fontpanel_getrecentfonts(t_atom_long flag) noexcept
{
    t_fontpanel *x = fontpanel_get();
    if (!x) return nullptr;
    if (flag == 0) return x->recent;
    // The filtered copy belongs to the panel and is replaced here, so a pointer from an earlier
    // call with a nonzero flag is no longer valid. Callers must not free it.
    if (x->installed) object_free(x->installed);
    x->installed = dictionary_clone(x->recent);
    if (!x->installed) return nullptr;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    // The keys are gathered before anything is deleted, so removing entries does not disturb the
    // walk.
    if (dictionary_getkeys_ordered(x->installed, &count, &keys) == 0) {
        for (int32_t i = 0; i < count; ++i)
            if (!jfont_isinstalled(keys[i]->s_name)) dictionary_deleteentry(x->installed, keys[i]);
        dictionary_freekeys(x->installed, count, keys);
    }
    return x->installed;
}

t_dictionary *fontpanel_getfavoritefonts(void) noexcept
{
    t_fontpanel *x = fontpanel_get();
    return x ? x->favorite : nullptr;
}

int32_t fontpanel_savefontlists(void) noexcept
{
    t_fontpanel *x = fontpanel_ifmade();
    int16_t path = 0;
    if (!x || !folder(&path)) return 0;
    // Each list is written on its own: a failure with the recent list does not stop the favourites
    // from being written, but the result is 1 only if both succeed.
    const bool recent = x->recent && dictionary_write(x->recent, recent_file, path) == 0;
    const bool favorite = x->favorite && dictionary_write(x->favorite, favorite_file, path) == 0;
    return recent && favorite ? 1 : 0;
}

t_symbol *fontpanel_recentfont(int32_t index) noexcept
{
    t_fontpanel *x = fontpanel_get();
    // Index 0 becomes -1, the newest, and index 2 becomes -3. A negative index is refused first,
    // as -1 would turn into 0 and return the oldest font.
    return x && index >= 0 ? key_at(x->recent, -1 - index) : nullptr;
}

void fontpanel_clearrecent(void) noexcept
{
    t_fontpanel *x = fontpanel_get();
    if (!x || !x->recent) return;
    dictionary_clear(x->recent);
    x->targets_changed = 0;
}
