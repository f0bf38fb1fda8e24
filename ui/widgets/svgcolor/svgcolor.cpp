// SPDX-License-Identifier: GPL-3.0-or-later
/* The SVG colour box. Its remap lists hold doubles as given; the components pack them to 8
   bits a channel when they paint, so two sources that differ below a byte are two entries here
   and one colour on the screen. A source is matched exactly (all four numbers equal), so
   sending a pair again with another target replaces it. The view owns each component once
   the box has handed it over ("setcontainedcomponent"): the box keeps a safe pointer per view
   and forgets it on "freepatcherview", and a box freed before its components leaves them with
   no owner, so neither order of going frees anything twice. Main thread. */
#include "ui/widgets/svgcolor/svgcolor.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <utility>

#include "kernel/object/classes/method_cast.h"
#include "ui/widgets/svgcolor/SvgButtonComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_dictobj.h"
#include "zol_jbox.h"
#include "zol_post.h"
#include "zol_string.h"

namespace {

constexpr int32_t svgcolor_box_flags =
    ZOL_JBOX_DRAWFIRSTIN | ZOL_JBOX_NODRAWBOX | ZOL_JBOX_GROWBOTH;
// Fixes both the number of lists in a box and the range "getremap" accepts, 0 to 4; list_names
// must have a name for each.
constexpr int list_count = 5;
constexpr int pulse_period_ms = 50;
constexpr float pulse_step = 0.05f;

// Only the first count rows mean anything. Rows past them keep whatever numbers they last held,
// because clearing and adding never wipe them.
typedef struct svgcolor_list {
    double sources[svgcolor_pairs_most][4]; /* r, g, b, a from 0 to 1 */
    double targets[svgcolor_pairs_most][4];
    int32_t count;
} t_svgcolor_list;

// One component per view; the view owns them.
struct SvgColorViews {
    // The safe pointer turns null when the view deletes the component, so an entry may stay here
    // for a while with nothing behind it; readers must test it before use.
    std::map<t_object *, juce::Component::SafePointer<SvgButtonComponent>> shown;
};

typedef struct svgcolor {
    // Must stay the first member: the box is handed about as a t_object and cast back to
    // t_svgcolor, as svgcolor_component does.
    t_jbox box;
    // Held by pointer because object_alloc hands out plain memory and runs no C++ constructor,
    // which a std::map member would need.
    SvgColorViews *views; /* made in the constructor, freed in the destructor */
    t_symbol *filename;
    t_symbol *dataname;   /* the dictionary the box stands for */
    t_symbol *dragrole;
    int32_t dataindex;    /* kept for the client */
    int32_t state;        /* non-zero selects the on list */
    char togglemode;
    char draggable;
    char freesize;        /* off: the picture keeps its proportions */
    char pulsate;
    char visible;
    char drawcontentarea;
    t_svgcolor_list lists[list_count]; /* global, mouse over, mouse down, on, off */
    t_dictionary *held;   /* one reference, from "dictionary" */
    int32_t bordersize;   /* inset of the picture */
} t_svgcolor;

t_class *svgcolor_class = nullptr;

// The position in this table is the list's number everywhere else. SvgButtonComponent asks
// "getremap" for 1 while the mouse is over and 2 while it is down, and remap_attributes repeats
// the numbers, so a new order here must be carried to both.
constexpr const char *list_names[list_count] = {"remap_global", "remap_mouseover",
                                                "remap_mousedown", "remap_on", "remap_off"};

// Symbols are compared by pointer, which works because gensym gives the same symbol for the same
// text. Returns -1 for a name that is no list.
int list_index(t_symbol *name)
{
    for (int i = 0; i < list_count; ++i)
        if (name == gensym(list_names[i])) return i;
    return -1;
}

// Runs each on the live component of every view and skips views whose component is already
// deleted. The callback must not add or remove views, as the map is being walked.
template <typename Each>
void each_component(t_svgcolor *x, Each each)
{
    if (!x->views) return;
    for (auto &[view, component] : x->views->shown)
        if (SvgButtonComponent *c = component.getComponent()) each(*c);
}

void repaint_all(t_svgcolor *x)
{
    each_component(x, [](SvgButtonComponent &c) { c.repaint(); });
}

bool same_colour(const double *a, const double *b)
{
    return std::equal(a, a + 4, b);
}

// Replaces the pair of that source, else appends it while the list has room.
void put_pair(t_svgcolor *x, int index, const double *source, const double *target)
{
    // With two entries stored, a source equal to the second stops the search at 1 and only its
    // target changes in effect; an unknown source ends it at 2, the count, and becomes the third
    // entry. Entries never move, so the first one stays first, which the remap attributes rely on.
    t_svgcolor_list &list = x->lists[index];
    int32_t at = 0;
    while (at < list.count && !same_colour(list.sources[at], source)) ++at;
    if (at == list.count) {
        if (list.count == svgcolor_pairs_most) return;  // full: dropped without a word
        ++list.count;
    }
    std::copy(source, source + 4, list.sources[at]);
    std::copy(target, target + 4, list.targets[at]);
    repaint_all(x);
}

// The first n atoms as numbers; false when one is no number.
bool numbers_of(int32_t n, const t_atom *av, double *out)
{
    // Stops at the first atom that is no number, so out may be partly written when the result is
    // false; callers then drop it. Whole numbers are accepted and converted, so 1 and 1. give the
    // same colour.
    for (int32_t i = 0; i < n; ++i) {
        const short type = atom_gettype(&av[i]);
        if (type != atomtype_long && type != atomtype_float) return false;
        out[i] = atom_getfloat(&av[i]);
    }
    return true;
}

// One method serves all five list messages, and the selector s picks the list. "remap_on 1 0 0 1 0
// 0 1 1" stores opaque red as the source and opaque blue as the target in list 3. Atoms after the
// eighth are ignored.
void *svgcolor_remap(t_svgcolor *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    const int index = list_index(s);
    if (index < 0) return nullptr;
    double values[8];
    if (ac < 8 || !av || !numbers_of(8, av, values)) {
        object_error(&x->box.b_ob, "%s requires 8 arguments", s->s_name);
        return nullptr;
    }
    put_pair(x, index, values, values + 4);
    return nullptr;
}

// Without arguments all lists are emptied, with a list's name only that one. An unknown name or a
// number empties nothing, though the components are still repainted.
void *svgcolor_clear(t_svgcolor *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) {
        // Resetting the count is enough for painting, but the numbers stay behind: a later write
        // to a remap attribute takes the old first source from row 0.
        for (t_svgcolor_list &list : x->lists) list.count = 0;
    } else if (atom_gettype(av) == atomtype_sym) {
        if (const int index = list_index(atom_getsym(av)); index >= 0) x->lists[index].count = 0;
    }
    repaint_all(x);
    return nullptr;
}

