// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour table: one hash table from name to a "jcolor" object, which carries the t_jcolor
   record readers take their values from in place, on every draw. A redefinition writes into
   the record already there, so a record once handed out stays valid for the process. The table
   starts with the colours the runtime's own drawing asks for, at their built-in values, so
   boxes paint before any theme is read. Notifications come from one registered object, the
   registry, to whose clients "color_modified" goes with the colour's name. Drawing and
   definitions happen on the main thread, but a call from another thread must not race them:
   one reader-writer lock guards the table and the values copied in or out of its records;
   notices go out with the lock released. */
#include "graphics/colors/colorregistry_internal.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "zol_atom.h"
#include "zol_hashtab.h"
#include "zol_jcolor.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"

namespace {

struct BuiltIn {
    const char *name;
    double rgba[4];
    double second[4] = {0.0, 0.0, 0.0, 0.0};  /* alpha 0: a single colour */
};

// A single colour from the packed 0xAARRGGBB value the interface code falls back on: each
// byte over 255 packs back to that byte, so the default theme paints what the fall-back does.
constexpr BuiltIn packed(const char *name, uint32_t argb)
{
    return {name,
            {double((argb >> 16) & 0xFFu) / 255.0, double((argb >> 8) & 0xFFu) / 255.0,
             double(argb & 0xFFu) / 255.0, double(argb >> 24) / 255.0}};
}

// The colours code asks for by name, at their built-in values. A theme that lacks one leaves
// it here, so these are also what a box paints with under such a theme.
constexpr BuiltIn built_in[] = {
    {"inspector_background", {0.22, 0.22, 0.22, 1.0}},
    {"inspector_selectedrow", {0.35, 0.45, 0.6, 1.0}},
    {"inspector_header_background", {0.28, 0.28, 0.28, 1.0}},
    {"inspector_headerline", {0.4, 0.4, 0.4, 1.0}},
    {"refbar_stripe2", {0.25, 0.25, 0.25, 1.0}},
    {"zolwindow_posttext", {0.9, 0.9, 0.9, 1.0}},
    {"toolbar_background_active", {0.3, 0.3, 0.3, 1.0}},
    // A placeholder's fill, then its bars and hatching: a red that reads on light and dark
    // patchers alike, dark enough that an object box's light text stands out on it.
    {"object_bogus_color", {0.62, 0.18, 0.18, 1.0}, {0.42, 0.1, 0.1, 1.0}},
    {"patcher_cool_inlet", {0.27, 0.56, 0.76, 1.0}},
    // Interface colours that were fixed in the drawing code, at the values it drew with.
    packed("snapshotlist_background", 0xff2b2b2bu),
    packed("snapshotlist_heading", 0xff3c3c3cu),
    packed("snapshotlist_selectedrow", 0xff3f6fb5u),
    packed("snapshotlist_text", 0xffe0e0e0u),
    packed("autocompletion_background", 0xffffffffu),
    packed("autocompletion_text", 0xff000000u),
    packed("autocompletion_selectedtext", 0xffffffffu),
    packed("palettetarget_highlight", 0xffff0000u),
    packed("toolbar_progress_track", 0xcc87ceebu),
    packed("toolbar_progress_bar", 0xe600ffffu),
    packed("dataview_background", 0xffffffffu),
    packed("viewholder_border", 0xff000000u),
    packed("viewholder_frame", 0xffadd8e6u),
    packed("patcher_lasso_frame", 0xffffffffu),
    packed("patcher_drop_highlight", 0xff0000cdu),
    packed("patchline_badge_text", 0xffffffffu),
    packed("patchline_badge_idletext", 0xff555555u),
    packed("patchline_deleter", 0xffff0000u),
    packed("patchline_deleter_cross", 0xffffffffu),
    packed("patcher_disable_screen", 0xb3f5f5f5u),
    packed("box_sizing_handle", 0xb3ffffffu),
    packed("box_sizing_outline", 0xff000000u),
    packed("clickscreen_frame", 0xffffffffu),
    packed("clickscreen_caption_background", 0xbf000000u),
    packed("clickscreen_caption_text", 0xffffffffu),
    packed("countbadge_text", 0xffffffffu),
    packed("assistance_accent", 0xffff0000u),
    packed("assistance_accent_cold", 0xff0000ffu),
    packed("assistance_activity_dark", 0xff282828u),
    packed("patchline_handle_outlet", 0xff90ee90u),
    packed("patchline_handle_inlet", 0xffff0000u),
    packed("patchline_handle_outlet_outline", 0xff006400u),
    packed("patchline_handle_inlet_outline", 0xff8b0000u),
    packed("magnifier_empty_lens", 0x66000000u),
    packed("patchline_infobadge", 0xff000000u),
    packed("patchline_infobadge_text", 0xffffffffu),
    packed("popupmenu_background", 0xf3c6c6c6u),
    packed("popupmenu_text", 0xff1a1a1au),
    packed("alertdialog_background", 0xffd3d3d3u),
    packed("texteditor_window_background", 0xffffffffu),
    packed("patcher_tab_background", 0xffffffffu),
    packed("toplevel_background", 0xffffffffu),
    // The code editor's: dark ground, light text, each kind of token in a hue of its own.
    packed("jed_background", 0xff1e1f22u),
    packed("jed_hilite", 0xff3d5a80u),
    packed("jed_defaulttext", 0xffdcdcdcu),
    packed("jed_linenumber_text", 0xff9a9a9au),
    packed("toolbar_background_inactive", 0xff545760u),
    packed("jed_expr_error", 0xffff5555u),
    packed("jed_expr_comment", 0xff7f9f7fu),
    packed("jed_expr_keyword", 0xffcc7832u),
    packed("jed_expr_operator", 0xffdcdcdcu),
    packed("jed_expr_identifier", 0xffdcdcdcu),
    packed("jed_expr_integer", 0xff6897bbu),
    packed("jed_expr_float", 0xff6897bbu),
    packed("jed_expr_string", 0xff6a8759u),
    packed("jed_expr_bracket", 0xffe8bf6au),
    packed("jed_expr_punctuation", 0xffdcdcdcu),
    packed("jed_cpp_preprocessor", 0xffbbb529u),
    packed("jed_expr_corefunction", 0xffffc66du),
    packed("jed_expr_userfunction", 0xff9876aau),
    packed("jed_expr_namedconstant", 0xff9876aau),
    packed("jed_js_error", 0xffff5555u),
    packed("jed_js_comment", 0xff7f9f7fu),
    packed("jed_js_keyword", 0xffcc7832u),
    packed("jed_js_identifier", 0xffdcdcdcu),
    packed("jed_js_integer", 0xff6897bbu),
    packed("jed_js_float", 0xff6897bbu),
    packed("jed_js_string", 0xff6a8759u),
    packed("jed_js_operator", 0xffdcdcdcu),
    packed("jed_js_bracket", 0xffe8bf6au),
    packed("jed_js_punctuation", 0xffdcdcdcu),
    packed("jed_js_corefunction", 0xffffc66du),
    packed("jed_js_zolfunction", 0xff9876aau),
    packed("jed_annotation_error", 0xffe04040u),
    packed("jed_annotation_warning", 0xffe0b040u),
    // Tabs, tab strips and fading scroll bars of the interface's look: dark, as its windows.
    {"patcher_active_tab", {0.33, 0.33, 0.33, 1.0}},
    {"patcher_inactive_tab", {0.2, 0.2, 0.2, 1.0}},
    {"patcher_tab_top_line", {0.14, 0.14, 0.14, 1.0}},
    {"patcher_tab_bottom_line", {0.1, 0.1, 0.1, 1.0}},
    {"patcher_tab_text_active", {0.95, 0.95, 0.95, 1.0}},
    {"patcher_tab_text_inactive", {0.62, 0.62, 0.62, 1.0}},
    {"scrollbar_fading_mouseover", {0.6, 0.6, 0.6, 0.9}},
    {"scrollbar_fading_nonmouseover", {0.45, 0.45, 0.45, 0.75}},
    packed("formatpalette_background", 0xffeeeeeeu),
    packed("toolbar_active_unique", 0xff3f8fd2u),
    packed("toolbar_enabled_off", 0xff999999u),  // light: toolbars and captions are dark
    packed("toolbar_disabled_inactive", 0xffa6a6a6u),
    {"browser_background", {0.9, 0.9, 0.9, 1.0}},
    {"patcherbrowser_results_lightrowbg", {0.82, 0.82, 0.82, 1.0}},
    {"patcherbrowser_results_darkrowbg", {0.76, 0.76, 0.76, 1.0}},
    {"patcherbrowser_results_selected", {0.28, 0.47, 0.85, 1.0}},
    {"patcherbrowser_results_textcolor", {0.1, 0.1, 0.1, 1.0}},
};

typedef struct jcolor_object {
    t_object ob;
    t_jcolor colour;
} t_jcolor_object;

t_class *colour_class = nullptr;
t_class *registry_class = nullptr;
t_object *registry = nullptr;  // kept for the process
namespace colorregistry_local {
std::atomic<t_hashtab *> table{nullptr};  // kept for the process; owns its jcolor objects
std::once_flag table_made;
// Taken shared to look up and copy values out, exclusive to store or write them; released
// before any notice goes out, so a listener may use the table again.
std::shared_mutex table_lock;
}  // namespace colorregistry_local

// Records taken out of the table by the test resets: freed never, as readers may hold them.
t_linklist *retired = nullptr;

void define_builtin(const BuiltIn &b)
{
    jcolor_define(gensym(b.name), b.rgba, b.second[3] == 0.0 ? nullptr : b.second, 0, nullptr,
                  nullptr);
}

void make_table()
{
    colour_class = class_new("jcolor", nullptr, nullptr, sizeof(t_jcolor_object), nullptr, 0);
    if (!colour_class) return;
    class_register(gensym("nobox"), colour_class);
    t_hashtab *made = hashtab_new(0);
    if (!made) return;
    // The table's own lock guards it: the hash table's would be a second one.
    hashtab_readonly(made, 1);
    gensym("jcolor_id2color")->s_thing = reinterpret_cast<t_object *>(made);
    // Published before the built-in colours go in: their definitions find it here.
    colorregistry_local::table.store(made, std::memory_order_release);
    for (const BuiltIn &b : built_in) define_builtin(b);
}

t_hashtab *colours()
{
    if (t_hashtab *t = colorregistry_local::table.load(std::memory_order_acquire)) return t;
    std::call_once(colorregistry_local::table_made, make_table);
    return colorregistry_local::table.load(std::memory_order_acquire);
}

t_jcolor *record_of(t_object *o)
{
    return o ? &reinterpret_cast<t_jcolor_object *>(o)->colour : nullptr;
}

}  // namespace

