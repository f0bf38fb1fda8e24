// SPDX-License-Identifier: GPL-3.0-or-later
/* The text methods of boxes with a text field: fitting a rectangle to a number of lines
   ("reline"), fixing the width to the text ("bfixwidth"), the two halves of the font change
   that keep a text box's proportions ("measuretext", "fontfixwidth"), "settext",
   "fontchanged", the font by number of older documents ("bfont"), and resizing that scales the
   font with the height. The text field lays the text out; it answers "getlayoutinfo" with the
   line count, the text's width and height and the least width the text needs, for a given
   width and height. Every search here is bounded: "reline" never tries a width beyond 4800.
   Main thread. */
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/views/jbox_views.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_fontinfo.h"
#include "zol_hashtab.h"

namespace {

// Bounds the width search of jbox_reline, which would otherwise run on when no width gives the
// wanted line count.
constexpr double widest_search = 4800.0;
constexpr double widest_fixed = 600.0;
// Offered as the width when the text's own width is wanted, so that wrapping at the box's edge
// plays no part in the result.
constexpr double one_line_width = 40000.0;
constexpr t_atom_long most_lines = 30;

// Stays all zero when the field does not answer, and jbox_reline takes a line count of 0 as
// nothing to search from.
struct Layout {
    t_atom_long lines = 0;
    double width = 0.0;     // of the laid-out text
    double height = 0.0;
    double minwidth = 0.0;  // the least width the text needs
};

// The box must have a text field, so callers check that first. The field gets the addresses of the
// local width and height, so nothing it writes there reaches the box's rectangle.
Layout measure(t_jbox *b, double width, double height)
{
    static t_symbol *const getlayoutinfo = gensym("getlayoutinfo");
    Layout l;
    typedef void *(*t_layoutinfo)(t_object *, double *, double *, t_atom_long *, double *,
                                  double *, double *);
    // Every box saved is measured: its field's method is called straight when it can be.
    t_object *field = jbox_textfield(b);
    // Both branches pass the same arguments in the same order, and the function type above must
    // match them, since the direct call has only that type to go by.
    if (const method m = jbox_classmethod(field, getlayoutinfo)) {
        as_function<t_layoutinfo>(m)(field, &width, &height, &l.lines, &l.width,
                                     &l.height, &l.minwidth);
    } else {
        object_method(field, getlayoutinfo, &width, &height, &l.lines, &l.width,
                      &l.height, &l.minwidth);
    }
    return l;
}

// Gives a pointer into the box itself, not a copy, so values read through it after a resize are
// the new ones. Any other symbol gives null, which callers take as nothing to do.
double *rect_of(t_jbox *b, t_symbol *which)
{
    // Asked on every save of every box: interned once.
    static t_symbol *const patching = gensym("patching_rect");
    static t_symbol *const presentation = gensym("presentation_rect");
    if (which == patching) return b->b_patching_rect;
    if (which == presentation) return b->b_presentation_rect;
    return nullptr;
}

void text_tell(t_jbox *b, const char *kind)
{
    if (b->b_patcher) jpatcher_boxnotify(b->b_patcher, &b->b_ob, gensym(kind));
}

void *box_settext(t_jbox *b, const char *text) noexcept
{
    if (t_object *field = jbox_textfield(b)) object_method(field, gensym("settext"), text);
    if (b->b_useimagebuffer) jbox_redraw(b);
    return nullptr;
}

// Run before the font changes. The ratio is the share of the box's width the text fills: text 75
// wide in a box of 100 gives 0.75. Together with the line count, it is what box_fontfixwidth needs
// afterwards.
void *box_measuretext(t_jbox *b, t_symbol *which, t_atom_long *lines, double *ratio) noexcept
{
    double *r = rect_of(b, which);
    if (!r || !jbox_textfield(b)) return nullptr;
    Layout l = measure(b, r[2], r[3]);
    if (lines) *lines = l.lines;
    // A box without width gives 0, which box_fontfixwidth reads as no ratio to restore.
    if (ratio) *ratio = r[2] > 0.0 ? l.width / r[2] : 0.0;
    return nullptr;
}

void *box_fontfixwidth(t_jbox *b, t_symbol *which, t_atom_long lines, double *ratio) noexcept
{
    double *r = rect_of(b, which);
    if (!r || !jbox_textfield(b)) return nullptr;
    // The line count is restored first, because the height and the text width taken below depend
    // on the width this settles on.
    jbox_reline(b, which, lines);
    double height = r[3];
    Layout l = measure(b, r[2], r[3]);
    double width = r[2];
    // Dividing by the old ratio brings back the old margin: text now 90 wide with a ratio of 0.75
    // gives a box 120 wide.
    if (ratio && *ratio != 0.0) width = std::ceil(l.width / *ratio);
    if (object_attr_getlong(b->b_textfield, gensym("isediting")))
        object_method(b->b_textfield, gensym("textchanged"));
    jbox_applyrect(b, which, r[0], r[1], width, height);
    return nullptr;
}

void *box_reline(t_jbox *b, t_symbol *which, t_atom_long lines) noexcept
{
    jbox_reline(b, which, lines);
    return nullptr;
}

void *box_fontchanged(t_jbox *b, t_symbol *attribute) noexcept
{
    jbox_validaterects(b);
    if (attribute == gensym("textjustification"))
        jbox_applyjustification(b, b->b_textjustification);
    jbox_redraw(b);
    return nullptr;
}

// Older documents name the font by number; the kernel sends the size as a whole number.
void *box_bfont(t_jbox *b, t_atom_long size, t_atom_long number) noexcept
{
    t_symbol *name = fontinfo_getname(static_cast<int16_t>(number));
    if (name && *name->s_name) b->b_fontname = name;
    if (size > 0) b->b_fontsize = static_cast<double>(size);
    // Sent even when name and size both stayed as they were. Naming "fontsize" keeps
    // box_fontchanged from applying the justification again.
    object_method(b, gensym("fontchanged"), gensym("fontsize"));
    return nullptr;
}

// The rectangle "bfixwidth" works on: named by a symbol, or the one a view shows, default the
// patching rectangle.
t_symbol *fixwidth_rect(int32_t ac, t_atom *av)
{
    t_symbol *patching = gensym("patching_rect");
    if (ac < 1 || !av) return patching;
    // The symbol is passed on unchecked: jbox_fixwidth ignores a name that is neither rectangle,
    // while the plain form treats it as the patching rectangle.
    if (atom_gettype(av) == atomtype_sym) return atom_getsym(av);
    auto *view = atom_gettype(av) == atomtype_obj ? static_cast<t_object *>(atom_getobj(av))
                                                  : nullptr;
    if (view && object_attr_getlong(view, gensym("presentation")))
        return gensym("presentation_rect");
    return patching;
}

void *box_bfixwidth_text(t_jbox *b, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    jbox_fixwidth(b, fixwidth_rect(ac, av));
    return nullptr;
}

// Plain form: the prototype's size for the rectangle named.
void *box_bfixwidth_plain(t_jbox *b, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *which = fixwidth_rect(ac, av);
    t_class *c = object_class(b);
    t_dictionary *prototype = c ? dictionary_prototypefromclass(c) : nullptr;
    if (!prototype) return nullptr;
    std::vector<const char *> keys;
    // Keys are tried in order until one holds a usable size, so a prototype with only a
    // patching_rect of 0 0 100 22 still gives the presentation rectangle a size of 100 by 22.
    if (which == gensym("presentation_rect")) keys = {"presentation_rect", "patching_rect", "rect"};
    else keys = {"patching_rect", "rect"};
    for (const char *key : keys) {
        int32_t count = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms(prototype, gensym(key), &count, &atoms) != ZOL_ERR_NONE ||
            count < 4 || !atoms)
            continue;
        double width = atom_getfloat(&atoms[2]), height = atom_getfloat(&atoms[3]);
        // A side of zero means this key gives no usable size, so the next key is tried.
        if (width == 0.0 || height == 0.0) continue;
        t_atom size[2];
        atom_setfloat(&size[0], width);
        atom_setfloat(&size[1], height);
        const char *setter = which == gensym("presentation_rect") ? "presentation_size"
                                                                   : "patching_size";
        object_attr_setvalueof(b, gensym(setter), 2, size);
        return nullptr;
    }
    return nullptr;
}

}  // namespace

