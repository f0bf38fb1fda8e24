// SPDX-License-Identifier: GPL-3.0-or-later
/* "tab": a row (or grid) of up to 64 labelled tabs, one of them active. Selecting a tab sends
   its item (the name read as one number, else the whole name as a message) and then its index;
   button mode sends and keeps nothing selected. The active tab is not saved: a new or reloaded
   box has none until a value is sent to it. With no tabs "next" and "prev" leave it at none
   rather than at an index no tab has. Main thread. */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "common/module_attr.h"
#include "common/module_box.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "tab/tab.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"
#include "zol_parameter.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_preset.h"
#include "zol_strutil.h"
#include "zol_style.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Stays null until the end of ext_main and is then read by tab_new, which needs the finished class
// to make a box.
t_class *tab_class = nullptr;

// Symbols looked up once in ext_main. Since gensym gives one pointer per text, the methods compare
// names by pointer, as tab_notify does.
struct TabNames {
    t_symbol *activetab, *tabs, *numtabs, *multiline, *spacing_y, *valign, *tabcolor, *htabcolor,
        *modified, *attr_modified, *empty;
};
TabNames tab_names;

// Turns an index outside 0 to numtabs - 1 into -1, the value for "no tab", instead of moving it to
// the nearest end. With three tabs 2 stays 2, while 3 and -5 both give -1. It compares in the wide
// type before narrowing, so a huge number cannot wrap round to a valid index.
int32_t tab_clampindex(const t_tab *x, t_atom_long index)
{
    return index >= 0 && index < x->numtabs ? static_cast<int32_t>(index) : -1;
}

