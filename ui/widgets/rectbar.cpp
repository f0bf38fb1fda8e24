// SPDX-License-Identifier: GPL-3.0-or-later
/* The rectangle bar ("rectbar" of "box"): a strip of up to 49 keyed horizontal ranges, each
   with a small state number that picks one of eight colours (0 the background, 7 the play
   colour). The pointer tracks the rectangle it is over; with "expand" that one grows to the
   box's height, and a click may toggle its state. Attached clients hear "rectbar_track" and
   "rectbar_click" (with the view) and "rectbar_modified" (with the key). The caption over a
   rectangle is a "caption" object of "nobox", when that class exists. States outside 0..7
   are refused wherever they come from, since they index the colours. Main thread. */
#include "ui/widgets/rectbar.h"

#include <cstddef>
#include <cstring>

#include "graphics/colors/themecolour.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_translation.h"

namespace {

// Draws a row of ranges and lets the pointer and messages change them. Each range is one index
// into the parallel arrays of keys, starts, ends and states, and the entries below count are the
// live ones. Messages find their index by key; pointer events find theirs through hit and record
// it in mouseover, which painting then uses to pick the highlighted range. Changes ask for a
// redraw instead of drawing themselves. The class must be initialised before a box is made.
constexpr int places = 50;
// One less than the places, so that removing the last of 49 ranges, index 48, still forms the
// address of element 49 inside the arrays, although nothing is moved from it.
constexpr int most = 49;
constexpr int colours = 8;
constexpr int32_t rectbar_box_flags = 67;

// Many fields are published as attributes by their offset, with the type named in
// rectbar_initclass. Changing a field's type here therefore means changing the type name there as
// well.
typedef struct rectbar {
    t_jbox box;
    double bgcolor[4];  /* state 0 */
    double color[4];    /* state 1 */
    double color2[4];
    double color3[4];
    double color4[4];
    double color5[4];
    double color6[4];
    double playcolor[4];  /* state 7 and the play triangle */
    t_symbol *keys[places];
    t_object *caption;         /* made at creation, freed with the box; null without the class */
    t_object *statesupplier;   /* answers "getstate" when set */
    t_atom_long id;            /* handed to the state supplier */
    double starts[places];     /* box pixels */
    double ends[places];
    char states[places];       /* 0..7 */
    int32_t count;
    t_atom_long mouseover;     /* index, -1 for none */
    char expand;
    char toggle;
    char playbutton;
    char pressed;              /* while the button is down */
    char showcaption;
    t_atom_long normalheight;  /* pixels */
    // How much the top of the strip is brightened towards a vertical fade; 0 gives a flat fill.
    double gradient;
} t_rectbar;

t_class *rectbar_class = nullptr;

// Takes the wide integer so that the test comes before any narrowing to char: 256 would otherwise
// become 0 and pass.
bool valid_state(t_atom_long state)
{
    return state >= 0 && state < colours;
}

// Does no range check of its own, so the caller must have passed the state through valid_state.
// The table order is the meaning of the state numbers.
const double *state_colour(const t_rectbar *x, int state)
{
    const double *table[colours] = {x->bgcolor, x->color,  x->color2, x->color3,
                                    x->color4,  x->color5, x->color6, x->playcolor};
    return table[state];
}

// Symbols are unique per name, so comparing pointers compares names. Returns -1 for an unknown
// key.
int find_key(const t_rectbar *x, t_symbol *key)
{
    for (int i = 0; i < x->count; ++i)
        if (x->keys[i] == key) return i;
    return -1;
}

void theme_rgba(const char *name, double *rgba)
{
    const juce::Colour c = jcolor_themecolour(name, juce::Colours::grey);
    rgba[0] = c.getFloatRed();
    rgba[1] = c.getFloatGreen();
    rgba[2] = c.getFloatBlue();
    rgba[3] = c.getFloatAlpha();
}

void *rectbar_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // (patcher, box dictionary), as every box is made; nothing else makes one
    t_dictionary *d = ac > 1 && atom_gettype(&av[1]) == atomtype_obj
                          ? object_dictionaryarg(1, &av[1])
                          : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_rectbar *>(object_alloc(rectbar_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, rectbar_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    theme_rgba("formatpalette_background", x->bgcolor);
    theme_rgba("formatpalette_inherited", x->color);
    // Index 0 is a real rectangle, so "none" has to be set explicitly. These defaults come before
    // attr_dictionary_process so that values in the box's dictionary replace them.
    x->mouseover = -1;
    x->expand = 1;
    x->toggle = 1;
    x->showcaption = 1;
    x->normalheight = 5;
    x->caption = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("caption"), 0, nullptr));
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void rectbar_free(t_rectbar *x) noexcept
{
    jbox_free(&x->box);
    if (x->caption) object_free(x->caption);
}

void caption_hide(t_rectbar *x)
{
    if (x->caption) object_method(x->caption, gensym("hide"));
}

// The rectangle passed on is the box's position plus the view's own origin, over the full box
// height. With the view at x 100, the box at 20 and a range from 30 to 50, it starts at 150 and is
// 20 wide.
void caption_show(t_rectbar *x, t_object *view, int index)
{
    caption_hide(x);
    if (!x->caption || !view) return;
    double viewRect[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(view, gensym("rect"), 4, viewRect);
    t_rect box = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->box.b_ob, view, &box);
    double rect[4] = {box.x + viewRect[0] + x->starts[index], box.y + viewRect[1],
                      x->ends[index] - x->starts[index], box.height};
    const char *text = str_tr("Set to Default Value");
    object_method(x->caption, gensym("show"), view, rect, const_cast<char *>(text), nullptr,
                  nullptr, reinterpret_cast<void *>(t_ptr_int(0)),
                  reinterpret_cast<void *>(t_ptr_int(1)));
}

// Both edges are exclusive, so at x 10 neither 0 to 10 nor 10 to 20 is hit. Where ranges overlap,
// the one added first wins. Returns -1 for no hit.
int hit(const t_rectbar *x, t_pt pt)
{
    for (int i = 0; i < x->count; ++i) {
        if (!(x->starts[i] < pt.x && pt.x < x->ends[i])) continue;
        // Without expand the height is not tested at all. With it and a normalheight of 5, y 5 can
        // pick any range, while y 8 only keeps the one already tracked.
        if (!x->expand || pt.y <= double(x->normalheight)) return i;
        // Below the strip the grown rectangle holds on; a neighbour never takes over there.
        if (i == x->mouseover) return int(x->mouseover);
    }
    return -1;
}

// 1 when the rectangle under the pointer changed.
int track(t_rectbar *x, t_object *view, t_pt pt, t_symbol *notification)
{
    const int index = hit(x, pt);
    if (index == x->mouseover) return 0;
    // Stored before the notification, so a client that reads mouseover in response sees the new
    // index.
    x->mouseover = index;
    if (notification) object_notify(x, notification, view);
    jbox_redraw(&x->box);
    if (x->showcaption && index >= 0 && x->states[index] != 0) caption_show(x, view, index);
    else caption_hide(x);
    return 1;
}

void *rectbar_mousemove(t_rectbar *x, t_object *view, t_pt pt, long) noexcept
{
    track(x, view, pt, gensym("rectbar_track"));
    return nullptr;
}

void *rectbar_mousedown(t_rectbar *x, t_object *view, t_pt pt, long) noexcept
{
    caption_hide(x);
    x->pressed = 1;
    // Tracking redraws only when the rectangle changed, so the other case asks for the redraw
    // here.
    if (!track(x, view, pt, gensym("rectbar_track"))) jbox_redraw(&x->box);
    return nullptr;
}

void *rectbar_mouseleave(t_rectbar *x, t_object *view, t_pt, long) noexcept
{
    // Already off every rectangle: returning here spares the clients a second notification.
    if (x->mouseover == -1) return nullptr;
    x->mouseover = -1;
    object_notify(x, gensym("rectbar_track"), view);
    caption_hide(x);
    jbox_redraw(&x->box);
    return nullptr;
}

// Tracks once more without a notification, so the click goes to the rectangle under the release
// point, not the one pressed. Clients hear the click before the toggle and the modification after
// it. Toggling does not remember colours: state 5 becomes 0, and the next click makes it 1.
void *rectbar_mouseup(t_rectbar *x, t_object *view, t_pt pt, long) noexcept
{
    x->pressed = 0;
    track(x, view, pt, nullptr);
    const t_atom_long index = x->mouseover;
    if (index >= 0 && index < x->count) {
        object_notify(x, gensym("rectbar_click"), view);
        if (x->toggle) {
            x->states[index] = x->states[index] ? 0 : 1;
            object_notify(x, gensym("rectbar_modified"), x->keys[index]);
        }
    }
    jbox_redraw(&x->box);
    return nullptr;
}

// Adds a range, or moves the existing one when the key is already present. Fewer than three
// arguments or a key that is not a symbol is ignored. A state of 9 is treated like -1: the range
// is still placed, but its state is not touched.
void rectbar_addrect(t_rectbar *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 3 || atom_gettype(&av[0]) != atomtype_sym) return;
    t_symbol *key = atom_getsym(&av[0]);
    const double start = atom_getfloat(&av[1]), end = atom_getfloat(&av[2]);
    const t_atom_long state = ac > 3 ? atom_getlong(&av[3]) : 0;
    // -1 keeps an existing rectangle's state; a new one starts at 0, as when none is given.
    const bool keep = state == -1 || !valid_state(state);
    int index = find_key(x, key);
    if (index < 0) {
        // A full bar drops new keys silently; ranges already there can still be moved, since they
        // do not get here.
        if (x->count >= most) return;
        index = x->count++;
        x->keys[index] = key;
        x->states[index] = 0;
    }
    x->starts[index] = start;
    x->ends[index] = end;
    if (!keep) x->states[index] = char(state);
    jbox_redraw(&x->box);
}