// With a line count, searches for a width at which the text takes that many lines; with 0, tries
// to put it on one line. When the count already fits, is 0 or is above most_lines, the box only
// grows to hold its text. A field with "useellipsis" on is left alone.
void jbox_reline(t_jbox *b, t_symbol *which, t_atom_long lines) noexcept
{
    double *r = b ? rect_of(b, which) : nullptr;
    t_object *field = r ? jbox_textfield(b) : nullptr;
    if (!field || object_attr_getlong(field, gensym("useellipsis")))
        return;
    Layout now = measure(b, r[2], r[3]);
    const t_atom_long wanted = lines ? lines : 1;
    if (now.lines != wanted && now.lines != 0 && now.lines <= most_lines) {
        if (lines != 0) {
            // Fewer lines need a wider box, more lines a narrower one. A box 100 wide with 3 lines
            // and 2 wanted tries 102, 104 and so on, provided the text's least width is not above
            // 100.
            const double step = wanted < now.lines ? 2.0 : -2.0;
            double width = std::max(now.minwidth, r[2]) + step;
            Layout at = now;
            for (;;) {
                at = measure(b, width, r[3]);
                if (at.lines == wanted) break;
                // The count may never turn up, as when widening takes the text from 3 lines
                // straight to 1 with 2 wanted. The width then falls back to the present one, or to
                // the least the text needs if that is more.
                if (width < at.minwidth || width > widest_search) {
                    width = std::max(at.minwidth, r[2]);
                    break;
                }
                width += step;
            }
            jbox_applyrect(b, which, r[0], r[1], width, at.height);
            text_tell(b, "textchanged");
        } else {
            Layout one = measure(b, one_line_width, r[3]);
            // One line is accepted only when it does not stretch the box too far: a box 100 wide
            // takes a line narrower than 220, otherwise it stays as it is. The height is kept.
            if (one.width < 1.2 * r[2] + 100.0) jbox_applyrect(b, which, r[0], r[1], one.width, r[3]);
        }
        return;
    }
    // Each side only grows here: text of 120 by 20 in a box of 100 by 22 makes it 120 by 22.
    double width = std::max(r[2], now.width), height = std::max(r[3], now.height);
    if (width > r[2] || height > r[3]) jbox_applyrect(b, which, r[0], r[1], width, height);
}