t_object *jcolor_registry(void) noexcept
{
    if (registry) return registry;
    if (!registry_class) {
        registry_class = class_new("jcolor_registry", nullptr, nullptr, sizeof(t_object),
                                   nullptr, 0);
        if (!registry_class) return nullptr;
        class_register(gensym("nobox"), registry_class);
    }
    registry = static_cast<t_object *>(object_alloc(registry_class));
    if (registry) object_register(gensym("nobox"), gensym("jcolor_registry"), registry);
    return registry;
}

void jcolor_notify(t_symbol *name) noexcept
{
    jcolor_themecolour_forget();
    if (t_object *r = jcolor_registry()) object_notify(r, gensym("color_modified"), name);
}

namespace {

// The record stored under name, or null; the caller holds the table lock.
t_jcolor *lookup_locked(t_hashtab *t, t_symbol *name)
{
    t_object *found = nullptr;
    if (!name || !t || hashtab_lookup(t, name, &found) != ZOL_ERR_NONE) return nullptr;
    return record_of(found);
}

}  // namespace

t_jcolor *jcolor_lookup(t_symbol *name) noexcept
{
    t_hashtab *t = colours();
    std::shared_lock<std::shared_mutex> held(colorregistry_local::table_lock);
    return lookup_locked(t, name);
}