// Closes the gap by shifting the later entries down in all four arrays, which keeps them aligned
// and in order. A new per-range array would need the same move. With 5 ranges, removing index 1
// moves 3 entries.
void rectbar_removerect(t_rectbar *x, t_symbol *key) noexcept
{
    const int index = find_key(x, key);
    if (index < 0) return;
    const size_t later = size_t(x->count - index - 1);
    std::memmove(&x->keys[index], &x->keys[index + 1], later * sizeof x->keys[0]);
    std::memmove(&x->starts[index], &x->starts[index + 1], later * sizeof x->starts[0]);
    std::memmove(&x->ends[index], &x->ends[index + 1], later * sizeof x->ends[0]);
    std::memmove(&x->states[index], &x->states[index + 1], later * sizeof x->states[0]);
    --x->count;
    if (x->mouseover >= x->count) x->mouseover = -1;
    jbox_redraw(&x->box);
}

void rectbar_set(t_rectbar *x, t_symbol *key, t_atom_long state) noexcept
{
    const int index = find_key(x, key);
    if (index < 0 || !valid_state(state)) return;
    x->states[index] = char(state);
    jbox_redraw(&x->box);
}

// An unknown key gives 0, which a caller cannot tell from a range in state 0.
void rectbar_getvalue(t_rectbar *x, t_symbol *key, int32_t *result) noexcept
{
    if (!result) return;
    const int index = find_key(x, key);
    *result = index < 0 ? 0 : x->states[index];
}

