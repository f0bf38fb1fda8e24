// SPDX-License-Identifier: GPL-3.0-or-later
/* The window's scripting: the "window" messages a patcher-control object sends its patcher
   reach the window as "window" and run the window's own "jw_" handler of that name. Flags and
   a rectangle wait until "exec" applies them, the flags in one batch that makes the native
   window anew at most once. Replies leave the outlet of the patcher-control object handling a
   message on this thread. "savewindow" writes the same messages back. Main thread. */
#include "ui/windows/frames/jwind_internal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_inout.h"
#include "zol_post.h"

namespace {

namespace jwind_script_local {
// A pointer can be non-null and still name an object that is gone, so the reply's forwarder and
// the window's owner both pass this check right before use.
bool live(t_object *x)
{
    return x && liveobject_check(x);
}
}  // namespace jwind_script_local

// The atoms become the arguments of a "window" message, so {title} leaves the outlet as "window
// title". They are taken by value because the outlet call needs a pointer to atoms it may write
// to. Without a live forwarder the answer is dropped silently.
void reply(std::vector<t_atom> atoms)
{
    t_object *forwarder = jpatcher_getforwarder();
    if (!jwind_script_local::live(forwarder)) return;
    if (t_outlet *out = outlet_nth(forwarder, 0))
        outlet_anything(out, gensym("window"), static_cast<int16_t>(atoms.size()), atoms.data());
}

namespace jwind_script_local {
// Returns the atom by value so that a whole message can be written as one braced list.
t_atom sym(const char *name)
{
    t_atom a;
    atom_setsym(&a, gensym(name));
    return a;
}

t_atom number(t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    return a;
}
}  // namespace jwind_script_local

// Beyond the twentieth, flags are dropped.
void queue_flag(t_jwind *x, t_symbol *flag)
{
    // This keeps the count within the array, which the copy in jw_exec relies on. Duplicates and
    // opposites each take a slot and run in order, so after "title" then "notitle" the latter
    // wins.
    if (x->pendingflagcount >= jwind_max_pending_flags) return;
    x->pendingflags[x->pendingflagcount++] = flag;
}

// Takes the leading symbols and stops at the first atom of another type: "grow 1 close" queues
// "grow" alone. Names are not checked here; an unknown one uses up a slot and does nothing when it
// is applied.
void *jw_flags(t_jwind *x, t_atom_long ac, t_atom *av) noexcept
{
    for (t_atom_long i = 0; i < ac && av; ++i) {
        if (atom_gettype(&av[i]) != atomtype_sym) break;
        queue_flag(x, atom_getsym(&av[i]));
    }
    return nullptr;
}

// Has the same effect as "title" among the words of "flags": nothing changes until "exec".
void *jw_title(t_jwind *x) noexcept
{
    queue_flag(x, gensym("title"));
    return nullptr;
}

void *jw_notitle(t_jwind *x) noexcept
{
    queue_flag(x, gensym("notitle"));
    return nullptr;
}

void *jw_menu(t_jwind *x) noexcept
{
    queue_flag(x, gensym("menu"));
    return nullptr;
}

void *jw_nomenu(t_jwind *x) noexcept
{
    queue_flag(x, gensym("nomenu"));
    return nullptr;
}

// A missing argument counts as 0 and restores. This changes the window's full-screen state, unlike
// the flag "zoom", which sets the attribute "haszoom".
void *jw_zoom(t_jwind *x, t_atom_long ac, t_atom *av) noexcept
{
    bool on = ac > 0 && av && atom_getfloat(av) != 0.0;
    queue_flag(x, gensym(on ? "maximize" : "restore"));
    return nullptr;
}

// The message gives left, top, right, bottom, while the attribute wants x, y, width, height: 100
// 50 500 350 is kept as 100 50 400 300. There is one slot for both kinds, so a later "size" or
// "windowrect" replaces an earlier one. With other than four atoms, whatever was pending stays.
void pend_rect(t_jwind *x, t_atom_long ac, t_atom *av, char kind)
{
    if (ac != 4 || !av) return;
    x->pendingrect[0] = av[0];
    x->pendingrect[1] = av[1];
    // The difference is taken first and then cut to a whole number: edges 10.5 and 20.25 give
    // 9.75, hence 9.
    atom_setlong(&x->pendingrect[2],
                 static_cast<t_atom_long>(atom_getfloat(&av[2]) - atom_getfloat(&av[0])));
    atom_setlong(&x->pendingrect[3],
                 static_cast<t_atom_long>(atom_getfloat(&av[3]) - atom_getfloat(&av[1])));
    x->pendingrectkind = kind;
}

void *jw_size(t_jwind *x, t_atom_long ac, t_atom *av) noexcept
{
    pend_rect(x, ac, av, 1);
    return nullptr;
}

void *jw_windowrect(t_jwind *x, t_atom_long ac, t_atom *av) noexcept
{
    pend_rect(x, ac, av, 2);
    return nullptr;
}

// Limits for the window, or for its content with the native frame added.
void constrain(t_jwind *x, t_atom_long ac, t_atom *av, bool content)
{
    // Arguments left out keep these values, so a lone 200 gives 200, 50, 32768, 32768. Those given
    // are clamped to 5..32768 while still wide, so narrowing to 32 bits cannot wrap them.
    int32_t limits[4] = {50, 50, 32768, 32768};
    for (t_atom_long i = 0; i < 4 && i < ac && av; ++i)
        limits[i] = static_cast<int32_t>(std::clamp<t_atom_long>(atom_getlong(&av[i]), 5, 32768));
    // Plain "constrain" thereby cancels an earlier "constraincontent". As a clamped limit is at
    // least 5, four zeros can safely mean that no content limits were given.
    std::fill(x->contentlimits, x->contentlimits + 4, 0);
    int horizontal = 0;
    int vertical = 0;
    if (content) {
        // Kept without the frame, and even when there is no component, so that saving writes the
        // numbers as received and reading them back does not add the frame twice.
        std::copy(limits, limits + 4, x->contentlimits);
        if (x->component) {
            juce::BorderSize<int> frame = x->component->getNativeFrame();
            horizontal = frame.getLeftAndRight();
            vertical = frame.getTopAndBottom();
        }
    }
    if (!x->component) return;
    int minWidth = std::max(0, limits[0] + horizontal);
    int minHeight = std::max(0, limits[1] + vertical);
    // The maximum is raised to the minimum where it is smaller: widths 400 and 300 become 400 and
    // 400. With a frame 16 wide in total, a content minimum of 200 becomes 216.
    x->component->getPatcherConstrainer().setSizeLimits(
        minWidth, minHeight, std::max(minWidth, limits[2] + horizontal),
        std::max(minHeight, limits[3] + vertical));
}

// Limits take effect at once; they do not wait for "exec" as flags and rectangles do.
void *jw_constrain(t_jwind *x, t_atom_long ac, t_atom *av) noexcept
{
    constrain(x, ac, av, false);
    return nullptr;
}

void *jw_constraincontent(t_jwind *x, t_atom_long ac, t_atom *av) noexcept
{
    constrain(x, ac, av, true);
    return nullptr;
}

// Works through the window's attributes, except for the full-screen pair, which goes straight to
// the component. Symbols are unique per name, so comparing pointers is enough. A flag that matches
// nothing is ignored.
void apply_flag(t_jwind *x, t_symbol *flag)
{
    struct Effect {
        const char *flag;
        // Entries that name fewer than three attributes leave the rest null, and the loop below
        // skips those.
        const char *attributes[3];
        t_atom_long value;
    };
    static const Effect effects[] = {
        {"grow", {"hasgrow", "hashorizscroll", "hasvertscroll"}, 1},
        {"nogrow", {"hasgrow", "hashorizscroll", "hasvertscroll"}, 0},
        {"float", {"floating"}, 1},           {"nofloat", {"floating"}, 0},
        {"title", {"hastitlebar"}, 1},        {"notitle", {"hastitlebar"}, 0},
        {"zoom", {"haszoom"}, 1},             {"nozoom", {"haszoom"}, 0},
        {"close", {"hasclose"}, 1},           {"noclose", {"hasclose"}, 0},
        {"minimize", {"hasminimize"}, 1},     {"nominimize", {"hasminimize"}, 0},
        {"hud", {"ishud"}, 1},                {"nohud", {"ishud"}, 0},
        {"menu", {"hasmenu"}, 1},             {"nomenu", {"hasmenu"}, 0},
    };
    if (flag == gensym("maximize") || flag == gensym("restore")) {
        if (x->component) x->component->setFullScreen(flag == gensym("maximize"));
        return;
    }
    for (const Effect &e : effects) {
        if (flag != gensym(e.flag)) continue;
        for (const char *attribute : e.attributes)
            if (attribute) object_attr_setlong(x, gensym(attribute), e.value);
        return;
    }
}

// The rectangle is applied before the flags. With nothing pending, this changes no attribute.
void *jw_exec(t_jwind *x) noexcept
{
    if (x->pendingrectkind && jwind_script_local::live(x->owner)) {
        t_symbol *name = gensym(x->pendingrectkind == 1 ? "rect" : "windowrect");
        // Set on the owner, not on the window, under the attribute name chosen by the kind.
        object_attr_setvalueof(x->owner, name, 4, x->pendingrect);
    }
    // Cleared even when the owner is gone, so a rectangle that could not be applied is not kept
    // for a later "exec".
    x->pendingrectkind = 0;
    // A copy: a flag's effect may send this window further script messages.
    int32_t count = x->pendingflagcount;
    t_symbol *flags[jwind_max_pending_flags];
    std::copy(x->pendingflags, x->pendingflags + count, flags);
    // Emptied before the flags run: a nested "exec" then does not repeat them, and flags queued
    // meanwhile stay for the next "exec". Emptying it after the loop would lose those.
    x->pendingflagcount = 0;
    // Must be paired with the resume below, so there should be no return between the two.
    if (x->component) x->component->suspendRecreation();
    for (int32_t i = 0; i < count; ++i) apply_flag(x, flags[i]);
    if (x->component) x->component->resumeRecreation();
    return nullptr;
}

// The words returned are the ones apply_flag understands, so what is reported or saved can be sent
// back as flags.
const char *either(t_jwind *x, const char *attribute, const char *yes, const char *no)
{
    return object_attr_getlong(x, gensym(attribute)) ? yes : no;
}

// Answers, for example, "window flags grow close nozoom nofloat minimize". The menu state is not
// part of this reply, though savewindow does write it.
void *jw_getflags(t_jwind *x) noexcept
{
    reply({jwind_script_local::sym("flags"),
           jwind_script_local::sym(either(x, "hasgrow", "grow", "nogrow")),
           jwind_script_local::sym(either(x, "hasclose", "close", "noclose")),
           jwind_script_local::sym(either(x, "haszoom", "zoom", "nozoom")),
           jwind_script_local::sym(either(x, "floating", "float", "nofloat")),
           jwind_script_local::sym(either(x, "hasminimize", "minimize", "nominimize"))});
    return nullptr;
}

// Tells whether there is a title bar, not what its text is.
void *jw_gettitle(t_jwind *x) noexcept
{
    reply({jwind_script_local::sym(either(x, "hastitlebar", "title", "notitle"))});
    return nullptr;
}

// The owner's rectangle as left, top, right, bottom, each truncated.
bool owner_edges(t_jwind *x, const char *attribute, t_atom_long edges[4])
{
    // On false the edges are left untouched, so a caller must have filled them beforehand or work
    // them out itself.
    if (!jwind_script_local::live(x->owner)) return false;
    double rect[4] = {0.0, 0.0, 0.0, 0.0};
    object_attr_getdouble_array(x->owner, gensym(attribute), 4, rect);
    auto left = static_cast<t_atom_long>(std::trunc(rect[0]));
    auto top = static_cast<t_atom_long>(std::trunc(rect[1]));
    edges[0] = left;
    edges[1] = top;
    // Position and width are truncated separately: x 10.6 and width 99.9 give 10 + 99 = 109, where
    // truncating the sum would give 110.
    edges[2] = left + static_cast<t_atom_long>(std::trunc(rect[2]));
    edges[3] = top + static_cast<t_atom_long>(std::trunc(rect[3]));
    return true;
}

// Without owner "size" is not answered, the others answer four zeros.
void reply_edges(t_jwind *x, const char *label, const char *attribute, bool zeros_without_owner)
{
    t_atom_long edges[4] = {0, 0, 0, 0};
    // When the owner is gone, the zeros set above are what gets sent.
    if (!owner_edges(x, attribute, edges) && !zeros_without_owner) return;
    reply({jwind_script_local::sym(label), jwind_script_local::number(edges[0]),
           jwind_script_local::number(edges[1]), jwind_script_local::number(edges[2]),
           jwind_script_local::number(edges[3])});
}

// The label is "size" but the source is the owner's "rect"; the reply has the form that jw_size
// accepts.
void *jw_getsize(t_jwind *x) noexcept
{
    reply_edges(x, "size", "rect", false);
    return nullptr;
}

void *jw_getwindowrect(t_jwind *x) noexcept
{
    reply_edges(x, "windowrect", "windowrect", true);
    return nullptr;
}

void *jw_getvisiblecanvasrect(t_jwind *x) noexcept
{
    reply_edges(x, "visiblecanvasrect", "visiblecanvasrect", true);
    return nullptr;
}

// The selector the patcher passes along is not used: the command is the first atom.
void *jwind_window(t_jwind *x, void *, t_atom_long ac, t_atom *av) noexcept
{
    // "window size 100 50 500 350" arrives with "size" first; that atom picks jw_size, and the
    // four numbers are passed on.
    if (ac < 1 || !av || atom_gettype(av) != atomtype_sym) {
        error("patcher: window: bad arguments");
        return nullptr;
    }
    char name[256];
    std::snprintf(name, sizeof name, "jw_%s", atom_getsym(av)->s_name);
    t_symbol *handler = gensym(name);
    // An unknown command is ignored without a message. The prefix also keeps other methods out of
    // reach: "savewindow" would be looked up as "jw_savewindow".
    if (!zgetfn(&x->ob, handler)) return nullptr;
    // The count is widened to pointer size to travel as an untyped argument. For a command without
    // arguments it is 0 and av + 1 points past the last atom, so a handler must test the count
    // before reading.
    object_method(x, handler, reinterpret_cast<void *>(static_cast<t_ptr_int>(ac - 1)), av + 1);
    return nullptr;
}

void insert(t_binbuf *b, std::vector<t_atom> atoms)
{
    binbuf_insert(b, nullptr, static_cast<int32_t>(atoms.size()), atoms.data());
}

// Writes flags, limits, size, title and "exec", each as a message starting with the receiver.
// Played back through jwind_window, they rebuild the state.
void *jwind_savewindow(t_jwind *x, t_binbuf *b, t_symbol *receiver) noexcept
{
    if (!b || !receiver) return nullptr;
    t_atom r;
    atom_setsym(&r, receiver);
    t_atom window = jwind_script_local::sym("window");
    insert(b, {r, window, jwind_script_local::sym("flags"),
               jwind_script_local::sym(either(x, "hasgrow", "grow", "nogrow")),
               jwind_script_local::sym(either(x, "hasclose", "close", "noclose")),
               jwind_script_local::sym(either(x, "haszoom", "zoom", "nozoom")),
               jwind_script_local::sym(either(x, "floating", "float", "nofloat")),
               jwind_script_local::sym(either(x, "hasmenu", "menu", "nomenu")),
               jwind_script_local::sym(either(x, "hasminimize", "minimize", "nominimize"))});
    const int32_t *limits = x->contentlimits;
    // Content limits win when present; otherwise the component's current limits are saved as
    // "constrain". Without either, no limits are written.
    if (limits[0] || limits[1] || limits[2] || limits[3]) {
        insert(b, {r, window, jwind_script_local::sym("constraincontent"),
                   jwind_script_local::number(limits[0]), jwind_script_local::number(limits[1]),
                   jwind_script_local::number(limits[2]), jwind_script_local::number(limits[3])});
    } else if (x->component) {
        const auto &c = x->component->getPatcherConstrainer();
        insert(b, {r, window, jwind_script_local::sym("constrain"),
                   jwind_script_local::number(c.getMinimumWidth()),
                   jwind_script_local::number(c.getMinimumHeight()),
                   jwind_script_local::number(c.getMaximumWidth()),
                   jwind_script_local::number(c.getMaximumHeight())});
    }
    t_atom_long edges[4];
    // Without a live owner the window's own content rectangle is used, turned from x, y, width,
    // height into edges: 100 50 400 300 becomes 100 50 500 350. The first loop must run first, as
    // the second adds to its results.
    if (!owner_edges(x, "rect", edges)) {
        double rect[4];
        jwind_contentrect(x, rect);
        for (int i = 0; i < 2; ++i) edges[i] = static_cast<t_atom_long>(std::trunc(rect[i]));
        for (int i = 2; i < 4; ++i)
            edges[i] = edges[i - 2] + static_cast<t_atom_long>(std::trunc(rect[i]));
    }
    insert(b, {r, window, jwind_script_local::sym("size"), jwind_script_local::number(edges[0]),
               jwind_script_local::number(edges[1]), jwind_script_local::number(edges[2]),
               jwind_script_local::number(edges[3])});
    // The word is itself the command here, handled by jw_title or jw_notitle.
    insert(b, {r, window, jwind_script_local::sym(either(x, "hastitlebar", "title", "notitle"))});
    // Has to come last: the flags, size and title before it are merely queued on playback until
    // this applies them.
    insert(b, {r, window, jwind_script_local::sym("exec")});
    return nullptr;
}

namespace jwind_script_local {
// A template because the handlers differ in their parameters; as_method brings each to the type
// that registration takes.
template <class F>
void add_code(t_class *c, F *f, const char *name)
{
    class_addcodemethod(c, as_method(f), name);
}
}  // namespace jwind_script_local

}  // namespace

