// SPDX-License-Identifier: GPL-3.0-or-later
/* A text field double with a fixed-width layout, registered as "textfield" of "nobox" for the
   box tests: each character is fontsize / 2 wide and each line fontsize * 10 / 12 high (the box's
   font size, 12 giving 6 by 10); words wrap greedily at the width asked for. It records the
   widest width it was asked to lay out at, so a test can see how far a search went. */
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/object/method_cast.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_object.h"

namespace fixed_textfield {

struct Field {
    t_object ob;
    t_jbox *box;
    std::string *text;   /* made in the constructor, deleted in the destructor */
    double widest_asked;
    t_atom_long justification;
};

inline t_class *field_class();

inline void *field_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Field *>(object_alloc(field_class()));
    if (!x) return nullptr;
    x->box = ac > 0 ? static_cast<t_jbox *>(atom_getobj(av)) : nullptr;
    x->text = new std::string;
    return x;
}

inline void field_free(Field *x) noexcept
{
    delete x->text;
}

inline void *field_settext(Field *x, const char *text) noexcept
{
    *x->text = text ? text : "";
    return nullptr;
}

inline std::vector<std::string> words_of(const std::string &text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

inline void *field_layout(Field *x, double *width, double *, t_atom_long *lines, double *textwidth,
                          double *textheight, double *minwidth) noexcept
{
    double size = x->box && x->box->b_fontsize > 0 ? x->box->b_fontsize : 12.0;
    double character = size / 2.0, line = size * 10.0 / 12.0;
    x->widest_asked = std::max(x->widest_asked, *width);
    std::vector<std::string> words = words_of(*x->text);
    t_atom_long count = 0;
    double widest = 0.0, least = 0.0, current = -1.0;
    for (const std::string &w : words) {
        double length = w.size() * character;
        least = std::max(least, length);
        if (current < 0.0) {
            current = length;
            count = 1;
        } else if (current + character + length <= *width) {
            current += character + length;
        } else {
            widest = std::max(widest, current);
            current = length;
            ++count;
        }
    }
    widest = std::max(widest, std::max(current, 0.0));
    *lines = count;
    *textwidth = widest;
    *textheight = count * line;
    *minwidth = least;
    return nullptr;
}

inline t_class *field_class()
{
    static t_class *c = [] {
        t_class *made = class_new("textfield", as_method(field_new), as_method(field_free),
                                  sizeof(Field), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(field_settext), "settext", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(field_layout), "getlayoutinfo", ZOL_ARG_CANT, 0);
        class_addattr(made, attr_offset_new("justification", gensym("long"), 0, nullptr, nullptr,
                                            offsetof(Field, justification)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

inline Field *field_of(t_jbox *b)
{
    return reinterpret_cast<Field *>(b->b_textfield);
}

}  // namespace fixed_textfield