// Resetting the count is enough, because addrect fills all four array entries when it takes a new
// index.
void rectbar_clear(t_rectbar *x) noexcept
{
    x->count = 0;
    x->mouseover = -1;
    jbox_redraw(&x->box);
}

// A supplier's answer replaces the stored state for the colour only; it is asked by id and index,
// not by key. The answer is unchecked here, so the caller must validate it.
int painted_state(t_rectbar *x, int index)
{
    if (!x->statesupplier) return x->states[index];
    return int(t_ptr_int(object_method(x->statesupplier, gensym("getstate"),
                                       reinterpret_cast<void *>(t_ptr_int(x->id)),
                                       reinterpret_cast<void *>(t_ptr_int(index)))));
}

void paint_background(t_rectbar *x, t_jgraphics *g, double width)
{
    const double strip = double(x->normalheight);
    // The fade runs down the strip's height only, from the brightened colour at the top to bgcolor
    // itself at normalheight.
    if (x->gradient == 0.0) {
        jgraphics_set_source_rgba(g, x->bgcolor[0], x->bgcolor[1], x->bgcolor[2],
                                  x->bgcolor[3]);
    } else {
        const t_jrgba ground = {x->bgcolor[0], x->bgcolor[1], x->bgcolor[2], x->bgcolor[3]};
        const t_jrgba top = jgraphics_jrgba_brighter(&ground, x->gradient);
        t_jpattern *p = jgraphics_pattern_create_linear(0, 0, 0, strip);
        jgraphics_pattern_add_color_stop_rgba(p, 0, top.red, top.green, top.blue, top.alpha);
        jgraphics_pattern_add_color_stop_rgba(p, 1, ground.red, ground.green, ground.blue,
                                              ground.alpha);
        jgraphics_set_source(g, p);
        jgraphics_pattern_destroy(p);
    }
    jgraphics_rectangle(g, 0, 0, width, strip);
    jgraphics_fill(g);
}

