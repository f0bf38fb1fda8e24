// SPDX-License-Identifier: GPL-3.0-or-later
/* The comment ("comment" of "box"): text shown in a patcher, with no inlet and no outlet. Its
   text is the box's text atoms, edited through its text field and saved as the box's "text";
   its ground is clear unless "bgcolor" gives one. Its text colour is the style chain's
   "textcolor" (its patcher's "Comment Text Color", the patcher's style, the default style's
   dark text for the light patcher ground) until one is set on the comment. Main thread. */
#include <algorithm>
#include <cstddef>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "outside/boxes/uibox_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_geometry.h"
#include "zol_jgraphics.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t comment_new_flags = ZOL_JBOX_NODRAWBOX | ZOL_JBOX_TEXTFIELD | ZOL_JBOX_BINBUF;
constexpr int32_t comment_class_flags =
    ZOL_JBOX_TEXTFIELD | ZOL_JBOX_FIXWIDTH | ZOL_JBOX_TEXTJUSTIFICATIONATTR;
constexpr double text_margin = 2.0;

typedef struct comment_box {
    t_jbox box;
    double bgcolor[4];  /* red, green, blue, alpha; clear by default */
} t_comment_box;

t_class *comment_class = nullptr;

void *comment_new(t_dictionary *d) noexcept
{
    auto *x = static_cast<t_comment_box *>(object_alloc(comment_class));
    if (!x) return nullptr;
    if (uibox_start(&x->box, comment_new_flags, d) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    uibox_setupfield(&x->box, text_margin, d);
    uibox_finish(&x->box, d);
    return x;
}

void comment_free(t_comment_box *x) noexcept
{
    jbox_free(&x->box);
}

void *comment_paint(t_comment_box *x, t_object *view) noexcept
{
    double rect[4];
    t_jgraphics *g = jbox_paint_context(&x->box, view, rect);
    if (g && x->bgcolor[3] > 0.0) uibox_fill(g, x->bgcolor, rect[2], rect[3]);
    jbox_textcolor_show(&x->box);  // the field draws the text next, in the chain's colour
    return nullptr;
}

// New text, shown at once; a comment sends nothing.
void comment_set(t_comment_box *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    atombuf_replace(&x->box.b_binbuf, s, ac, av);
    jbox_updatetextfield(&x->box);
    jbox_redraw(&x->box);
}

// The UTF-8 text cut back by one character.
void drop_last_character(std::string &text)
{
    size_t end = text.size();
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
    text.resize(end > 0 ? end - 1 : 0);
}

// "setwithtruncation" text width suffix: the text shortened (with an ellipsis) until it and the
// suffix fit the width in the comment's font, then shown as "set" shows it.
void *comment_setwithtruncation(t_comment_box *x, const char *text, t_ptr_int width,
                                const char *suffix) noexcept
{
    std::string shown;
    try {
        std::string body = text ? text : "";
        const std::string tail = suffix ? suffix : "";
        t_symbol *family = object_attr_getsym(x, gensym("fontname"));
        t_jfont *font = jfont_create(family ? family->s_name : "", 0, 0,
                                     object_attr_getfloat(x, gensym("fontsize")));
        auto fits = [&](const std::string &candidate) {
            double w = 0.0, h = 0.0;
            return !font || width <= 0 ||
                   (jfont_text_measure(font, candidate.c_str(), &w, &h) == ZOL_ERR_NONE &&
                    w <= double(width));
        };
        shown = body + tail;
        while (!body.empty() && !fits(shown)) {
            drop_last_character(body);
            shown = body + "\u2026" + tail;
        }
        jfont_destroy(font);
    } catch (...) {
        return nullptr;
    }
    // As words, as typed text is kept: a symbol holding blanks would show quoted.
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (atom_setparse(&ac, &av, shown.c_str()) != ZOL_ERR_NONE) return nullptr;
    comment_set(x, nullptr, ac, av);
    if (av) sysmem_freeptr(av);
    return nullptr;
}

// A click on a comment in a locked view does nothing.
void *comment_mousedown(t_comment_box *, t_object *, t_pt, long) noexcept
{
    return nullptr;
}

}  // namespace

void comment_box_initclass(void) noexcept
{
    if (comment_class) return;
    t_class *c = uibox_class_new("comment", as_method(comment_new), as_method(comment_free),
                                 sizeof(t_comment_box), comment_class_flags, 100.0, 20.0);
    if (!c) return;
    class_addcodemethod(c, as_method(uibox_enter), "enter");
    class_addcodemethod(c, as_method(comment_paint), "paint");
    class_addcodemethod(c, as_method(comment_mousedown), "mousedown");
    class_addmethod(c, as_method(comment_set), "set", ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(comment_setwithtruncation), "setwithtruncation");
    uibox_addcolor(c, "bgcolor", "\"Background Color\"", offsetof(t_comment_box, bgcolor));
    class_attr_addattr_parse(c, "textcolor", "styleable", gensym("long"), 0, "1");
    class_register(gensym("box"), c);
    comment_class = c;
}
