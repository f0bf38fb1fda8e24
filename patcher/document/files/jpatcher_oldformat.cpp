// SPDX-License-Identifier: GPL-3.0-or-later
/* The older patcher text: a stream of messages that builds a patcher box by box. Each patcher
   of the stream opens with "#N vpatcher" (a new patcher, which binds "#P" to itself until its
   "pop"); the lines between are messages to "#P". Evaluating a stream into a given patcher
   binds "#PO" so the stream's first "vpatcher" fills that patcher instead of making one; every
   later "vpatcher" is a sub-patcher. This file also holds the stream's own messages: "pop",
   "fasten" and "lcolor" for cords, "background" and "noclick" for the box made last, and the
   errors a stream can show. Main thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {

// Cord colours of the old text's "lcolor" 2 to 16 (entry i - 1), entry 0 for anything above.
constexpr double lcolor_table[16][3] = {
    {1.0, 1.0, 1.0},          {0.8, 0.6118, 0.3804},    {1.0, 0.7412, 0.6118},
    {0.8, 0.549, 0.549},      {1.0, 0.6118, 0.6118},    {1.0, 0.8902, 0.0902},
    {0.1569, 0.8, 0.549},     {0.2902, 0.6118, 0.3804}, {0.3804, 0.6118, 0.6118},
    {0.6118, 0.702, 1.0},     {0.7608, 0.7098, 0.8118}, {0.6, 0.6, 1.0},
    {0.4, 0.4, 0.8},          {0.6, 0.4, 0.6},          {1.0, 0.3608, 0.6824},
    {1.0, 0.5412, 0.8431},
};

t_atom_long dontshow_subpatchers = 0;  // "setdontshowsubpatcher", kept as given; main thread

// Takes the four atoms of "connect", then the cord's midpoints as pairs of whole numbers. The cord
// made is kept in lastfastencord for a following "lcolor".
void *patcher_fasten(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Cleared before any check, so after a failed "fasten" an "lcolor" finds no cord instead of
    // recolouring an earlier one.
    x->lastfastencord = nullptr;
    if (ac < 4 || !av) return nullptr;
    // Cleared so that a cord found here after "connect" can only come from this call.
    x->lastnewcord = nullptr;
    t_atom result;
    // Starts as a failure: if "connect" leaves the result unwritten, no cord is taken.
    atom_setlong(&result, -1);
    object_method_typed(&x->ob, gensym("connect"), 4, av, &result);
    t_object *cord = x->lastnewcord;
    if (atom_getlong(&result) != 0 || !cord) return nullptr;
    x->lastfastencord = cord;
    // An odd last atom is dropped: 9 atoms give 9 - 1 - 4 = 4 values, two points. Exactly 4 atoms
    // give 0, a cord without midpoints.
    int32_t m = ac - (ac % 2) - 4;
    if (m <= 0) return nullptr;
    t_atom points[64];
    // Keeps the count within points; a cord gets at most 32 midpoints, and the rest are ignored.
    if (m > 64) m = 64;
    for (int32_t i = 0; i < m; ++i)
        atom_setfloat(&points[i], static_cast<double>(atom_getlong(&av[4 + i])));
    object_attr_setvalueof(cord, gensym("midpoints"), m, points);
    return nullptr;
}

// Index 1 is a fixed grey, and 0 or less takes the patcher's default cord colour, the one case
// where alpha may differ from 1.
void *patcher_lcolor(t_jpatcher *x, t_atom_long index) noexcept
{
    if (!x->lastfastencord) return nullptr;
    double color[4] = {0.0, 0.0, 0.0, 1.0};
    if (index == 1) {
        color[0] = color[1] = color[2] = 0.6667;
    } else if (index <= 0) {
        const t_jpatcher_color &d = x->default_plcolor;
        color[0] = d.red;
        color[1] = d.green;
        color[2] = d.blue;
        color[3] = d.alpha;
    } else {
        // Index 2 reads entry 1 and 16 reads entry 15; 17 and above fall back to entry 0, which is
        // white.
        const double *entry = lcolor_table[index <= 16 ? index - 1 : 0];
        for (int32_t i = 0; i < 3; ++i) color[i] = entry[i];
    }
    object_attr_setdouble_array(x->lastfastencord, gensym("patchlinecolor"), 4, color);
    return nullptr;
}

// Takes the box at the head of the box list, whereas "noclick" relies on lastoldformatobject; with
// no boxes it does nothing.
void *patcher_background(t_jpatcher *x) noexcept
{
    if (x->boxlist && linklist_getsize(x->boxlist) > 0)
        object_attr_setlong(linklist_getindex(x->boxlist, 0), gensym("background"), 1);
    return nullptr;
}

void *patcher_noclick(t_jpatcher *x) noexcept
{
    if (x->lastoldformatobject)
        object_attr_setlong(x->lastoldformatobject, gensym("ignoreclick"), 1);
    return nullptr;
}

// Accepted and ignored, so that a stream containing it still finds a method for the message.
void *patcher_origin(t_jpatcher *, t_atom_long, t_atom_long) noexcept
{
    return nullptr;
}

// The flag is stored as 0 or 1 before the notification goes out, so whoever reads it on being told
// sees the new value.
void *patcher_setbglock(t_jpatcher *x, t_atom_long on) noexcept
{
    x->bglocked = on ? 1 : 0;
    t_atom a;
    atom_setsym(&a, gensym("bglocked"));
    jpatcher_patchernotify(&x->ob, 1, &a);
    return nullptr;
}

// Text of atoms as the old text shows it; the caller frees it.
char *atoms_text(int32_t ac, t_atom *av, int32_t flags)
{
    char *text = nullptr;
    t_atom_long size = 0;
    // No atoms or a failed conversion give null, which the callers take as nothing to post.
    if (ac <= 0 || atom_gettext(ac, av, &size, &text, flags) != ZOL_ERR_NONE) return nullptr;
    return text;
}

void *patcher_error(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    char *text = atoms_text(ac, av, 0);
    if (!text) return nullptr;
    jpatcher_post_obtrusive_error(&x->ob, &x->ob, text, nullptr, 0, nullptr, nullptr, nullptr);
    sysmem_freeptr(text);
    return nullptr;
}

// The last atom is the link and those before it the message: of three atoms, two make the text. A
// single atom leaves no message, so nothing is posted.
void *patcher_errorwithlink(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1) return nullptr;
    char *text = atoms_text(ac - 1, av, 2);
    char *link = atoms_text(1, av + ac - 1, 2);
    if (text && link)
        jpatcher_post_obtrusive_error(&x->ob, &x->ob, text, nullptr, 0, link, nullptr, nullptr);
    // Either conversion may have failed alone, so each text is freed on its own.
    if (text) sysmem_freeptr(text);
    if (link) sysmem_freeptr(link);
    return nullptr;
}

void *patcher_setdontshowsubpatcher(t_jpatcher *, t_atom_long on) noexcept
{
    dontshow_subpatchers = on;
    return nullptr;
}

// The number itself travels in the pointer-sized result; it is no address and must not be
// followed.
void *patcher_getdontshowsubpatcher(t_jpatcher *) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(dontshow_subpatchers));
}

}  // namespace

// Takes the corners of the window rectangle, which are ignored when "#PO" supplies a patcher to
// fill.
t_object *jpatcher_vpatcher(t_atom_long left, t_atom_long top, t_atom_long right,
                            t_atom_long bottom) noexcept
{
    t_symbol *fill = gensym("#PO");
    if (fill->s_thing) {
        t_object *given = fill->s_thing;
        // Cleared as soon as it is taken, so that the next "vpatcher" of the stream makes a new
        // patcher.
        fill->s_thing = nullptr;
        return given;
    }
    t_atom atoms[6];
    atom_setfloat(&atoms[0], static_cast<double>(left));
    atom_setfloat(&atoms[1], static_cast<double>(top));
    // Corners become a size: 10 20 410 320 is passed on as 10, 20, 400, 300.
    atom_setfloat(&atoms[2], static_cast<double>(right - left));
    atom_setfloat(&atoms[3], static_cast<double>(bottom - top));
    atom_setlong(&atoms[4], 1);
    atom_setlong(&atoms[5], 0);
    return static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpatcher"), 6, atoms));
}

// Either the stored flag or anything bound to "inhibit_subpatcher_vis" is enough to keep
// sub-patchers hidden.
int32_t jpatcher_subpatchers_shown(void) noexcept
{
    return dontshow_subpatchers == 0 && !gensym("inhibit_subpatcher_vis")->s_thing;
}

// Runs the stream with the default path and the symbol bindings switched to this patcher, then
// puts the earlier values back, so evaluations can nest. Success means the stream was run, not
// that each of its messages did something.
t_zol_err jpatcher_evaluateoldformat(t_object *patcher, t_object *binbuf, int32_t fill) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !binbuf) return ZOL_ERR_GENERIC;
    int16_t previous_path = path_getdefault();
    path_setdefault_plain(static_cast<int16_t>(x->pathid));
    // Each placeholder stands for itself, "#3" for "#3", so the arguments in the text stay as
    // written instead of being filled in.
    t_atom placeholders[10];
    char name[4] = "#0";
    for (int32_t i = 0; i < 10; ++i) {
        name[1] = static_cast<char>('0' + i);
        atom_setsym(&placeholders[i], gensym(name));
    }
    t_symbol *patcher_name = gensym("patcher");
    t_symbol *building = gensym("#P");
    t_symbol *filling = gensym("#PO");
    t_object *outer_patcher = patcher_name->s_thing;
    t_object *outer_building = building->s_thing;
    t_object *outer_filling = filling->s_thing;
    patcher_name->s_thing = patcher;
    building->s_thing = patcher;
    // Font record and line count are reset before and after, so nothing carries over from one
    // stream to the next.
    if (x->oldfontrecord) x->oldfontrecord->number = -1;
    x->linecount = 0;
    if (fill) filling->s_thing = patcher;
    binbuf_make(reinterpret_cast<t_binbuf *>(binbuf), 10, placeholders, nullptr);
    // Needed even though "vpatcher" clears the binding: a stream without one would leave this
    // patcher bound for an unrelated "vpatcher" to take.
    if (fill) filling->s_thing = outer_filling;
    building->s_thing = outer_building;
    patcher_name->s_thing = outer_patcher;
    if (x->oldfontrecord) x->oldfontrecord->number = -1;
    x->linecount = 0;
    path_setdefault_plain(previous_path);
    return ZOL_ERR_NONE;
}

// as_method drops the functions' types, so the argument list given here must be kept in step with
// each signature by hand.
void jpatcher_oldformat_addmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(patcher_fasten), "fasten", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(patcher_lcolor), "lcolor", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(patcher_background), "background", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(patcher_noclick), "noclick", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(patcher_origin), "origin", ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(patcher_setbglock), "setbglock", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(patcher_error), "error", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(patcher_errorwithlink), "errorwithlink", ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(patcher_setdontshowsubpatcher), "setdontshowsubpatcher");
    class_addcodemethod(c, as_method(patcher_getdontshowsubpatcher), "getdontshowsubpatcher");
}