// The names must match what jwind_window builds, "jw_" plus the command. A handler not registered
// here is not found, and its command does nothing.
void jwind_script_addmethods(t_class *c) noexcept
{
    jwind_script_local::add_code(c, jwind_window, "window");
    jwind_script_local::add_code(c, jwind_savewindow, "savewindow");
    jwind_script_local::add_code(c, jw_flags, "jw_flags");
    jwind_script_local::add_code(c, jw_title, "jw_title");
    jwind_script_local::add_code(c, jw_notitle, "jw_notitle");
    jwind_script_local::add_code(c, jw_menu, "jw_menu");
    jwind_script_local::add_code(c, jw_nomenu, "jw_nomenu");
    jwind_script_local::add_code(c, jw_zoom, "jw_zoom");
    jwind_script_local::add_code(c, jw_size, "jw_size");
    jwind_script_local::add_code(c, jw_windowrect, "jw_windowrect");
    jwind_script_local::add_code(c, jw_constrain, "jw_constrain");
    jwind_script_local::add_code(c, jw_constraincontent, "jw_constraincontent");
    jwind_script_local::add_code(c, jw_exec, "jw_exec");
    jwind_script_local::add_code(c, jw_getflags, "jw_getflags");
    jwind_script_local::add_code(c, jw_gettitle, "jw_gettitle");
    jwind_script_local::add_code(c, jw_getsize, "jw_getsize");
    jwind_script_local::add_code(c, jw_getwindowrect, "jw_getwindowrect");
    jwind_script_local::add_code(c, jw_getvisiblecanvasrect, "jw_getvisiblecanvasrect");
}
