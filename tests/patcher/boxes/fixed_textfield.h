// SPDX-License-Identifier: GPL-3.0-or-later
/* A fixed-width layout for the text field of the box tests, so sizes can be reckoned by hand:
   each character is fontsize / 2 wide and each line fontsize * 10 / 12 high (12 giving 6 by
   10); words wrap greedily at the width asked for. It records the widest width it was asked
   to lay out at, so a test can see how far a search went. Fonts tells a test to lay out in the
   installed fonts for a while. */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "support/font_caches.h"
#include "ui/widgets/textfield_internal.h"
#include "zol_jbox.h"
#include "zol_object.h"
#include "zol_patcheraccess.h"

namespace fixed_textfield {

inline double &widest_asked()
{
    static double widest = 0.0;
    return widest;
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

inline void layout(const t_textfield_layoutrequest *r, t_textfield_layoutresult *out)
{
    double size = r->fontsize > 0 ? r->fontsize : 12.0;
    double character = size / 2.0, line = size * 10.0 / 12.0;
    widest_asked() = std::max(widest_asked(), r->width);
    t_atom_long count = 0;
    double widest = 0.0, least = 0.0, current = -1.0;
    for (const std::string &w : words_of(r->text)) {
        double length = w.size() * character;
        least = std::max(least, length);
        if (current < 0.0) {
            current = length;
            count = 1;
        } else if (current + character + length <= r->width) {
            current += character + length;
        } else {
            widest = std::max(widest, current);
            current = length;
            ++count;
        }
    }
    out->lines = count;
    out->width = std::max(widest, std::max(current, 0.0));
    out->height = count * line;
    out->minwidth = least;
}

/* Every box test lays out in the fixed-width face, whatever ran first. */
inline void install()
{
    textfield_setlayoutmethod(layout);
}

/* For its lifetime, text is laid out in the installed fonts. */
class Fonts {
public:
    Fonts() : was(textfield_setlayoutmethod(nullptr)) {}
    ~Fonts() { textfield_setlayoutmethod(was); }

private:
    t_textfield_layoutmethod was;
};

/* The text the box's text field holds. */
inline std::string text_of(t_jbox *b)
{
    char *text = nullptr;
    t_ptr_size size = 0;
    if (t_object *field = jbox_get_textfield(&b->b_ob))
        object_method(field, gensym("gettextptr"), &text, &size);
    return text ? std::string(text, size) : std::string();
}

}  // namespace fixed_textfield