void jbox_fixwidth(t_jbox *b, t_symbol *which) noexcept
{
    double *r = b ? rect_of(b, which) : nullptr;
    if (!r || !jbox_textfield(b)) return;
    // A box outside the presentation whose presentation rectangle has no size yet is not given one
    // here.
    if (which == gensym("presentation_rect") && !b->b_presentation && (r[2] <= 0.0 || r[3] <= 0.0))
        return;
    Layout one = measure(b, one_line_width, r[3]);
    double least = jbox_minletwidth(b);
    // The upper limit is applied last, so it wins even over the box's least width. With a least
    // width of 60, text 40 wide gives 60 and text 900 wide gives 600.
    double width = std::min(std::max(one.width, least), widest_fixed);
    jbox_applyrect(b, which, r[0], r[1], width, r[3]);
    text_tell(b, "textchanged");
}

void jbox_fittext(t_jbox *b, t_atom_long fixwidth, t_atom_long linecount,
                  t_atom_long presentation_linecount) noexcept
{
    if (!b || !jbox_textfield(b)) return;
    // The width is fixed before the lines are fitted, because jbox_reline starts from the width it
    // finds. Only the patching rectangle gets its width fixed.
    if (fixwidth) jbox_fixwidth(b, gensym("patching_rect"));
    if (!b->b_growboth) jbox_reline(b, gensym("patching_rect"), linecount);
    if (b->b_presentation) jbox_reline(b, gensym("presentation_rect"), presentation_linecount);
}