// An atom's number, truncated toward zero into 32 bits; not-a-number and non-numbers give 0.
t_atom_long tab_long_of(const t_atom *a)
{
    // An integer is passed on at full width; just the float path below is held to 32 bits. Callers
    // clamp or narrow the result themselves.
    if (atom_gettype(a) == atomtype_long) return atom_getlong(a);
    if (atom_gettype(a) != atomtype_float) return 0;
    const double v = atom_getfloat(a);
    // Must come before the clamp and the cast: clamp lets not-a-number through, and converting
    // that to an integer is undefined.
    if (std::isnan(v)) return 0;
    return static_cast<t_atom_long>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

void tab_int(t_tab *x, t_atom_long n) noexcept
{
    // An index no tab has becomes -1, so it sends nothing and clears the active tab.
    tab_select(x, tab_clampindex(x, n));
}

void tab_float(t_tab *x, double f) noexcept
{
    // Goes through an atom to share the truncation of tab_long_of: 1.9 selects tab 1, and -0.5
    // truncates to 0 and selects the first tab.
    t_atom a;
    atom_setfloat(&a, f);
    tab_int(x, tab_long_of(&a));
}

void tab_bang(t_tab *x) noexcept
{
    // Sends the active tab again without changing it. With none active the index is -1 and
    // tab_output returns at once.
    tab_output(x, x->activetab);
}

// The silent counterpart of tab_int: it changes the active tab, notifies and redraws, but sends
// nothing. In button mode the result is always none active.
void tab_set(t_tab *x, t_atom_long n) noexcept
{
    const int32_t index = tab_clampindex(x, n);
    tab_setactive(x, x->button ? -1 : index);
    tab_changed(x);
}

// Sends the tab at index and makes it active, in button mode too.
void tab_step(t_tab *x, int32_t index)
{
    // With no tabs tab_next arrives here with 0, which would be stored as the active index of a
    // tab that does not exist.
    if (x->numtabs == 0) index = -1;
    // Output goes first, so a selection made by a message that comes back during it is overwritten
    // by the index of this step.
    tab_output(x, index);
    tab_setactive(x, index);
    tab_changed(x);
}

void tab_next(t_tab *x) noexcept
{
    // Wraps from the last tab to the first. With none active, -1 + 1 gives 0, so the first step
    // lands on the first tab.
    tab_step(x, x->activetab + 1 < x->numtabs ? x->activetab + 1 : 0);
}

void tab_prev(t_tab *x) noexcept
{
    // Wraps from the first tab to the last. With none active, -2 is below 0 too, so the step lands
    // on the last tab; with no tabs this gives -1.
    tab_step(x, x->activetab - 1 < 0 ? x->numtabs - 1 : x->activetab - 1);
}

// Handles both "symbol" and "setsymbol" and tells them apart by the selector s. A name that
// matches no tab changes nothing and reports no error.
void tab_symbol(t_tab *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    const char *name = s ? s->s_name : "symbol";
    if (ac < 1 || !av) {
        object_error(&x->box.b_ob, "missing argument for message %s", name);
        return;
    }
    // A number is refused even when a tab is named by the same digits, because the search below
    // compares symbols.
    if (ac > 1 || atom_gettype(av) != atomtype_sym) {
        object_error(&x->box.b_ob, "bad argument(s) for message %s", name);
        return;
    }
    t_symbol *wanted = atom_getsym(av);
    for (int32_t i = 0; i < x->numtabs; ++i) {
        // Compares pointers, which is enough for interned symbols. Of several tabs with the same
        // name the lowest index wins, as the loop returns at the first match.
        if (x->tabs[i] != wanted) continue;
        // Unlike tab_select, this makes the tab active before sending, and keeps it active in
        // button mode as well.
        tab_setactive(x, i);
        tab_changed(x);
        if (s != gensym("setsymbol")) tab_output(x, x->activetab);
        return;
    }
}

void tab_color(t_tab *x, t_atom_long n) noexcept
{
    t_jrgba c{0.85, 0.85, 0.85, 1.};
    // Zero and below keep the light grey above. Higher numbers are capped at 15 and then moved up
    // by one: 1 asks for box colour 2, and 20 asks for 16.
    if (n > 0) set_jrgba_from_boxcolor_index(static_cast<int32_t>(std::min<t_atom_long>(n, 15) + 1), &c);
    // Set by attribute, not by writing the field, so that the change can reach tab_notify, which
    // decides the image buffer anew for this colour.
    object_attr_setjrgba(x, tab_names.tabcolor, &c);
}

t_zol_err tab_getvalueof(t_tab *x, int32_t *ac, t_atom **av) noexcept
{
    // The box's value is the active index alone, -1 when no tab is active.
    return module_valueof_long(ac, av, x->activetab);
}

// Restores a value much as tab_select does, output included, but just redraws: no "modified"
// notification is sent from here. An empty list is accepted and changes nothing.
t_zol_err tab_setvalueof(t_tab *x, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const int32_t index = tab_clampindex(x, tab_long_of(av));
    tab_output(x, index);
    tab_setactive(x, x->button ? -1 : index);
    jbox_redraw(&x->box);
    return ZOL_ERR_NONE;
}

void tab_preset(t_tab *x) noexcept
{
    preset_int(&x->box.b_ob, x->activetab);
}

void tab_assist(t_tab *, void *, t_atom_long io, t_atom_long n, char *text) noexcept
{
    if (!text) return;
    // Listed by outlet number from the left, the reverse of the order in which tab_new creates
    // them. A number outside 0 to 2 gives an empty text.
    static const char *const outlets[] = {"Item Index", "Item Symbol", "Idle Item Index"};
    const char *said = io == ZOL_ASSIST_INLET ? "Messages in"
                       : n >= 0 && n < 3      ? outlets[n]
                                              : "";
    snprintf_zero(text, ZOL_ASSIST_SIZE, "%s", said);
}

// Stores the pair as given. The data pointer is neither copied nor freed here, so its owner must
// keep it valid for as long as the callback is set.
void tab_setdragcallback(t_tab *x, t_tab_dragfn fn, void *data) noexcept
{
    x->dragcb = fn;
    x->dragcb_data = data;
}

// Decides whether the box may draw through an image buffer. Where text cannot be antialiased onto
// a transparent background, both tab colours must be opaque and the selected tab must not be shown
// by text colour, unless there are no tabs. For example, an htabcolor alpha of 0.5 turns the
// buffer off there.
void tab_updateimagebuffer(t_tab *x)
{
    t_atom_long use = 0;
    if (jgraphics_system_canantialiastexttotransparentbg()) {
        use = 1;
    } else {
        t_jrgba tab{}, htab{};
        object_attr_getjrgba(x, tab_names.tabcolor, &tab);
        object_attr_getjrgba(x, tab_names.htabcolor, &htab);
        use = tab.alpha >= 1 && htab.alpha >= 1 && (x->numtabs == 0 || !x->colorselectedtext);
    }
    object_attr_setlong(x, gensym("useimagebuffer"), use);
}

t_zol_err tab_notify(t_tab *x, t_symbol *s, t_symbol *msg, void *sender, void *data) noexcept
{
    // For this message data is the attribute that changed, so its name can be asked for. The two
    // colours watched are the ones whose alpha tab_updateimagebuffer reads.
    if (msg == tab_names.attr_modified && data) {
        auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
        if (name == tab_names.tabcolor || name == tab_names.htabcolor) tab_updateimagebuffer(x);
    }
    // Every notification is passed on, handled above or not, so the box's own handling still takes
    // place.
    return jbox_notify(&x->box, s, msg, sender, data);
}

// Attribute setters.

t_zol_err tab_setmode(t_tab *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->mode = static_cast<int32_t>(std::clamp<t_atom_long>(tab_long_of(av), 0, 1));
    // Protecting the active tab from truncation is offered in proportional mode (1) only; with
    // equal spacing (0) the attribute is shown as disabled.
    object_attr_setdisabled(x, gensym("activesafe"), x->mode == 0);
    return ZOL_ERR_NONE;
}

t_zol_err tab_setsegmented(t_tab *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const int32_t v = static_cast<int32_t>(tab_long_of(av));
    // Nothing to do for an unchanged value, which spares the four attribute updates below.
    if (v == x->segmented) return ZOL_ERR_NONE;
    x->segmented = v;
    // These four are disabled while the tabs are segmented. Their values are kept and become
    // editable again when segmented returns to 0.
    for (const char *name : {"valign", "spacing_x", "spacing_y", "multiline"})
        object_attr_setdisabled(x, gensym(name), v != 0);
    return ZOL_ERR_NONE;
}

t_zol_err tab_setmultiline(t_tab *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    // Several lines are allowed only with centred tabs (valign 1). Together with tab_setvalign,
    // which clears multiline when the tabs stop being centred, this keeps multiline at 0 for top
    // and bottom alignment, whichever of the two is set first.
    x->multiline = x->valign == 1 && tab_long_of(av) != 0;
    return ZOL_ERR_NONE;
}

t_zol_err tab_setvalign(t_tab *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const t_atom_long v = tab_long_of(av);
    // Limits the value to the three alignments: -5 gives 0 (top), 1 stays 1 (center) and 7 gives 2
    // (bottom).
    x->valign = v < 1 ? 0 : v > 1 ? 2 : 1;
    const bool centred = x->valign == 1;
    object_attr_setdisabled(x, tab_names.multiline, !centred);
    object_attr_setdisabled(x, tab_names.spacing_y, !centred);
    // Going back to centred does not bring the old setting back: multiline stays 0 until it is set
    // again.
    if (!centred) x->multiline = 0;
    return ZOL_ERR_NONE;
}

t_zol_err tab_setspacing_y(t_tab *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Vertical spacing can be changed for centred tabs only; with another alignment the old value
    // stays.
    if (ac < 1 || !av || x->valign != 1) return ZOL_ERR_NONE;
    const double v = atom_getfloat(av);
    // Keeps whole numbers from 1 up and turns the rest into 0: 3.7 becomes 3, while 0.5, negative
    // numbers, infinity and not-a-number become 0.
    x->spacing_y = v >= 1 && std::isfinite(v) ? std::trunc(v) : 0;
    return ZOL_ERR_NONE;
}

// A finite number at least low into the field; anything else leaves it.
template <double t_tab::*field, int low, int high>
t_zol_err tab_setnumber(t_tab *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const int32_t type = atom_gettype(av);
    const double v = atom_getfloat(av);
    // Not-a-number has to be turned away here, since both clamp and max would return it unchanged
    // and it would end up in the field.
    if ((type != atomtype_long && type != atomtype_float) || std::isnan(v)) return ZOL_ERR_NONE;
    // A high that is not above low means there is no upper limit. With <1, 0>, as for spacing_x,
    // 0.5 becomes 1 and 50 stays 50; with <0, 1>, as for gradient, 1.5 becomes 1.
    x->*field = high > low ? std::clamp(v, double(low), double(high)) : std::max(v, double(low));
    return ZOL_ERR_NONE;
}

t_zol_err tab_setbutton(t_tab *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    x->button = tab_long_of(av) != 0;
    // A button bar keeps nothing selected, so entering the mode drops the active tab. Leaving it
    // does not bring the tab back.
    if (x->button) tab_setactive(x, -1);
    // Hover and press belong to the mode just left and are dropped in both directions.
    x->hoveridx = -1;
    x->pressedidx = -1;
    tab_changed(x);
    return ZOL_ERR_NONE;
}

t_zol_err tab_setscrollmode(t_tab *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const char v = tab_long_of(av) != 0;
    if (v == x->scrollmode) return ZOL_ERR_NONE;
    x->scrollmode = v;
    // Scrolling needs centred tabs. Going through the attribute runs tab_setvalign, which also
    // updates the attributes that depend on the alignment. Turning scroll mode off leaves valign
    // at 1.
    if (v) object_attr_setlong(x, tab_names.valign, 1);
    return ZOL_ERR_NONE;
}

// Changes the count and gives new positions without a name their number as label: going from 3 to
// 5 adds "4" and "5". Lowering the count leaves the names beyond it in the array, so raising it
// again shows them once more.
t_zol_err tab_setnumtabs(t_tab *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const int32_t n = static_cast<int32_t>(std::clamp<t_atom_long>(tab_long_of(av), 0, tab_max));
    if (n == x->numtabs) return ZOL_ERR_NONE;
    x->numtabs = n;
    for (int32_t i = 0; i < n; ++i) {
        // A position that already has a name keeps it. tab_settabs relies on this, as it stores
        // its names before it sets the count.
        if (x->tabs[i] && *x->tabs[i]->s_name) continue;
        char name[16];
        snprintf_zero(name, sizeof name, "%ld", static_cast<long>(i + 1));
        x->tabs[i] = gensym(name);
        tab_forgeticon(x, i);
    }
    // An active tab cut off by a lower count becomes none: with tab 2 active, going from 3 tabs to
    // 2 gives -1.
    x->activetab = tab_clampindex(x, x->activetab);
    // The list of names depends on the count, so "tabs" is marked as changed although its setter
    // did not run.
    object_attr_touch(x, tab_names.tabs);
    return ZOL_ERR_NONE;
}

t_zol_err tab_gettabs(t_tab *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    char alloc = 0;
    // Asks for at least one atom even when there are no tabs; the true count, possibly 0, is
    // written to *ac after the loop.
    if (atom_alloc_array(std::max(x->numtabs, 1), ac, av, &alloc) != ZOL_ERR_NONE)
        return ZOL_ERR_OUT_OF_MEMORY;
    for (int32_t i = 0; i < x->numtabs; ++i)
        atom_setsym(*av + i, x->tabs[i] ? x->tabs[i] : tab_names.empty);
    *ac = x->numtabs;
    return ZOL_ERR_NONE;
}

// Gives the label for any atom: 5 becomes "5" and 2.5 becomes "2.500000", which tab_output can
// read back as numbers. An atom that yields no symbol gives the empty name.
t_symbol *tab_name_of(const t_atom *a)
{
    char text[64];
    switch (atom_gettype(a)) {
    case atomtype_long:
        snprintf_zero(text, sizeof text, "%lld", static_cast<long long>(atom_getlong(a)));
        return gensym(text);
    case atomtype_float:
        snprintf_zero(text, sizeof text, "%f", atom_getfloat(a));
        return gensym(text);
    default: {
        t_symbol *s = atom_getsym(a);
        return s ? s : tab_names.empty;
    }
    }
}

// Replaces all names and fits the count to them. The names are stored first, then the count is set
// through its attribute, then names that the count setter filled in are put back. Atoms beyond
// tab_max are ignored, and an empty list leaves no tabs.
t_zol_err tab_settabs(t_tab *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 0 || (ac > 0 && !av)) return ZOL_ERR_NONE;
    const int32_t n = std::min(ac, tab_max);
    for (int32_t i = 0; i < n; ++i) {
        t_symbol *name = tab_name_of(av + i);
        // A renamed position shows its new icon: the old picture is dropped.
        if (name != x->tabs[i]) tab_forgeticon(x, i);
        x->tabs[i] = name;
    }
    t_atom count;
    atom_setlong(&count, n);
    // With the count unchanged tab_setnumtabs would return early and touch nothing, so the change
    // of names is announced here.
    if (n == x->numtabs) {
        object_attr_touch(x, tab_names.tabs);
        return ZOL_ERR_NONE;
    }
    // Runs tab_setnumtabs, which clamps the active tab, announces "tabs" and numbers the empty
    // positions.
    object_attr_setvalueof(x, tab_names.numtabs, 1, &count);
    // The new count names the empty slots; names given here, even empty ones, stay (a saved
    // bar with an empty tab loads as it was saved).
    bool renamed = false;
    // Example: three tabs receive the four names a, "", c and d. The count setter labels the empty
    // second one "2"; this loop finds that it differs from the given name, puts the empty name
    // back and drops its icon.
    for (int32_t i = 0; i < n; ++i) {
        t_symbol *given = tab_name_of(av + i);
        if (given == x->tabs[i]) continue;
        tab_forgeticon(x, i);
        x->tabs[i] = given;
        renamed = true;
    }
    // The count setter announced the list while it still held the filled-in labels, so listeners
    // are told again once the given names are back.
    if (renamed) object_attr_touch(x, tab_names.tabs);
    return ZOL_ERR_NONE;
}

