// SPDX-License-Identifier: GPL-3.0-or-later
/* Text layout in the installed fonts. Fitting a box to its text lays the same text out at many
   widths (a search may try a thousand), so the words are measured once per text and font and
   kept, for the last few texts laid out: a search asks about its text again, and a patcher's
   boxes laid out in a row repeat a handful of texts, each of which would otherwise make its
   font again. Each layout after that only adds up widths. The font scale is part of what an
   entry matches. Main thread. */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "ui/widgets/textfield_internal.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"

namespace {

constexpr double default_size = 12.0;

struct Measured {
    std::string text;
    t_symbol *fontname = nullptr;
    double fontsize = 0.0;
    double fontscale = 0.0;
    int32_t fontface = -1;  // -1: the entry matches nothing
    std::vector<std::vector<double>> paragraphs;  // word widths, one list per line break
    double space = 0.0;
    double lineheight = 0.0;
    double widestword = 0.0;
};

constexpr size_t kept_texts = 16;

struct Kept {
    std::array<Measured, kept_texts> entries;
    size_t next = 0;  // the entry a miss replaces: the oldest one
};

Kept &kept()
{
    static Kept texts;  // main thread
    return texts;
}

bool is_break(char c)
{
    return c == '\n' || c == '\r';
}

double width_of(t_jfont *font, const std::string &word)
{
    double width = 0.0;
    jfont_text_measure(font, word.c_str(), &width, nullptr);
    return width;
}

void measure_words(Measured &m, t_jfont *font)
{
    m.paragraphs.assign(1, {});
    m.widestword = 0.0;
    const std::string &t = m.text;
    size_t at = 0;
    while (at < t.size()) {
        char c = t[at];
        if (is_break(c)) {
            // CR LF is one break.
            at += c == '\r' && at + 1 < t.size() && t[at + 1] == '\n' ? 2 : 1;
            m.paragraphs.emplace_back();
            continue;
        }
        if (c == ' ' || c == '\t') {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < t.size() && t[end] != ' ' && t[end] != '\t' && !is_break(t[end])) ++end;
        double width = width_of(font, t.substr(at, end - at));
        m.paragraphs.back().push_back(width);
        m.widestword = std::max(m.widestword, width);
        at = end;
    }
    m.space = width_of(font, " ");
    jfont_text_measure(font, "", nullptr, &m.lineheight);
}

const Measured &measured(const t_textfield_layoutrequest *r)
{
    Kept &k = kept();
    const double size = r->fontsize > 0.0 ? r->fontsize : default_size;
    const double scale = jgraphics_getfontscale();
    for (const Measured &m : k.entries)
        if (m.fontface == r->fontface && m.fontname == r->fontname && m.fontsize == size &&
            m.fontscale == scale && m.text == r->text)
            return m;
    Measured &m = k.entries[k.next];
    k.next = (k.next + 1) % kept_texts;
    m.fontface = -1;  // matches nothing until the words are measured
    m.text = r->text;
    m.fontname = r->fontname;
    m.fontsize = size;
    m.fontscale = scale;
    t_jfont *font = jfont_create(r->fontname ? r->fontname->s_name : "", r->fontface & 2 ? 1 : 0,
                                 r->fontface & 1 ? 1 : 0, size);
    if (font) measure_words(m, font);
    else m.paragraphs.clear();
    jfont_destroy(font);
    m.fontface = r->fontface;
    return m;
}

}  // namespace

void textfield_layout_fonts(const t_textfield_layoutrequest *request,
                            t_textfield_layoutresult *result) noexcept
{
    *result = {};
    if (!request->text || !*request->text) return;
    try {
        const Measured &m = measured(request);
        t_atom_long lines = 0;
        double widest = 0.0;
        for (const std::vector<double> &words : m.paragraphs) {
            double current = -1.0;
            ++lines;
            for (double w : words) {
                if (current < 0.0) {
                    current = w;
                } else if (current + m.space + w <= request->width) {
                    current += m.space + w;
                } else {
                    widest = std::max(widest, current);
                    current = w;
                    ++lines;
                }
            }
            widest = std::max(widest, current);
        }
        result->lines = lines;
        result->width = widest;
        result->height = static_cast<double>(lines) * m.lineheight;
        result->minwidth = m.widestword;
    } catch (...) {
        *result = {};  // out of memory: measured as no text
    }
}