// Answers the component's remap() at each paint. The pairs are laid out flat, four doubles a
// colour, so pair 2 begins at element 8; each buffer given must hold svgcolor_pairs_most * 4
// doubles, as no size is passed. The count is zeroed before the index is checked, so a bad index
// reads as an empty list.
void *svgcolor_getremap(t_svgcolor *x, t_ptr_int index, int32_t *count, double *sources,
                        double *targets) noexcept
{
    if (!count) return nullptr;
    *count = 0;
    if (index < 0 || index >= list_count) return nullptr;
    const t_svgcolor_list &list = x->lists[index];
    for (int32_t i = 0; i < list.count; ++i) {
        if (sources) std::copy(list.sources[i], list.sources[i] + 4, sources + 4 * i);
        if (targets) std::copy(list.targets[i], list.targets[i] + 4, targets + 4 * i);
    }
    *count = list.count;
    return nullptr;
}

void *svgcolor_int(t_svgcolor *x, t_atom_long n) noexcept
{
    x->state = int32_t(n);
    each_component(x, [x](SvgButtonComponent &c) {
        // Compared with the component's own state, not the box's former one: in toggle mode a
        // mouse-up flips the component without writing to x->state. Sending 1 twice with a click
        // between therefore still brings the component back to 1.
        if (c.getToggleState() == x->state) return;
        c.setToggleState(x->state);
        c.repaint();
    });
    jbox_redraw(&x->box);
    return nullptr;
}

void start_pulse(t_svgcolor *x, SvgButtonComponent &c)
{
    if (x->pulsate) {
        // At 0.05 a tick and 50 ms between ticks, the fall from full opacity to about half takes
        // some ten ticks, or half a second.
        c.startPulse(pulse_period_ms, pulse_step);
    } else {
        c.stopPulse();
        // Stopping the timer leaves the opacity wherever the pulse had brought it, so it has to be
        // put back to full here.
        c.setOpacity(1.0f);
        c.repaint();
    }
}

void *svgcolor_pulsate(t_svgcolor *x, t_atom_long on) noexcept
{
    const char pulsate = on != 0 ? 1 : 0;
    // A repeated "pulsate 1" must end here, since startPulse sets the opacity back to full and
    // restarts the timer, which would show as a jump.
    if (pulsate == x->pulsate) return nullptr;
    x->pulsate = pulsate;
    each_component(x, [x](SvgButtonComponent &c) { start_pulse(x, c); });
    return nullptr;
}

