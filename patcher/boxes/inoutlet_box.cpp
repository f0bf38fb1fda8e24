// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's inlet and outlet boxes ("inlet" and "outlet" of "box"). An inlet box makes
   an inlet on its patcher that forwards to the box's own outlet; an outlet box makes an
   outlet on its patcher fed by the box's own inlet. The box holding the patcher shows the
   patcher's inlets and outlets, so they are kept in the order of their boxes' x positions:
   stable, so that at equal x the one made later, which the kernel puts first, stays first.
   The boxes number themselves by that order. Main thread. */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/prefs/translation/translation_internal.h"
#include "app/shell/loading/objectmaker_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/messages/inlet_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/outlet_internal.h"
#include "kernel/object/hooks/view_hooks.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/objects/builtin_classes_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t inoutlet_box_class_flags = 0x80000;  // "bfixwidth"
constexpr int32_t inoutlet_box_flags = 0x26;       // grows in y, drawn last, no border

/* One record for both: an inlet box's let is the inlet it made on its patcher, an outlet
   box's the outlet. */
typedef struct inoutlet {
    // Must stay first: the code casts freely between t_object, t_jbox and t_inoutlet pointers to
    // the same box.
    t_jbox box;
    // Untyped because outlet decides what it is, so test outlet before casting. Its address is
    // also the box's identity in sorted_lets and compute_index. It stays null when the box has no
    // patcher or a let could not be made.
    void *let;             /* on the patcher; deleted with the box */
    t_string *comment;     /* owned */
    t_object *patcher;     /* the patcher holding the box */
    // The last number computed, not a live one. inoutlet_refreshindex compares against it to
    // notice a change, while code that needs the present number calls compute_index.
    int32_t index;         /* from 1 in the enclosing box's chain; 0 without one */
    double tricolor[4];
    char cool;             /* inlet boxes only */
    char outlet;           /* 1 for an outlet box */
} t_inoutlet;

// Set by inoutlet_initclasses. An exact match with one of these is what permits a cast to
// t_inoutlet in the functions that are handed any box.
t_class *inlet_box_class = nullptr;
t_class *outlet_box_class = nullptr;

// Asked of the patcher at each call rather than stored, and null for a patcher that no box holds.
// Callers take null as having nothing outside to number, refresh or redraw.
t_object *enclosing_box(t_inoutlet *x)
{
    return x->patcher ? static_cast<t_object *>(object_attr_getobj(x->patcher, gensym("box")))
                      : nullptr;
}

// The boxes of exactly class c, in the patcher's box list order, not by position. Inlet and outlet
// boxes are thus ordered and redrawn separately. The box asking is normally among them, so callers
// that mean the others compare with x. A patcher without a list gives an empty vector.
std::vector<t_inoutlet *> siblings(t_object *patcher, t_class *c)
{
    std::vector<t_inoutlet *> out;
    t_linklist *list = jpatcher_boxlist(patcher);
    for (t_atom_long i = 0; list && i < linklist_getsize(list); ++i) {
        auto *box = static_cast<t_object *>(linklist_getindex(list, i));
        if (box && object_class(box) == c) out.push_back(reinterpret_cast<t_inoutlet *>(box));
    }
    return out;
}

// The left edge in the patching view; the presentation rectangle plays no part in the order.
double x_of(t_inoutlet *x)
{
    return x->box.b_patching_rect[0];
}

// The patcher's lets of this kind in the order of their boxes' x; lets of no box stay last.
template <class Let>
std::vector<Let *> chain(t_object *owner);

// Copies the pointers in their present order, so that the inlets can be relinked afterwards
// without disturbing a walk in progress. The ordering by x is done in sorted_lets.
template <>
std::vector<t_inlet *> chain<t_inlet>(t_object *owner)
{
    std::vector<t_inlet *> out;
    for (t_inlet *in = inlet_first(owner); in; in = inlet_next(in)) out.push_back(in);
    return out;
}

// Outlets are fetched by position, and the first position without one ends the walk.
template <>
std::vector<t_outlet *> chain<t_outlet>(t_object *owner)
{
    std::vector<t_outlet *> out;
    for (int32_t i = 0; t_outlet *o = outlet_nth(owner, i); ++i) out.push_back(o);
    return out;
}

