// SPDX-License-Identifier: GPL-3.0-or-later
/* The clippings menus. Every kind has its own table of items and its own changed mark; the
   file database's change notice marks all three, and opening a kind's context menu makes its
   paste menus again once. A folder's submenu keeps its name ("enumeratepath_" label, kind,
   folder id) from fill to fill, so a submenu still registered is filled again in place.
   Main thread. */
#include "ui/windows/menus/contentmenus_internal.h"

#include <cstdio>
#include <cstring>

#include "app/shell/receiver/contentfolders.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_path.h"
#include "zol_windows.h"

namespace {

// Answers the messages that list clippings: clippings_handler finds the function for a message
// name, and the list handlers pass their kind to clippings_fillmenu. That empties the kind's
// table, then enumerates each clippings folder into a submenu, with the kind's filter judging the
// files. The database notice only sets marks; clippings_menu_refresh turns a mark into an
// invalidated paste command when the matching context menu opens. The kinds array holds the state
// these steps share.
constexpr t_fourcc code_audio = ZOL_FOURCC('q', 'D', 'S', 'P');
constexpr t_fourcc code_video = ZOL_FOURCC('q', 'V', 'Y', 'X');

bool snippet(const char *name)
{
    return std::strstr(name, ".zolsnip") != nullptr;
}

// Looked up once: the filters run for every file of every fill.
t_symbol *untyped()
{
    static t_symbol *const symbol = gensym("");
    return symbol;
}

t_symbol *audio_type()
{
    static t_symbol *const symbol = gensym("qubaudio");
    return symbol;
}

t_symbol *video_type()
{
    static t_symbol *const symbol = gensym("qubvyxel");
    return symbol;
}

// Returns 0 for a file of this kind and 1 for the rest, as the other two filters do. The type code
// is ignored here: a .zolpat name is enough, while a snippet must also be untyped.
long keep_box(t_fourcc, const char *name, int16_t folder)
{
    if (std::strstr(name, ".zolpat")) return 0;
    if (snippet(name) && snippet_gettype(name, folder) == untyped()) return 0;
    return 1;
}

// A matching type code is enough, whatever the name. Otherwise the name is tested first, so
// snippet_gettype runs for snippets only: one of type qubaudio gives 0, one of type qubvyxel gives
// 1.
long keep_audio(t_fourcc type, const char *name, int16_t folder)
{
    if (type == code_audio) return 0;
    return snippet(name) && snippet_gettype(name, folder) == audio_type() ? 0 : 1;
}

long keep_video(t_fourcc type, const char *name, int16_t folder)
{
    if (type == code_video) return 0;
    return snippet(name) && snippet_gettype(name, folder) == video_type() ? 0 : 1;
}

struct Kind {
    const char *name;
    const char *contextmenu;
    const char *paste;
    t_jmenu_filefilter filter;
    t_jenum_table table;
    int32_t dirty = 0;
};

namespace clippingsmenu_local {
// The entries leave out dirty, so each mark starts at 0.
Kind kinds[] = {
    {"box", "patchercontextmenu_box", "pastefrom_box", keep_box, {}},
    {"dsp.qub", "patchercontextmenu_dsp.qub", "pastefrom_dsp.qub", keep_audio, {}},
    {"vyx.qub", "patchercontextmenu_vyx.qub", "pastefrom_vyx.qub", keep_video, {}},
};

// Compares the text, not symbol pointers; a null or unknown name gives null, which the callers
// test for.
Kind *kind_of(t_symbol *name)
{
    if (!name) return nullptr;
    for (Kind &k : kinds)
        if (std::strcmp(k.name, name->s_name) == 0) return &k;
    return nullptr;
}
}  // namespace clippingsmenu_local

}  // namespace