t_zol_err tab_getactivetabname(t_tab *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // The index is checked again, so having no active tab gives the empty symbol and no read
    // outside the array.
    const int32_t i = tab_clampindex(x, x->activetab);
    return module_valueof_sym(ac, av, i >= 0 && x->tabs[i] ? x->tabs[i] : tab_names.empty);
}

// The parameter's names are the tabs': -1 (not -2) without an out pointer.
t_zol_err tab_enum_get(t_object *o, int32_t *ac, t_atom **av)
{
    if (!ac || !av) return ZOL_ERR_GENERIC;
    return tab_gettabs(reinterpret_cast<t_tab *>(o), nullptr, ac, av);
}

// Goes through the "tabs" attribute, so names set by the parameter take the same path through
// tab_settabs as names set on the box.
t_zol_err tab_enum_set(t_object *o, int32_t ac, t_atom *av)
{
    return object_attr_setvalueof(o, tab_names.tabs, ac, av);
}

void *tab_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = nullptr;
    auto *x = reinterpret_cast<t_tab *>(module_box_new(tab_class, 0x4F, ac, av, &d));
    // The dictionary d comes back from this call and is read further down, after the defaults are
    // in place.
    if (!x) return nullptr;
    x->box.b_firstin = &x->box.b_ob;
    // Outlets are created from right to left: hover, item, index. The numbers in tab_assist count
    // the other way, so a change here must be matched there.
    x->out_hover = outlet_new(x, nullptr);
    x->out_item = outlet_new(x, nullptr);
    x->out_index = intout(x);
    // The count and the names must agree from the start, and they match the "tabs" default "one
    // two three" given to the class.
    x->numtabs = 3;
    x->tabs[0] = gensym("one");
    x->tabs[1] = gensym("two");
    x->tabs[2] = gensym("three");
    // Has to be 1 before the attributes are read: a multiline value read while valign is 0 would
    // be stored as 0 by tab_setmultiline.
    x->valign = 1;
    x->activesafe = 1;
    x->multiline = 1;
    x->truncate = 1;
    x->spacing_x = 4;
    x->spacing_y = 4;
    x->margin = 4;
    x->rounded = 8;
    x->contrastactivetab = 1;
    x->annotation_name = tab_names.empty;
    x->tabcolor = {0.85, 0.85, 0.85, 1.};
    x->htabcolor = {0.6, 0.6, 0.6, 1.};
    x->textcolor = {0.15, 0.15, 0.15, 1.};
    x->bgcolor = {1., 1., 1., 0.};
    jbox_processlegacydefaults(&x->box, d, 0);
    // Runs after the defaults, so values in the dictionary replace them and attributes it lacks
    // keep them. The setters run on a box whose fields are already filled.
    attr_dictionary_process(x, d);
    // Comes after the attributes because their setters can write some of these fields. Whatever
    // was loaded, the box starts with nothing active, hovered or pressed.
    x->pressedidx = x->activetab = x->hoveridx = x->captionidx = x->reportedidx = -1;
    x->clickedidx = -1;
    x->dragcb = nullptr;
    x->incallback = 0;
    // Left to the end, when each field has its starting value.
    jbox_ready(&x->box);
    return x;
}