// Gives each let on owner the x of the box whose let field points to it, then sorts by that key.
// For lets A at 100, B at 40 and C without a box, the result is B, A, C. Every let is kept, so the
// result is a full permutation of the chain.
template <class Let>
std::vector<Let *> sorted_lets(t_inoutlet *x, t_object *owner)
{
    std::vector<t_inoutlet *> boxes = siblings(x->patcher, object_class(&x->box.b_ob));
    std::vector<std::pair<double, Let *>> keyed;
    for (Let *let : chain<Let>(owner)) {
        // Larger than any real x, so a let that no box claims sorts behind the others, and several
        // such lets keep their present order among themselves.
        double key = 1e300;
        for (t_inoutlet *b : boxes)
            if (b->let == let) key = x_of(b);
        keyed.push_back({key, let});
    }
    // The box that moved (or was just made) goes before any other at its x.
    const void *own = x->let;
    // Stability keeps the present order of other lets at equal x. The second test lifts only the
    // let of x: with A at 40 and the box of B just placed at 40, B comes first. Requiring that b
    // is not own keeps the comparison false for an element against itself, which the sort needs.
    std::stable_sort(keyed.begin(), keyed.end(), [own](const auto &a, const auto &b) {
        if (a.first != b.first) return a.first < b.first;
        return a.second == own && b.second != own;
    });
    std::vector<Let *> out;
    for (const auto &k : keyed) out.push_back(k.second);
    return out;
}

// Reorders the lets on the patcher only. The enclosing box does not follow until jbox_refreshlets
// is called on it, as inoutlet_imbed does.
void sort_lets(t_inoutlet *x)
{
    if (x->outlet) {
        std::vector<t_outlet *> order = sorted_lets<t_outlet>(x, x->patcher);
        outlet_reorder(x->patcher, order.data(), static_cast<int32_t>(order.size()));
    } else {
        std::vector<t_inlet *> order = sorted_lets<t_inlet>(x, x->patcher);
        inlet_reorder(x->patcher, order.data(), static_cast<int32_t>(order.size()));
    }
}

// Looks for the box's let among the lets the enclosing box has now, counting from 1, so the third
// in the chain gives 3. The number follows that box's chain, not the patcher's, and is only as
// current as its last refresh. A let not found there, or a null one, gives 0.
int32_t compute_index(t_inoutlet *x)
{
    t_object *enclosing = enclosing_box(x);
    t_jbox *outer = enclosing ? jbox_record(enclosing) : nullptr;
    if (!outer || !outer->b_firstin) return 0;
    int32_t n = 1;
    if (x->outlet) {
        for (t_outlet *o : chain<t_outlet>(&outer->b_ob)) {
            if (o == x->let) return n;
            ++n;
        }
    } else {
        for (t_inlet *in = reinterpret_cast<t_inlet *>(outer->b_ob.o_inlet); in;
             in = inlet_next(in), ++n)
            if (in == x->let) return n;
    }
    return 0;
}

// Brings the enclosing box into line with this patcher's lets. It is sent as "imbed" and also
// called directly by inoutlet_new, so it must cope with an enclosing object that is null or has no
// box record. The result is null on every path.
void *inoutlet_imbed(t_inoutlet *x, t_object *enclosing) noexcept
{
    t_jbox *outer = enclosing ? jbox_record(enclosing) : nullptr;
    if (!outer) return nullptr;
    t_object *keeps = nullptr;
    // An enclosing object that carries this entry opts out entirely: even the patcher's own lets
    // are left unsorted.
    if (object_obex_lookup(enclosing, gensym("##noimbedinoutlets##"), &keeps) == ZOL_ERR_NONE)
        return nullptr;
    // The order matters: the lets are sorted before the enclosing box takes them up, and its cords
    // are updated only after that, because their ends depend on where the lets now stand.
    sort_lets(x);
    jbox_refreshlets(outer);
    // An enclosing box may itself have no patcher; then there are no cords to move and nobody to
    // notify, but it is still redrawn.
    if (t_object *outer_patcher = outer->b_patcher) {
        jpatcher_updatelinesofbox(outer_patcher, enclosing);
        jpatcher_boxnotify(outer_patcher, enclosing, gensym("inletoutlet"));
    }
    jbox_redraw(outer);
    return nullptr;
}

// Opens the parent: the box holding this box's patcher is shown in its own patcher.
void *inoutlet_dblclick(t_inoutlet *x) noexcept
{
    if (t_object *enclosing = enclosing_box(x)) view_hooks.object_reveal(enclosing, 1);
    return nullptr;
}

// Stores the fresh number as well as returning it, so a later inoutlet_refreshindex measures
// change from this value.
t_atom_long inoutlet_getindex(t_inoutlet *x) noexcept
{
    x->index = compute_index(x);
    return x->index;
}

