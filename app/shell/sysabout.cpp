// SPDX-License-Identifier: GPL-3.0-or-later
/* The About window's instance and the building of its patcher. The instance hears its
   patcher's "free" and forgets it, so a closed window is built afresh the next time; it never
   holds a freed patcher. The button reaches the application receiver only through the hidden
   message box its cord leads to, as any patch would. Main thread. */
#include "app/shell/sysabout_internal.h"

#include "app/shell/version_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_jdisplay.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

#include <cstdio>
#include <initializer_list>

namespace {

// ob has to stay the first field, because the kernel handles a sysabout through a plain object
// pointer and reads the object header at its start.
typedef struct sysabout {
    t_object ob;
    t_object *patcher;  /* owned; null until built and after its window was closed */
    t_object *spare;    /* always null */
} t_sysabout;

t_class *sysabout_class = nullptr;
t_sysabout *instance = nullptr;  // the one instance; lives until the process ends

// The picture box in add_boxes repeats this size as literal numbers (492 by 444), so a change here
// has to be made there too.
constexpr double window_width = 492.0;
constexpr double window_height = 444.0;

// Held in its own text so the product owner can put the final wording in one place.
constexpr const char notice[] =
    "Zol 2024-2026 by the Zol authors. This paragraph holds the place of the notice of "
    "ownership and credits that the product owner supplies. Parts of Zol come from outside "
    "projects and libraries: JUCE 2017-2023 Raw Material Software Limited. SQLite (public "
    "domain). utf8proc 2014-2021. libyaml 2006-2020. libzip 1999-2020. Expat 1998-2022. PCRE "
    "1997-2021. OpenSSL 1998-2023. zlib 1995-2022. FreeType 1996-2022. SpiderMonkey 1998-2023 "
    "Mozilla.";

// Called for notices from objects the instance is attached to; only the "free" of the patcher it
// currently holds matters. The test for a null sender keeps a notice without one from matching the
// null patcher of a closed window.
void *sysabout_notify(t_sysabout *x, t_symbol *, t_symbol *msg, void *sender, void *) noexcept
{
    if (msg == gensym("free") && sender && sender == x->patcher) {
        object_detach_byptr(x, x->patcher);
        x->patcher = nullptr;
    }
    return nullptr;
}

// The command state: handled, and enabled when the command's enabler answers non-zero.
void *sysabout_updatecommand(t_sysabout *x, t_symbol *name, int32_t *handled) noexcept
{
    method enabler = nullptr;
    // Set before the enabler is looked up, so the command counts as handled even when the answer
    // is null, which means disabled.
    if (handled) *handled = 1;
    if (object_getenabler(x, name, &enabler) != ZOL_ERR_NONE || !enabler) return nullptr;
    return enabler(x, name) ? reinterpret_cast<void *>(t_ptr_int(1)) : nullptr;
}

// Detaches and clears the field before freeing the patcher, so the "free" notice that follows
// cannot come back into sysabout_notify for an instance that is itself being freed.
void sysabout_free(t_sysabout *x) noexcept
{
    if (!x->patcher) return;
    t_object *patcher = x->patcher;
    object_detach_byptr(x, patcher);
    x->patcher = nullptr;
    object_free(patcher);
}

// No field is set here: sysabout_show reads patcher before anything has written it, so the code
// relies on object_alloc returning zeroed memory.
void *sysabout_new() noexcept
{
    return object_alloc(sysabout_class);
}

// Registers the class and makes the instance on first use. Each half is skipped once it has
// succeeded, so a failed attempt is tried again at the next showing. sysabout_class has to be set
// before object_new, since sysabout_new allocates from it.
bool ensure_instance()
{
    if (!sysabout_class) {
        t_class *c = class_new("sysabout", as_method(sysabout_new), as_method(sysabout_free),
                               sizeof(t_sysabout), nullptr, 0);
        if (!c) return false;
        class_addmethod(c, as_method(sysabout_notify), "notify", ZOL_ARG_CANT, 0);
        class_addmethod(c, as_method(sysabout_updatecommand), "updatecommand", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        sysabout_class = c;
    }
    if (!instance)
        instance = static_cast<t_sysabout *>(object_new(gensym("nobox"), gensym("sysabout")));
    return instance != nullptr;
}

t_object *new_patcher()
{
    t_rect area{};
    jmonitor_getdisplayrect(1, 0, &area);
    // Centres the window on the display: for one of 1920 by 1080 at 0, 0, left is 960 - 246 = 714
    // and top is 540 - 222 = 318.
    double left = area.x + area.width / 2.0 - window_width / 2.0;
    double top = area.y + area.height / 2.0 - window_height / 2.0;
    char text[256];
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @presentation 0 @noedit 1 @toolbarid \"\"", left,
                  top, window_width, window_height);
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_dictionary *d = dictionary_new();
    if (!d || atom_setparse(&ac, &av, text) != ZOL_ERR_NONE) {
        if (d) object_free(d);
        return nullptr;
    }
    attr_args_dictionary(d, static_cast<int16_t>(ac), av);
    sysmem_freeptr(av);
    // The atom carries only a pointer to the dictionary, so the dictionary must live until the
    // patcher has been made. It is freed afterwards whether or not that worked, and a null patcher
    // goes back to the caller.
    t_atom a;
    atom_setobj(&a, d);
    auto *patcher =
        static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    object_free(d);
    return patcher;
}

void add_boxes(t_object *patcher)
{
    char version[VERSION_STRING_MIN];
    zol_versionstring(version);
    newobject_strformat(patcher,
                        "@zolclass comment @patching_rect 17 0 220 12 @fixwidth 1 @text \"%s\" "
                        "@textcolor .8 .8 .8 1. @fontsize 11 @bgcolor 1. 1. 1. 0. @fontname %s",
                        version, systemfontname());
    newobject_strformat(patcher,
                        "@zolclass textbutton @patching_rect 240. 0. 227. 20. @varname about_tb "
                        "@text \"Copy support information to clipboard\" "
                        "@selectioncolor 0.55 0.55 0.55 1. @bgcolor 0. 0. 0. 0. "
                        "@textcolor 0.8 0.8 0.8 1. @color 0.96 0.82 .15 1. @fontname %s",
                        systemfontname());
    // The leading semicolon addresses the message to the receiver bound to "zol" instead of the
    // outlet. The word after it must match the name in the handler table of supportinfo.cpp.
    newobject_strformat(patcher,
                        "@zolclass message @patching_rect 301. 239. 180. 32. @hidden 1 "
                        "@varname about_mm @text \";zol copysupportinfotoclipboard\"");
    // Finds both boxes by their varname, so it has to come after the two calls that make them.
    object_method_parse(patcher, gensym("script"), "hidden connect about_tb 0 about_mm 0",
                        nullptr);
    // The notice is placed between double quotes, so its wording cannot contain one without ending
    // the text early.
    newobject_strformat(patcher,
                        "@zolclass comment @patching_rect 24 364 464 60 @text \"%s\" "
                        "@fontname %s @fontsize 11 @textcolor .8 .8 .8 1.",
                        notice, systemfontname());
    newobject_strformat(patcher,
                        "@zolclass svgcolor @patching_rect 0. 0. 492. 444. "
                        "@filename aboutbox.svg @draggable 0 @freesize 1");
}

// Asked of the patcher itself, which keeps its views in order.
t_object *first_view(t_object *patcher)
{
    return static_cast<t_object *>(
        object_method(patcher, gensym("getnthview"), reinterpret_cast<void *>(t_ptr_int{0})));
}

// Returns a patcher that is not yet stored in the instance; sysabout_show stores it.
t_object *build(t_sysabout *x)
{
    t_object *patcher = new_patcher();
    if (!patcher) return nullptr;
    object_attr_setlong(patcher, gensym("locked"), 1);
    object_attr_setsym(patcher, gensym("title"), gensym(""));
    object_attr_setlong(patcher, gensym("noedit"), 1);
    // "exec" comes last because it puts the flags before it into force.
    for (const char *words : {"flags nozoom", "flags nominimize", "flags nogrow", "nomenu", "exec"})
        object_method_parse(patcher, gensym("window"), words, nullptr);
    // This attachment is what brings the patcher's "free" to sysabout_notify; without it the
    // instance would keep a dangling pointer after the window closes.
    object_attach_byptr_register(x, patcher, gensym("nobox"));
    add_boxes(patcher);
    return patcher;
}

}  // namespace

// A patcher that is still open is reused and only told "vis" again; one is built only when the
// field is null. The owner is set at each showing, after "vis", and skipped when the patcher
// reports no view.
void sysabout_show(void) noexcept
{
    if (!ensure_instance()) return;
    if (!instance->patcher) {
        instance->patcher = build(instance);
        if (!instance->patcher) return;
    }
    object_method(instance->patcher, gensym("vis"));
    if (t_object *view = first_view(instance->patcher))
        object_attr_setobj(view, gensym("owner"), &instance->ob);
}

t_object *sysabout_instance(void) noexcept
{
    return instance ? &instance->ob : nullptr;
}

// Null before the first showing and again once the window has been closed. The instance keeps
// ownership, so a caller must not hold the pointer past the closing.
t_object *sysabout_patcher(void) noexcept
{
    return instance ? instance->patcher : nullptr;
}