void tab_free(t_tab *x) noexcept
{
    // Goes over all tab_max positions and not just numtabs, since lowering the count leaves the
    // icons of the positions beyond it in place.
    for (int32_t i = 0; i < tab_max; ++i) tab_forgeticon(x, i);
    jbox_free(&x->box);
}

// One attribute of the class: saved unless told, labelled and filed when given.
void tab_attr(t_class *c, t_object *a, const char *fallback, const char *label,
              const char *category, const char *style = nullptr, bool saved = true)
{
    // The attribute must belong to the class before the calls below can find it by name and add to
    // it.
    class_addattr(c, a);
    const char *name = static_cast<t_symbol *>(object_method(a, gensym("getname")))->s_name;
    if (fallback) class_attr_addattr_parse(c, name, "default", gensym("atom"), 0, fallback);
    if (saved) class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    if (label) module_attr_setsymbol(c, name, "label", gensym_tr(label));
    // Leaving out the category is what hides an attribute: it is marked invisible instead of being
    // filed.
    if (category) module_attr_setsymbol(c, name, "category", gensym_tr(category));
    else class_attr_addattr_parse(c, name, "invisible", gensym("long"), 0, "1");
    if (style) class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, style);
}

t_object *tab_long_attr(const char *name, size_t offset, method setter)
{
    return attr_offset_new(name, gensym("long"), 0, nullptr, setter, static_cast<int32_t>(offset));
}