void *inoutlet_jsave(t_inoutlet *x, t_dictionary *d) noexcept
{
    if (!d) return nullptr;
    // Recomputed before writing, since lets may have been reordered after the stored number was
    // taken.
    x->index = compute_index(x);
    if (x->comment) dictionary_appendstring(d, gensym("comment"), string_getptr(x->comment));
    dictionary_appendlong(d, gensym("index"), x->index);
    return nullptr;
}

// The box's own comment, in quotation marks, wins over the stock sentence; an empty comment counts
// as none. The text buffer must hold ZOL_ASSIST_SIZE characters, and longer text is cut to fit.
void *inoutlet_assist(t_inoutlet *x, void *, t_atom_long, t_atom_long, char *text) noexcept
{
    if (!text) return nullptr;
    const char *comment = x->comment ? string_getptr(x->comment) : nullptr;
    if (comment && *comment) std::snprintf(text, ZOL_ASSIST_SIZE, "\"%s\"", comment);
    else
    {
        const char *stock = x->outlet ? "Sends Messages Out Patcher's Outlet"
                                      : "Outputs Incoming Messages to Patcher";
        // Passed through "%s" so that a percent sign in a translation is printed, not read as a
        // format.
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s", translation_on() ? str_tr(stock) : stock);
    }
    return nullptr;
}

// Older files: x, y and a size; a comment stored by the maker's "comlet" just before.
t_atom_long inoutlet_stdargs(t_inoutlet *, t_dictionary *d, t_ptr_int ac, t_atom *av) noexcept
{
    // Taken before the arguments are looked at, so the pending comment is consumed even when there
    // is no dictionary or too few arguments. The buffer then belongs to this function, which frees
    // it once its text is extracted.
    t_atombuf *comment = objectmaker_takecomlet();
    char *text = nullptr;
    if (comment) {
        t_atom_long size = 0;
        // With a zero size and a null text this call allocates the string, which is why text is
        // released with sysmem_freeptr below.
        atom_gettext(atombuf_count(comment), atombuf_atoms(comment), &size, &text, 0);
        atombuf_free(comment);
    }
    if (d && ac >= 3) {
        // The one size serves as both width and height: arguments 20 30 15 become the rectangle
        // 20. 30. 15. 15. Fewer than three arguments leave the dictionary without a rectangle from
        // here.
        t_atom rect[4] = {av[0], av[1], av[2], av[2]};
        for (t_atom &a : rect) atom_setfloat(&a, atom_getfloat(&a));
        dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
    }
    if (d && text) dictionary_appendstring(d, gensym("comment"), text);
    if (text) sysmem_freeptr(text);
    return 0;
}

// Hands the comment out as a symbol, although it is held as a string object. Without a string it
// succeeds with no atoms, which is not an error.
t_zol_err comment_get(t_inoutlet *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!x->comment) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;  // a caller's array keeps its own count otherwise
    atom_setsym(*av, gensym(string_getptr(x->comment)));
    return ZOL_ERR_NONE;
}

// Reads the first atom only, as a symbol or as an object of class "string". No atoms, a number or
// another kind of object set an empty comment instead of failing.
t_zol_err comment_set(t_inoutlet *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    const char *text = "";
    if (ac > 0 && atom_gettype(av) == atomtype_sym) text = atom_getsym(av)->s_name;
    else if (ac > 0 && atom_gettype(av) == atomtype_obj && atom_getobj(av) &&
             object_classname(atom_getobj(av)) == gensym("string"))
        text = string_getptr(static_cast<t_string *>(atom_getobj(av)));
    // Made before the old string is freed: if memory runs out the old comment remains, and text
    // may point into the very string being replaced.
    t_string *made = string_new(text);
    if (!made) return ZOL_ERR_OUT_OF_MEMORY;
    if (x->comment) object_free(x->comment);
    x->comment = made;
    return ZOL_ERR_NONE;
}