void clippings_fillmenu(t_symbol *kind_name, t_jmenu *menu, t_jcommand *command) noexcept
{
    Kind *kind = clippingsmenu_local::kind_of(kind_name);
    if (!kind) return;
    // Emptied before menu and command are tested, so a call without them still drops the last
    // fill's table.
    kind->table = t_jenum_table();
    if (!menu || !command) return;
    t_symbol *kind_symbol = gensym(kind->name);
    for (const clippings_folder &folder : clippings_folders()) {
        char name[ZOL_PATH_MAX + 64];
        // Label "Loops", kind "box" and folder id 7 give "enumeratepath_Loops_box_7". The kind and
        // id keep folders with equal labels, and the same folder under another kind, apart.
        std::snprintf(name, sizeof name, "enumeratepath_%s_%s_%d", folder.label.c_str(),
                      kind->name, static_cast<int>(folder.id));
        t_jmenu *sub = jmenu_lookup(gensym(name));
        const bool made = sub == nullptr;
        if (made) {
            sub = jmenu_new(gensym(name), gensym(folder.label.c_str()), 0, nullptr);
            if (!sub) continue;
            jmenu_setenabler(sub, gensym(""));
        }
        // Each folder's call gets the same table, so one table serves the whole kind.
        jmenu_enumerate_path(sub, command, folder.path,
                             JMENU_ENUM_SUBFOLDERS | JMENU_ENUM_STRIPSUFFIX | JMENU_ENUM_KEEP,
                             kind->filter, 0, &kind->table, kind_symbol);
        // Only a submenu made in this pass is added; one found by name is refilled and not added a
        // second time.
        if (made) jmenu_addsubmenu(menu, sub, command);
    }
}

// Points into the static kinds array: the pointer stays valid, but the next fill replaces the
// table's contents.
const t_jenum_table *clippings_table(t_symbol *kind_name) noexcept
{
    Kind *kind = clippingsmenu_local::kind_of(kind_name);
    return kind ? &kind->table : nullptr;
}

int32_t clippings_isdirty(t_symbol *kind_name) noexcept
{
    Kind *kind = clippingsmenu_local::kind_of(kind_name);
    return kind ? kind->dirty : 0;
}

void clippings_menu_refresh(t_jmenu *menu) noexcept
{
    if (!menu || !menu->name) return;
    for (Kind &k : clippingsmenu_local::kinds) {
        if (std::strcmp(menu->name->s_name, k.contextmenu) != 0) continue;
        if (!k.dirty) return;
        // Cleared before the invalidation, so a change notice arriving during that call leaves the
        // mark set for the next opening.
        k.dirty = 0;
        jmenu_command_invalidate(gensym(k.paste));
        return;
    }
}

namespace {

void *listclippings_box(t_object *, t_jmenu *menu, t_jcommand *command) noexcept
{
    clippings_fillmenu(gensym("box"), menu, command);
    return nullptr;
}

void *listclippings_audio(t_object *, t_jmenu *menu, t_jcommand *command) noexcept
{
    clippings_fillmenu(gensym("dsp.qub"), menu, command);
    return nullptr;
}

void *listclippings_video(t_object *, t_jmenu *menu, t_jcommand *command) noexcept
{
    clippings_fillmenu(gensym("vyx.qub"), menu, command);
    return nullptr;
}

void *dbupdated(t_object *) noexcept
{
    for (Kind &k : clippingsmenu_local::kinds) k.dirty = 1;
    return nullptr;
}

// Invalidates the pastefrom command at once and leaves the kinds' marks as they are.
void *updateclippings(t_object *) noexcept
{
    jmenu_command_invalidate(gensym("pastefrom"));
    return nullptr;
}

namespace clippingsmenu_local {
const struct {
    const char *name;
    method function;
} handlers[] = {
    {"listclippings_box", as_method(listclippings_box)},
    {"listclippings_dsp.qub", as_method(listclippings_audio)},
    {"listclippings_vyx.qub", as_method(listclippings_video)},
    {"dbupdated", as_method(dbupdated)},
    {"updateclippings", as_method(updateclippings)},
};
}  // namespace clippingsmenu_local

}  // namespace

// The name must not be null, since strcmp reads it.
method clippings_handler(const char *name) noexcept
{
    for (const auto &entry : clippingsmenu_local::handlers)
        if (std::strcmp(entry.name, name) == 0) return entry.function;
    return nullptr;
}

// Resets tables and marks only; registered submenus are not touched here.
void clippings_forget() noexcept
{
    for (Kind &k : clippingsmenu_local::kinds) {
        k.table = t_jenum_table();
        k.dirty = 0;
    }
}