void *rectbar_paint(t_rectbar *x, t_object *view) noexcept
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    if (!g) return nullptr;
    t_rect box = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->box.b_ob, view, &box);
    paint_background(x, g, box.width);
    for (int i = 0; i < x->count; ++i) {
        const bool over = i == x->mouseover;
        double height = double(x->normalheight);
        // The tracked rectangle is drawn at full height even in state 0, in a brightened bgcolor.
        // The others are skipped in state 0, as the background already shows there.
        if (over && x->expand) height = box.height;
        else if (!x->states[i]) continue;
        const int state = painted_state(x, i);
        // Keeps a number outside 0 to 7 from a supplier from indexing past the colour table; that
        // range is simply not drawn.
        if (!valid_state(state)) continue;
        const double *c = state_colour(x, state);
        t_jrgba rgba = {c[0], c[1], c[2], c[3]};
        if (over) rgba = jgraphics_jrgba_brighter(&rgba, 0.25);
        const double w = x->ends[i] - x->starts[i];
        jgraphics_set_source_jrgba(g, &rgba);
        jgraphics_rectangle(g, x->starts[i], 0, w, height);
        jgraphics_fill(g);
        if (!over || !x->playbutton) continue;
        jgraphics_set_source_rgba(g, x->playcolor[0], x->playcolor[1], x->playcolor[2],
                                  x->playcolor[3]);
        // A triangle pointing right, scaled to the rectangle. For a start of 10, a width of 20 and
        // a height of 20 its corners are (16, 4), (24, 10) and (16, 16).
        jgraphics_move_to(g, x->starts[i] + 0.3 * w, 0.2 * height);
        jgraphics_line_to(g, x->starts[i] + 0.7 * w, 0.5 * height);
        jgraphics_line_to(g, x->starts[i] + 0.3 * w, 0.8 * height);
        jgraphics_close_path(g);
        jgraphics_fill(g);
    }
    return nullptr;
}

void add_colour(t_class *c, const char *name, size_t offset)
{
    class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr,
                                           as_method(jgraphics_attr_setrgba), 0,
                                           int32_t(offset)));
    class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "rgba");
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
}

// Unlike the colours, these attributes are not given the save mark here.
void add_value(t_class *c, const char *name, const char *type, size_t offset)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, nullptr, int32_t(offset)));
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
}

}  // namespace

void rectbar_initclass(void) noexcept
{
    // A second call does nothing, so the class is registered once.
    if (rectbar_class) return;
    t_class *c = class_new("rectbar", as_method(rectbar_new), as_method(rectbar_free),
                           sizeof(t_rectbar), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    jbox_initclass(c, 0);
    class_addcodemethod(c, as_method(rectbar_paint), "paint");
    class_addcodemethod(c, as_method(rectbar_mousedown), "mousedown");
    class_addcodemethod(c, as_method(rectbar_mouseup), "mouseup");
    // Entering shares the move handler, so a rectangle is tracked as soon as the pointer arrives.
    class_addcodemethod(c, as_method(rectbar_mousemove), "mouseenter");
    class_addcodemethod(c, as_method(rectbar_mousemove), "mousemove");
    class_addcodemethod(c, as_method(rectbar_mouseleave), "mouseleave");
    class_addmethod(c, as_method(rectbar_addrect), "addrect", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(rectbar_removerect), "removerect", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(rectbar_set), "set", ZOL_ARG_SYM, ZOL_ARG_LONG, 0);
    // Takes a raw pointer for its result, so it is declared as not callable with ordinary typed
    // message arguments.
    class_addmethod(c, as_method(rectbar_getvalue), "getvalue", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(rectbar_clear), "clear", 0);
    add_colour(c, "bgcolor", offsetof(t_rectbar, bgcolor));
    add_colour(c, "color", offsetof(t_rectbar, color));
    add_colour(c, "color2", offsetof(t_rectbar, color2));
    add_colour(c, "color3", offsetof(t_rectbar, color3));
    add_colour(c, "color4", offsetof(t_rectbar, color4));
    add_colour(c, "color5", offsetof(t_rectbar, color5));
    add_colour(c, "color6", offsetof(t_rectbar, color6));
    add_colour(c, "playcolor", offsetof(t_rectbar, playcolor));
    class_addattr(c, attr_offset_new("statesupplier", gensym("object"), 0, nullptr, nullptr,
                                     int32_t(offsetof(t_rectbar, statesupplier))));
    add_value(c, "id", "long", offsetof(t_rectbar, id));
    add_value(c, "mouseover", "long", offsetof(t_rectbar, mouseover));
    add_value(c, "expand", "char", offsetof(t_rectbar, expand));
    add_value(c, "toggle", "char", offsetof(t_rectbar, toggle));
    add_value(c, "playbutton", "char", offsetof(t_rectbar, playbutton));
    add_value(c, "showcaption", "char", offsetof(t_rectbar, showcaption));
    add_value(c, "normalheight", "long", offsetof(t_rectbar, normalheight));
    add_value(c, "gradient", "float64", offsetof(t_rectbar, gradient));
    // The default box is 6 high against a normalheight of 5, so an expanded rectangle grows by
    // just 1 until the box is made taller.
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 100. 6.");
    class_register(gensym("box"), c);
    rectbar_class = c;
}