t_object *tab_float_attr(const char *name, size_t offset, method setter)
{
    return attr_offset_new(name, gensym("float64"), 0, nullptr, setter,
                           static_cast<int32_t>(offset));
}

void tab_value_attributes(t_class *c)
{
    tab_attr(c, tab_long_attr("mode", offsetof(t_tab, mode), module_method(tab_setmode)), "0",
             "Spacing Mode", "Value");
    // The position of each label is the value it stands for, so the list must match the 0 to 1
    // range of tab_setmode.
    module_attr_setenum(c, "mode", {"Equal Spaced", "Proportional"});
    tab_attr(c, tab_long_attr("segmented", offsetof(t_tab, segmented),
                              module_method(tab_setsegmented)),
             "0", "Segmented", "Appearance", "onoff");
    class_attr_addattr_parse(c, "segmented", "basic", gensym("long"), 0, "1");
    tab_attr(c, tab_long_attr("activesafe", offsetof(t_tab, activesafe), nullptr), "1",
             "Protect Active Tab From Truncation", "Value", "onoff");
    tab_attr(c, tab_long_attr("multiline", offsetof(t_tab, multiline),
                              module_method(tab_setmultiline)),
             "1", "Allow Multiple Lines", "Value", "onoff");
    tab_attr(c, tab_long_attr("valign", offsetof(t_tab, valign), module_method(tab_setvalign)),
             "1", "Tab Vertical Alignment", "Value");
    module_attr_setenum(c, "valign", {"Top", "Center", "Bottom"});
    t_object *a = tab_long_attr("truncate", offsetof(t_tab, truncate), nullptr);
    // Limits the value to 0 to 2, one for each of the three labels given below.
    attr_addfilter_clip(a, 0, 2, 1, 1);
    tab_attr(c, a, "1", "Text Truncation", "Value");
    module_attr_setenum(c, "truncate",
                        {"No truncation", "Truncate from the right", "Truncate from the middle"});
    // An upper limit of 0 under a lower one of 1 tells tab_setnumber to apply the minimum alone.
    tab_attr(c, tab_float_attr("spacing_x", offsetof(t_tab, spacing_x),
                               module_method(tab_setnumber<&t_tab::spacing_x, 1, 0>)),
             "4.", "Horizontal Spacing", "Value");
    tab_attr(c, tab_float_attr("spacing_y", offsetof(t_tab, spacing_y),
                               module_method(tab_setspacing_y)),
             "4.", "Vertical Spacing", "Value");
    a = tab_long_attr("margin", offsetof(t_tab, margin), nullptr);
    attr_addfilter_clip(a, 0, 0, 1, 0);
    tab_attr(c, a, "4", "Text Margin", "Value");
    tab_attr(c, tab_long_attr("button", offsetof(t_tab, button), module_method(tab_setbutton)),
             "0", "Button Mode", "Value", "onoff");
    class_attr_addattr_parse(c, "button", "basic", gensym("long"), 0, "1");
}