t_jcolor *jcolor_define(t_symbol *name, const double *oncolor, const double *offcolor,
                        int32_t flags, t_symbol *label, t_symbol *category) noexcept
{
    if (!name || !oncolor) return nullptr;
    t_hashtab *t = colours();
    if (!t) return nullptr;
    t_jcolor *c = nullptr;
    {
        std::unique_lock<std::shared_mutex> held(colorregistry_local::table_lock);
        c = lookup_locked(t, name);
        if (!c) {
            auto *made = static_cast<t_jcolor_object *>(object_alloc(colour_class));
            if (!made) return nullptr;
            if (hashtab_store(t, name, &made->ob) != ZOL_ERR_NONE) {
                object_free(made);
                return nullptr;
            }
            c = &made->colour;
            c->name = name;
        }
        if (!offcolor) flags |= ZOL_JCOLOR_SINGLE;
        c->flags = flags;
        c->single = flags & ZOL_JCOLOR_SINGLE;
        std::memcpy(c->oncolor, oncolor, sizeof c->oncolor);
        // A single colour's second value is its first, for readers that take either.
        std::memcpy(c->offcolor, c->single ? oncolor : offcolor, sizeof c->offcolor);
        c->label = label;
        c->category = category;
    }
    // A definition tells nobody, yet cached answers must not outlive it.
    jcolor_themecolour_forget();
    return c;
}