void *svgcolor_reload(t_svgcolor *x) noexcept
{
    // A component without a picture ignores this, so a file that did not load before is tried
    // again by setting "filename", not by "reload".
    each_component(x, [](SvgButtonComponent &c) { c.reload(); });
    return nullptr;
}

void *svgcolor_dictionary(t_svgcolor *x, t_symbol *name) noexcept
{
    // The lookup also takes a reference, which the box keeps in held until another dictionary
    // replaces it or the box is freed. When the name is not found, the former dictionary, name and
    // drag role all stay.
    t_dictionary *found = name ? dictobj_findregistered_retain(name) : nullptr;
    if (!found) {
        if (name && name->s_name[0])
            object_error(&x->box.b_ob, "no dictionary named %s", name->s_name);
        return nullptr;
    }
    // Released only after the new one is retained, so naming the dictionary already held cannot
    // drop its last reference in between.
    if (x->held) dictobj_release(x->held);
    x->held = found;
    x->dataname = name;
    x->dragrole = gensym("patcherdictionary");
    return nullptr;
}

void *svgcolor_getname(t_svgcolor *x, t_symbol **out) noexcept
{
    if (out) *out = x->dataname;
    return nullptr;
}

// Brings a new component, which starts with its own defaults, to the box's present settings. The
// setters of the box reach only components that exist at the time, so a setting they pass on must
// be passed on here too.
void settle(t_svgcolor *x, SvgButtonComponent &c)
{
    c.setVisible(x->visible != 0);  // the view shows what it is handed
    c.setToggleMode(x->togglemode != 0);
    if (c.getToggleState() != x->state) {
        c.setToggleState(x->state);
        c.repaint();
    }
    c.setKeepSquare(x->freesize == 0);
    c.setUseContentArea(x->drawcontentarea != 0);
    // Nothing to do when the pulse is off: a new component already has full opacity and no running
    // timer.
    if (x->pulsate) start_pulse(x, c);
    c.repaint();
}

void *svgcolor_newpatcherview(t_svgcolor *x, t_object *view) noexcept
{
    static t_symbol *const setcontained = gensym("setcontainedcomponent");
    // A view that has no "setcontainedcomponent" method could not take ownership, so no component
    // is made for it.
    if (!view || !x->views || !zgetfn(view, setcontained)) return nullptr;
    // The function is noexcept, so an exception let out of it would end the program; caught here,
    // it only ends the attempt.
    try {
        auto made = std::make_unique<SvgButtonComponent>(&x->box.b_ob, view, x->filename);
        // Taken: the view owns it from here on.
        if (object_method(view, setcontained, x, made.get()) != nullptr) return nullptr;
        // Release comes only after the view has accepted. On a refusal, a non-null answer, the
        // unique_ptr still owns the component and deletes it.
        SvgButtonComponent *c = made.release();
        x->views->shown[view] = c;
        settle(x, *c);
    } catch (...) {
    }
    return nullptr;
}

void *svgcolor_freepatcherview(t_svgcolor *x, t_object *view) noexcept
{
    if (x->views) x->views->shown.erase(view);
    return nullptr;
}

// Answers "patcherview_vis" and "patcherview_invis" without acting on them; whether a component
// shows is governed by the "visible" attribute.
void *svgcolor_nothing(t_svgcolor *, t_object *) noexcept
{
    return nullptr;
}

void *svgcolor_notify(t_svgcolor *x, t_symbol *s, t_symbol *msg, void *sender,
                      void *data) noexcept
{
    jbox_notify(&x->box, s, msg, sender, data);
    return nullptr;
}

// A symbol as it is, a string object's text as a symbol, anything else the empty symbol.
t_symbol *name_of(int32_t ac, const t_atom *av)
{
    if (ac < 1 || !av) return gensym("");
    if (atom_gettype(av) == atomtype_sym) return atom_getsym(av);
    if (atomisstring(av)) {
        const char *text = string_getptr(static_cast<t_string *>(atom_getobj(av)));
        return gensym(text ? text : "");
    }
    return gensym("");
}

t_zol_err filename_set(t_svgcolor *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // The new name is stored even if it does not load. Existing components then keep their old
    // picture, while one made later for another view starts with none.
    x->filename = name_of(ac, av);
    each_component(x, [x](SvgButtonComponent &c) { c.setFile(x->filename); });
    return ZOL_ERR_NONE;
}

char flag_of(int32_t ac, const t_atom *av)
{
    // Reduced to 0 or 1 before it is stored in a char; 256, for one, could otherwise lose its only
    // set bit and read as off.
    return ac > 0 && av && atom_getlong(av) != 0 ? 1 : 0;
}