void tab_appearance_attributes(t_class *c)
{
    tab_attr(c, tab_float_attr("gradient", offsetof(t_tab, gradient),
                               module_method(tab_setnumber<&t_tab::gradient, 0, 1>)),
             "0", "Gradient", "Appearance");
    struct Flag {
        const char *name, *fallback, *label;
        size_t offset;
    };
    // Both flags are single chars without a setter, so the attribute writes straight into the
    // field at the given offset.
    for (const Flag &f : {Flag{"colorselectedtext", "0", "Use Color for Text",
                               offsetof(t_tab, colorselectedtext)},
                          Flag{"contrastactivetab", "1", "Contrasting Text Color",
                               offsetof(t_tab, contrastactivetab)}}) {
        tab_attr(c, attr_offset_new(f.name, gensym("char"), 0, nullptr, nullptr,
                                    static_cast<int32_t>(f.offset)),
                 f.fallback, f.label, "Appearance", "onoff");
        class_attr_addattr_parse(c, f.name, "introduced", gensym("symbol"), 0, "7.0.0");
    }
    tab_attr(c, tab_float_attr("rounded", offsetof(t_tab, rounded),
                               module_method(tab_setnumber<&t_tab::rounded, 0, 0>)),
             "8.", "Round-ness of Tab Corners", "Appearance");
}