void jbox_layoutdeferred(t_jbox *b) noexcept
{
    if (!b || !(b->b_state & ZOL_JBOX_STATE_DEFERLAYOUT)) return;
    // Cleared before any work, so the layout is done once and a call that comes back here
    // meanwhile returns at the check above.
    b->b_state &= static_cast<char>(~ZOL_JBOX_STATE_DEFERLAYOUT);
    t_atom_long info[3] = {0, 0, 0};
    t_symbol *key = gensym("boxtextinfo");
    t_object *held = nullptr;
    int32_t flags = 0;
    if (b->b_obex && hashtab_lookupflags(b->b_obex, key, &held, &flags) == ZOL_ERR_NONE) {
        // The saved values come in two forms. With the data flag, the pointer itself is the packed
        // number and must not be used as an object; otherwise it is a list of atoms.
        if (flags & ZOL_OBJ_FLAG_DATA) {
            const JboxTextInfo kept = jbox_textinfo_unpack(reinterpret_cast<uintptr_t>(held));
            info[0] = kept.fixwidth;
            info[1] = kept.linecount;
            info[2] = kept.presentation_linecount;
        } else if (held) {
            t_atom_long count = 0;
            t_atom *atoms = nullptr;
            atomarray_getatoms(reinterpret_cast<t_atomarray *>(held), &count, &atoms);
            // A list shorter than three leaves the rest at 0, and entries past the third are
            // ignored. The numbers are copied out because the entry is deleted next.
            for (t_atom_long i = 0; i < count && i < 3; ++i) info[i] = atom_getlong(&atoms[i]);
        }
        hashtab_delete(b->b_obex, key);  // frees a stored list
    }
    jbox_fittext(b, info[0], info[1], info[2]);
    jbox_validaterects(b);
}

void jbox_completedeferred(t_object *box) noexcept
{
    jbox_layoutdeferred(jbox_record(box));
}

void jbox_set_rect_scalefont(t_jbox *b, t_symbol *which, const double *rect) noexcept
{
    double *r = b && rect ? rect_of(b, which) : nullptr;
    if (!r) return;
    t_atom atoms[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&atoms[i], rect[i]);
    if (b->b_growboth || !jbox_textfield(b)) {
        object_attr_setvalueof(b, which, 4, atoms);
        return;
    }
    // The line count is taken while the old font and rectangle still hold, since it is what
    // jbox_reline restores at the end.
    Layout now = measure(b, r[2], r[3]);
    // A box of no height has no scale to keep: its font stays.
    if (r[3] > 0.0) object_attr_setfloat(b, gensym("fontsize"), b->b_fontsize * rect[3] / r[3]);
    // Set after the font, whose scale divides by the old height: going from 20 to 40 high turns
    // size 12 into 24.
    object_attr_setvalueof(b, which, 4, atoms);
    jbox_reline(b, which, now.lines);
}

void jbox_text_addmethods(t_class *c, int32_t flags) noexcept
{
    const uint32_t f = static_cast<uint32_t>(flags);
    if (f & ZOL_JBOX_TEXTFIELD) {
        class_addmethod(c, as_method(box_reline), "reline", ZOL_ARG_CANT, 0);
        class_addmethod(c, as_method(box_settext), "settext", ZOL_ARG_CANT, 0);
        class_addmethod(c, as_method(box_fontchanged), "fontchanged", ZOL_ARG_CANT, 0);
        class_addmethod(c, as_method(box_measuretext), "measuretext", ZOL_ARG_CANT, 0);
        class_addmethod(c, as_method(box_fontfixwidth), "fontfixwidth", ZOL_ARG_CANT, 0);
        class_addmethod(c, as_method(box_bfont), "bfont", ZOL_ARG_CANT, 0);
        if (f & ZOL_JBOX_FIXWIDTH)
            class_addmethod(c, as_method(box_bfixwidth_text), "bfixwidth", ZOL_ARG_GIMME, 0);
    } else if (f & ZOL_JBOX_FIXWIDTH) {
        // Without a text field there is nothing to measure, so "bfixwidth" takes its size from the
        // class prototype instead.
        class_addmethod(c, as_method(box_bfixwidth_plain), "bfixwidth", ZOL_ARG_GIMME, 0);
    }
}