// Builds either kind of box. The steps depend on each other: jbox_new supplies the patcher, the
// lets are made on it, the enclosing box is told, and only then are the saved attributes applied
// and the box declared ready.
void *inoutlet_new(t_class *c, t_dictionary *d, bool outlet)
{
    if (!d) return nullptr;
    auto *x = static_cast<t_inoutlet *>(object_alloc(c));
    if (!x) return nullptr;
    t_atom a;
    atom_setobj(&a, d);
    if (jbox_new(&x->box, inoutlet_box_flags, 1, &a) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->outlet = outlet ? 1 : 0;
    x->patcher = x->box.b_patcher;
    x->box.b_firstin = &x->box.b_ob;
    // Made before the dictionary's attributes are processed, so that a saved comment replaces this
    // empty one through comment_set.
    x->comment = string_new("");
    if (x->patcher) {
        if (outlet) {
            // The patcher's outlet comes first because the box's inlet is made with it as its
            // target; whatever enters the box leaves the patcher.
            t_outlet *out = outlet_new(x->patcher, nullptr);
            x->let = out;
            if (out) {
                inlet_new_imp(&x->box.b_ob, out, nullptr, nullptr);
            }
        } else {
            // The mirror case: the box's outlet is the target, and the inlet goes on the patcher.
            // If the outlet fails no inlet is made, and let stays null.
            t_outlet *out = outlet_new(&x->box.b_ob, nullptr);
            t_inlet *in = out ? inlet_new_imp(x->patcher, out, nullptr, nullptr) : nullptr;
            x->let = in;
        }
        // Needs let in place, since sorted_lets uses it to match this box to its let and to settle
        // a tie at equal x.
        if (t_object *enclosing = enclosing_box(x)) inoutlet_imbed(x, enclosing);
    }
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void *inlet_box_new(t_dictionary *d) noexcept
{
    return inoutlet_new(inlet_box_class, d, false);
}

void *outlet_box_new(t_dictionary *d) noexcept
{
    return inoutlet_new(outlet_box_class, d, true);
}

// The enclosing box's cords at this let go with it, and its lets are taken again.
void inoutlet_free(t_inoutlet *x) noexcept
{
    t_object *enclosing = x->let ? enclosing_box(x) : nullptr;
    t_jbox *outer = enclosing ? jbox_record(enclosing) : nullptr;
    t_jpatcher *p = jpatcher_record(x->patcher);
    bool patcher_going = p && p->freeingboxes;
    if (outer && outer->b_patcher && !patcher_going) {
        object_method(outer->b_patcher, gensym("freelinesconnectedto"), enclosing,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(1)), x->let);
        jbox_refreshlets(outer);
    } else if (x->let) {
        if (x->outlet) outlet_delete(static_cast<t_outlet *>(x->let));
        else inlet_delete(static_cast<t_inlet *>(x->let));
        if (outer) jbox_refreshlets(outer);
    }
    x->let = nullptr;
    // The numbers of the remaining boxes of this kind may shift when one goes, so they are
    // redrawn. While the patcher is freeing its boxes this is skipped, as the siblings are going
    // too.
    if (x->patcher && !patcher_going)
        for (t_inoutlet *b : siblings(x->patcher, object_class(&x->box.b_ob)))
            if (b != x) jbox_redraw(&b->box);
    jbox_free(&x->box);
    if (x->comment) object_free(x->comment);
    x->comment = nullptr;
}

// One attribute of an attribute: which attribute it is set on, its key, its type, and its value as
// text to be parsed. A symbol containing a space needs inner quotation marks to be parsed as a
// single symbol.
struct Mark {
    const char *attribute, *key, *type, *value;
};

// The inspector's view of the attributes of both boxes.
constexpr Mark marks[] = {
    {"comment", "style", "symbol", "text_onesymbol"},
    {"comment", "label", "symbol", "Comment"},
    {"comment", "category", "symbol", "Behavior"},
    {"comment", "selfsave", "long", "1"},
    {"comment", "basic", "long", "1"},
    {"comment", "introduced", "symbol", "7.0.0"},
    {"patching_rect", "default", "atom", "0. 0. 30. 30."},
    {"tricolor", "paint", "long", "1"},
    {"tricolor", "style", "symbol", "rgba"},
    {"tricolor", "label", "symbol", "\"Triangle Color\""},
    {"tricolor", "styleable", "long", "1"},
    {"tricolor", "stylemap", "symbol", "color"},
    {"tricolor", "save", "long", "1"},
    {"tricolor", "preview", "symbol", "triangle_fill_270"},
    {"tricolor", "introduced", "symbol", "7.0.0"},
    {"cool", "style", "symbol", "onoff"},
    {"cool", "label", "symbol", "\"Show as Cold\""},
    {"cool", "default", "long", "0"},
    {"cool", "save", "long", "1"},
    {"cool", "paint", "long", "1"},
    {"cool", "introduced", "symbol", "8.0.2"},
};

// Both classes share every method and differ in name, constructor, the name of the let attribute,
// and "cool", which inlets alone have.
t_class *make_class(const char *name, method constructor, bool outlet)
{
    t_class *c = class_new(name, constructor, as_method(inoutlet_free), sizeof(t_inoutlet),
                           nullptr, ZOL_ARG_OBJ, 0);
    if (!c) return nullptr;
    c->c_flags |= ZOL_CLASS_FLAG_NEWDICTIONARY;
    c->c_noinlet = 1;
    jbox_initclass(c, inoutlet_box_class_flags);
    class_addcodemethod(c, as_method(inoutlet_imbed), "imbed");
    class_addcodemethod(c, as_method(inoutlet_getindex), "getindex");
    class_addcodemethod(c, as_method(inoutlet_jsave), "jsave");
    class_addcodemethod(c, as_method(inoutlet_assist), "assist");
    class_addcodemethod(c, as_method(inoutlet_stdargs), "stdargs");
    class_addcodemethod(c, as_method(inoutlet_dblclick), "dblclick");
    class_addcodemethod(c, as_method(inoutlet_dblclick), "mousedoubleclick");
    builtin_label_method(c, "dblclick", "\"Open Parent\"");  // its context-menu item
    inoutlet_paint_addmethods(c);
    // Read-only for code and hidden from the user: the let the box made on its patcher.
    class_addattr(c, attr_offset_new(outlet ? "outlet" : "inlet", gensym("object"), 0x302,
                                     nullptr, nullptr, offsetof(t_inoutlet, let)));
    // Goes through accessors rather than an offset, because the field holds an owned string object
    // that must be converted on reading and replaced on writing.
    class_addattr(c, attribute_new("comment", gensym("object"), 0, as_method(comment_get),
                                   as_method(comment_set)));
    // The count of 4 must match the length of the tricolor field, since the attribute writes
    // straight into the record.
    class_addattr(c, attr_offset_array_new("tricolor", gensym("float64"), 4, 0, nullptr,
                                           nullptr, 0, offsetof(t_inoutlet, tricolor)));
    if (!outlet)
        class_addattr(c, attr_offset_new("cool", gensym("char"), 0, nullptr, nullptr,
                                         offsetof(t_inoutlet, cool)));
    // Runs after the attributes are added, because each mark is attached to an attribute of the
    // class by name. Rows for "cool" are passed over for the outlet class, which has no such
    // attribute.
    for (const Mark &m : marks) {
        if (outlet && std::strcmp(m.attribute, "cool") == 0) continue;
        class_attr_addattr_parse(c, m.attribute, m.key, gensym(m.type), 0, m.value);
    }
    for (const char *name : {"comment", "tricolor", "cool"}) jbox_translatelook(c, gensym(name));
    class_register(gensym("box"), c);
    return c;
}

}  // namespace