void tab_hidden_attributes(t_class *c)
{
    // Neither saved nor shown: the saved "tabs" list restores the count through tab_settabs.
    tab_attr(c, tab_long_attr("numtabs", offsetof(t_tab, numtabs), module_method(tab_setnumtabs)),
             nullptr, nullptr, nullptr, nullptr, false);
    tab_attr(c, tab_long_attr("inspectormode", offsetof(t_tab, inspectormode), nullptr), "0",
             nullptr, nullptr);
    tab_attr(c, attr_offset_new("scrollmode", gensym("char"), 0, nullptr,
                                module_method(tab_setscrollmode), offsetof(t_tab, scrollmode)),
             "0", nullptr, nullptr);
    // Not saved, so a reloaded box starts without an active tab. Users cannot write it, but
    // tab_setactive sets it from code.
    tab_attr(c, attr_offset_new("activetab", gensym("long"), ZOL_ATTR_USER_NOT_WRITABLE, nullptr,
                                nullptr, offsetof(t_tab, activetab)),
             nullptr, nullptr, nullptr, nullptr, false);
    tab_attr(c, attribute_new("activetabname", gensym("symbol"), ZOL_ATTR_NOT_WRITABLE,
                              module_method(tab_getactivetabname), nullptr),
             nullptr, nullptr, nullptr, nullptr, false);
    // Has no field offset, as the names are an array whose valid length is numtabs; the getter and
    // setter build and take apart the list.
    t_object *tabs = attribute_new("tabs", gensym("symbol"), 0, module_method(tab_gettabs),
                                   module_method(tab_settabs));
    tab_attr(c, tabs, "one two three", "Tab Items", "Value", "text_large");
    class_attr_addattr_parse(c, "tabs", "basic", gensym("long"), 0, "1");
    tab_attr(c, attr_offset_new("annotation_name", gensym("symbol"), 0, nullptr, nullptr,
                                offsetof(t_tab, annotation_name)),
             nullptr, nullptr, nullptr, nullptr, false);
}

void tab_colours(t_class *c)
{
    // The colour strings repeat the starting values in tab_new, so a change to one needs the same
    // change to the other. The background has no such string; its transparent white comes from
    // tab_new alone.
    const ModuleColour colours[] = {
        {"tabcolor", "Tab Color (Unselected)", "rect_fill", "elementcolor", nullptr,
         "0.85 0.85 0.85 1.", offsetof(t_tab, tabcolor)},
        {"htabcolor", "Tab Color (Selected)", "rect_fill", "color", nullptr, "0.6 0.6 0.6 1.",
         offsetof(t_tab, htabcolor)},
        {"bgcolor", "Background Color", "rect_fill", "clearcolor", nullptr, nullptr,
         offsetof(t_tab, bgcolor)},
        {"textcolor", "Text Color", "text_letter", "textcolor_inverse", nullptr,
         "0.15 0.15 0.15 1.", offsetof(t_tab, textcolor)},
    };
    module_attr_addcolours(c, colours, std::size(colours));
    class_attr_addattr_parse(c, "bgcolor", "introduced", gensym("symbol"), 0, "7.0.0");
}

void tab_attributes(t_class *c)
{
    tab_value_attributes(c);
    tab_appearance_attributes(c);
    tab_hidden_attributes(c);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 24.");
    tab_colours(c);
    const char *order[] = {"tabs", "button", "multiline", "mode", "activesafe",
                           "valign", "spacing_x", "spacing_y", "truncate", "margin"};
    // Orders count from 1: "tabs" gets 1 and "margin" gets 10. The limit must be changed along
    // with the length of the array.
    for (int i = 0; i < 10; ++i) {
        char text[8];
        snprintf_zero(text, sizeof text, "%d", i + 1);
        class_attr_addattr_parse(c, order[i], "order", gensym("long"), 0, text);
    }
    for (const char *name : {"border", "bordercolor", "borderoncolor", "clicktabcolor",
                             "clicktextcolor", "fadetime", "fadeunselect", "hovertabcolor",
                             "hovertextcolor", "htextcolor"})
        module_attr_addobsolete(c, name);
    class_attr_addattr_parse(c, "style", "introduced", gensym("symbol"), 0, "7.0.0");
    for (const char *name : {"fontname", "fontface", "fontsize"})
        class_attr_addattr_parse(c, name, "styleable", gensym("long"), 0, "1");
}

}  // namespace