t_zol_err togglemode_set(t_svgcolor *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    x->togglemode = flag_of(ac, av);
    each_component(x, [x](SvgButtonComponent &c) { c.setToggleMode(x->togglemode != 0); });
    return ZOL_ERR_NONE;
}

t_zol_err visible_set(t_svgcolor *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    x->visible = flag_of(ac, av);
    each_component(x, [x](SvgButtonComponent &c) { c.setVisible(x->visible != 0); });
    return ZOL_ERR_NONE;
}

t_zol_err drawcontentarea_set(t_svgcolor *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    x->drawcontentarea = flag_of(ac, av);
    each_component(x, [x](SvgButtonComponent &c) {
        c.setUseContentArea(x->drawcontentarea != 0);
        c.repaint();
    });
    return ZOL_ERR_NONE;
}

// The attribute of each state list: writing four numbers retargets the list's first entry.
struct RemapAttribute {
    const char *name;
    int index;
};
constexpr RemapAttribute remap_attributes[] = {{"off_remap", 4},
                                               {"mouseover_remap", 1},
                                               {"mousedown_remap", 2},
                                               {"on_remap", 3}};

template <int I>
t_zol_err remap_attribute_set(t_svgcolor *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    double target[4];
    if (ac != 4 || !av || !numbers_of(4, av, target)) return ZOL_ERR_NONE;
    const int index = remap_attributes[I].index;
    // The first entry's source as stored: an empty list's reads as 0 0 0 0 at first.
    double source[4];
    // Copied out first because put_pair writes to the same row, and std::copy may not be given a
    // destination that lies in its source range. As the source equals row 0, a filled list has its
    // first target replaced and an empty one gains its first entry.
    std::copy(x->lists[index].sources[0], x->lists[index].sources[0] + 4, source);
    put_pair(x, index, source, target);
    return ZOL_ERR_NONE;
}

// Reads as the first entry's target, 0 0 0 0 while the list is empty.
template <int I>
t_zol_err remap_attribute_get(t_svgcolor *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc_array(4, ac, av, &alloc) != ZOL_ERR_NONE)
        return ZOL_ERR_OUT_OF_MEMORY;
    const t_svgcolor_list &list = x->lists[remap_attributes[I].index];
    for (int i = 0; i < 4; ++i) atom_setfloat(*av + i, list.count > 0 ? list.targets[0][i] : 0.0);
    *ac = 4;
    return ZOL_ERR_NONE;
}