// Once the inlet class exists, further calls do nothing, so neither class is registered twice.
void inoutlet_initclasses(void) noexcept
{
    if (inlet_box_class) return;
    inlet_box_class = make_class("inlet", as_method(inlet_box_new), false);
    outlet_box_class = make_class("outlet", as_method(outlet_box_new), true);
}

// Called while a box paints, to catch a number that changed since the last paint. Objects of other
// classes and null are ignored.
void inoutlet_refreshindex(t_object *box) noexcept
{
    t_class *c = box ? object_class(box) : nullptr;
    if (!c || (c != inlet_box_class && c != outlet_box_class)) return;
    auto *x = reinterpret_cast<t_inoutlet *>(box);
    int32_t index = compute_index(x);
    if (index == x->index) return;
    // Stored before the siblings are redrawn: when they paint in turn, each finds its own number
    // settled after at most one change, so the redraws die out. The box itself is left out because
    // it is already being painted.
    x->index = index;
    t_jpatcher *p = jpatcher_record(x->patcher);
    if (!x->patcher || (p && p->freeingboxes)) return;
    for (t_inoutlet *b : siblings(x->patcher, c))
        if (b != x) jbox_redraw(&b->box);
}

// Returns 1 when there is a label to draw. The number is computed afresh without being stored, so
// asking for a label does not hide a change from inoutlet_refreshindex. An index of 3 gives "3";
// an index of 0 gives "o" or "i".
int32_t inoutlet_label(t_object *box, char *text, size_t size) noexcept
{
    if (!box || !text || size == 0) return 0;
    t_class *c = object_class(box);
    if (c != inlet_box_class && c != outlet_box_class) return 0;
    auto *x = reinterpret_cast<t_inoutlet *>(box);
    // The same limit as min_label_width in the painting code, so change both together. A width of
    // 13.9 gives empty text, while 14 gets a label.
    if (x->box.b_patching_rect[2] < 14.0) {
        text[0] = '\0';
        return 0;
    }
    int32_t index = compute_index(x);
    if (index > 0) std::snprintf(text, size, "%d", static_cast<int>(index));
    else std::snprintf(text, size, "%s", x->outlet ? "o" : "i");
    return 1;
}