t_zol_err jcolor_getcolor(t_symbol *name, double *oncolor, double *offcolor) noexcept
{
    t_hashtab *t = colours();
    std::shared_lock<std::shared_mutex> held(colorregistry_local::table_lock);
    const t_jcolor *c = lookup_locked(t, name);
    if (!c) return ZOL_ERR_GENERIC;
    if (oncolor) std::memcpy(oncolor, c->oncolor, sizeof c->oncolor);
    if (offcolor && !(c->flags & ZOL_JCOLOR_SINGLE))
        std::memcpy(offcolor, c->offcolor, sizeof c->offcolor);
    return ZOL_ERR_NONE;
}

t_zol_err jcolor_setoncolor(t_symbol *name, const double *oncolor) noexcept
{
    t_hashtab *t = colours();
    t_symbol *told = nullptr;
    {
        std::unique_lock<std::shared_mutex> held(colorregistry_local::table_lock);
        t_jcolor *c = lookup_locked(t, name);
        if (!c) return ZOL_ERR_GENERIC;
        if (oncolor) {
            std::memcpy(c->oncolor, oncolor, sizeof c->oncolor);
            if (c->single) std::memcpy(c->offcolor, oncolor, sizeof c->offcolor);
        }
        told = c->name;
    }
    jcolor_notify(told);
    return ZOL_ERR_NONE;
}

t_zol_err jcolor_getnames(t_atom_long *count, t_symbol ***names) noexcept
{
    if (!count || !names) return ZOL_ERR_INVALID_PTR;
    *count = 0;
    *names = nullptr;
    t_hashtab *t = colours();
    if (!t) return ZOL_ERR_GENERIC;
    std::shared_lock<std::shared_mutex> held(colorregistry_local::table_lock);
    return hashtab_getkeys(t, count, names);
}

namespace {

bool is_builtin(t_symbol *name)
{
    for (const BuiltIn &b : built_in) {
        if (name == gensym(b.name)) return true;
    }
    return false;
}

// Takes the colours out of the table (the built-in ones too unless keep_builtin).
void retire(bool keep_builtin)
{
    t_hashtab *t = colours();
    if (!t) return;
    jcolor_themecolour_forget();
    std::unique_lock<std::shared_mutex> held(colorregistry_local::table_lock);
    if (!retired) retired = linklist_new();
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (!retired || hashtab_getkeys(t, &count, &names) != ZOL_ERR_NONE) return;
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *found = nullptr;
        if ((keep_builtin && is_builtin(names[i])) ||
            hashtab_lookup(t, names[i], &found) != ZOL_ERR_NONE)
            continue;
        if (linklist_append(retired, found) >= 0) hashtab_chuckkey(t, names[i]);
    }
    if (names) sysmem_freeptr(names);
}

}  // namespace

void jcolor_reset(void) noexcept
{
    retire(true);
    for (const BuiltIn &b : built_in) define_builtin(b);
}

void jcolor_clear(void) noexcept
{
    retire(false);
}