void *svgcolor_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Made from a box dictionary only: (patcher, dictionary), as a patcher makes its boxes.
    t_dictionary *d = ac > 1 && av && atom_gettype(&av[1]) == atomtype_obj
                          ? object_dictionaryarg(1, &av[1])
                          : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_svgcolor *>(object_alloc(svgcolor_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, svgcolor_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    // The nothrow form gives null instead of an exception, which must not leave this noexcept
    // function.
    x->views = new (std::nothrow) SvgColorViews;
    if (!x->views) {
        object_free(x);
        return nullptr;
    }
    // Defaults go in before attr_dictionary_process, so that values from the box's dictionary
    // replace them and not the other way round.
    x->filename = gensym("");
    x->dataname = gensym("");
    x->dragrole = gensym("object");
    x->draggable = 1;
    x->visible = 1;
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void svgcolor_free(t_svgcolor *x) noexcept
{
    // Views may be null here, as svgcolor_new also frees a box whose construction stopped early.
    if (x->views) {
        each_component(x, [](SvgButtonComponent &c) {
            c.stopPulse();
            // The view may keep the component, and paint it, after the box is gone. Without this,
            // its next paint would send "getremap" to freed memory. It has to happen before the
            // map is deleted, which is the only way to reach the components.
            c.forgetOwner();
        });
        delete x->views;
        x->views = nullptr;
    }
    if (x->held) dictobj_release(x->held);
    x->held = nullptr;
    jbox_free(&x->box);
}

// With a null setter the attribute is written straight to the field at offset, and no component is
// told of the change.
void add_flag(t_class *c, const char *name, size_t offset, method setter, bool saved)
{
    class_addattr(c, attr_offset_new(name, gensym("char"), 0, nullptr, setter,
                                     static_cast<int32_t>(offset)));
    if (saved) class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
}

// Makes one getter and setter for each row of remap_attributes at compile time; the row number is
// built into each function. The offsets are 0 because the values live in the lists and pass
// through these accessors.
template <size_t... I>
void add_remap_attributes(t_class *c, std::index_sequence<I...>)
{
    (class_addattr(c, attr_offset_array_new(remap_attributes[I].name, gensym("float64"), 4, 0,
                                            as_method(remap_attribute_get<I>),
                                            as_method(remap_attribute_set<I>), 0, 0)),
     ...);
    (class_attr_addattr_parse(c, remap_attributes[I].name, "paint", gensym("long"), 0, "1"), ...);
}

void add_attributes(t_class *c)
{
    using X = t_svgcolor;
    class_addattr(c, attr_offset_new("filename", gensym("symbol"), 0, nullptr,
                                     as_method(filename_set), offsetof(X, filename)));
    class_attr_addattr_parse(c, "filename", "save", gensym("long"), 0, "1");
    class_addattr(c, attr_offset_new("dataname", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(X, dataname)));
    class_attr_addattr_parse(c, "dataname", "save", gensym("long"), 0, "1");
    class_addattr(c, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(X, dragrole)));
    class_addattr(c, attr_offset_new("dataindex", gensym("int32"), 0, nullptr, nullptr,
                                     offsetof(X, dataindex)));
    class_attr_addattr_parse(c, "dataindex", "save", gensym("long"), 0, "1");
    add_flag(c, "togglemode", offsetof(X, togglemode), as_method(togglemode_set), true);
    // Needs no setter: the component reads the attribute from the box when a drag begins.
    add_flag(c, "draggable", offsetof(X, draggable), nullptr, true);
    class_attr_addattr_parse(c, "draggable", "style", gensym("symbol"), 0, "onoff");
    class_attr_addattr_parse(c, "draggable", "label", gensym("symbol"), 0, "Draggable");
    class_attr_addattr_parse(c, "draggable", "default", gensym("long"), 0, "1");
    add_flag(c, "freesize", offsetof(X, freesize), nullptr, false);
    add_flag(c, "visible", offsetof(X, visible), as_method(visible_set), false);
    add_flag(c, "drawcontentarea", offsetof(X, drawcontentarea), as_method(drawcontentarea_set),
             false);
    // Also read by the component, at each paint, so there is no copy in it to keep up to date.
    class_addattr(c, attr_offset_new("bordersize", gensym("int32"), 0, nullptr, nullptr,
                                     offsetof(X, bordersize)));
    add_remap_attributes(c, std::make_index_sequence<std::size(remap_attributes)>{});
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
}

}  // namespace

void svgcolor_initclass(void) noexcept
{
    // A second call does nothing. The pointer is set only when registration succeeds, so until
    // then svgcolor_component finds nothing.
    if (svgcolor_class) return;
    t_class *c = class_new("svgcolor", as_method(svgcolor_new), as_method(svgcolor_free),
                           sizeof(t_svgcolor), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    jbox_initclass(c, 0);
    // The list names are also the message names, which is why svgcolor_remap can look its list up
    // by selector.
    for (const char *name : list_names)
        class_addmethod(c, as_method(svgcolor_remap), name, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(svgcolor_clear), "clear", ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(svgcolor_getremap), "getremap");
    class_addmethod(c, as_method(svgcolor_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(svgcolor_pulsate), "pulsate", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(svgcolor_reload), "reload", 0);
    class_addmethod(c, as_method(svgcolor_dictionary), "dictionary", ZOL_ARG_SYM, 0);
    class_addcodemethod(c, as_method(svgcolor_getname), "getname");
    class_addcodemethod(c, as_method(svgcolor_newpatcherview), "newpatcherview");
    class_addcodemethod(c, as_method(svgcolor_freepatcherview), "freepatcherview");
    class_addcodemethod(c, as_method(svgcolor_nothing), "patcherview_vis");
    class_addcodemethod(c, as_method(svgcolor_nothing), "patcherview_invis");
    class_addcodemethod(c, as_method(svgcolor_notify), "notify");
    add_attributes(c);
    if (class_register(gensym("box"), c) == ZOL_ERR_NONE) svgcolor_class = c;
}

SvgButtonComponent *svgcolor_component(t_object *box, t_object *view) noexcept
{
    // The class name is checked before the cast, since a box of another class has no views member
    // to read.
    if (!box || !svgcolor_class || object_classname(box) != gensym("svgcolor")) return nullptr;
    auto *x = reinterpret_cast<t_svgcolor *>(box);
    if (!x->views) return nullptr;
    // Uses find, as operator[] would add an empty entry for a view the box was never shown in. The
    // result is also null when the view's component has already been deleted.
    auto found = x->views->shown.find(view);
    return found == x->views->shown.end() ? nullptr : found->second.getComponent();
}