// Sends one tab, item first and index last, without touching the active tab. An index outside the
// tabs sends nothing, so callers may pass -1 for none.
void tab_output(t_tab *x, int32_t index) noexcept
{
    if (index < 0 || index >= x->numtabs) return;
    t_symbol *name = x->tabs[index] ? x->tabs[index] : tab_names.empty;
    int32_t ac = 0;
    t_atom *av = nullptr;
    const t_zol_err parsed = atom_setparse(&ac, &av, name->s_name);
    // The item is a number only if the whole name parses to one numeric atom: "12" goes out as an
    // int and "2.5" as a float. "2 3" parses to two atoms and an empty name to none, so both go
    // out as the name itself.
    const int32_t type = parsed == ZOL_ERR_NONE && ac == 1 && av ? atom_gettype(av) : atomtype_sym;
    // Read before sending: the message may come back and rename the tabs.
    const t_atom_long n = type == atomtype_long ? atom_getlong(av) : 0;
    const double f = type == atomtype_float ? atom_getfloat(av) : 0;
    // The number has been copied out by now, so the parsed atoms can go before anything is sent.
    sysmem_freeptr(av);
    if (type == atomtype_long) outlet_int(x->out_item, n);
    else if (type == atomtype_float) outlet_float(x->out_item, f);
    else outlet_anything(x->out_item, name, 0, nullptr);
    outlet_int(x->out_index, index);
}

// Takes the index without checking it; callers pass a valid index or -1 for none.
void tab_setactive(t_tab *x, int32_t index) noexcept
{
    object_attr_setlong(x, tab_names.activetab, index);
}

// Tells listeners that the box's value changed and has it drawn again. It is called after the
// active tab is stored, so that a listener reading the value finds the new one.
void tab_changed(t_tab *x) noexcept
{
    object_notify(x, tab_names.modified, nullptr);
    jbox_redraw(&x->box);
}

// The full selection: send, store, notify. With three tabs, index 1 sends the item and 1 and then
// becomes active, while index 7 sends nothing and clears the active tab. In button mode the item
// is sent but none stays active.
void tab_select(t_tab *x, int32_t index) noexcept
{
    index = tab_clampindex(x, index);
    tab_output(x, index);
    tab_setactive(x, x->button ? -1 : index);
    tab_changed(x);
}

void ext_main(void *) noexcept
{
    module_common_init();
    // Filled before the class is registered, since the methods and tab_new use these symbols. The
    // order must follow the members of TabNames.
    tab_names = {gensym("activetab"), gensym("tabs"),     gensym("numtabs"),
                 gensym("multiline"), gensym("spacing_y"), gensym("valign"),
                 gensym("tabcolor"),  gensym("htabcolor"), gensym("modified"),
                 gensym("attr_modified"), gensym("")};
    t_class *c = class_new("tab", module_method(tab_new), module_method(tab_free), sizeof(t_tab),
                           nullptr, ZOL_ARG_GIMME, 0);
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, 0x40000);
    tab_view_initclass(c);
    class_addmethod(c, module_method(tab_color), "color", ZOL_ARG_LONG, 0);
    if (t_object *color = class_getmethod_object(c, gensym("color")))
        object_attr_setlong(color, gensym("undocumented"), 1);
    tab_attributes(c);
    class_addmethod(c, module_method(tab_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(tab_getvalueof), "getvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(tab_setvalueof), "setvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(tab_preset), "preset", 0);
    class_addmethod(c, module_method(tab_bang), "bang", 0);
    class_addmethod(c, module_method(tab_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(tab_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(tab_set), "set", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(tab_prev), "prev", 0);
    class_addmethod(c, module_method(tab_next), "next", 0);
    // One handler serves this message and the next; it sends output unless the selector is
    // "setsymbol".
    class_addmethod(c, module_method(tab_symbol), "symbol", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(tab_symbol), "setsymbol", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(tab_setdragcallback), "setdragcallback", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(tab_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    t_param_mappable range{};
    range.flags = 0x10 | 3;
    range.override_kind = 2;
    // Ties the parameter's range to the number of tabs, while the two functions below read and
    // write the tab names as its value names.
    range.a = gensym("numtabs");
    range.enum_get = tab_enum_get;
    range.enum_set = tab_enum_set;
    class_parameter_mappable(c, &range);
    tab_class = c;
}
