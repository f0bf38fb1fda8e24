// SPDX-License-Identifier: GPL-3.0-or-later
/* The "layout" class: fills a markup component from marked-up text. Its messages, in the order
   a user sends them: "setcomponent", "setjustification", "setinitialfont", "setlinkstyle",
   "initparsing" (text, element table) and "parse". A tag of the element table, "<o>metro</o>",
   becomes a link whose text is the element's format with "%s" replaced by the content; any other
   text stays as it is. Main thread. */
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "ui/widgets/MarkupComponent.h"
#include "zol_geometry.h"
#include "zol_hashtab.h"

namespace {

// Gathers the settings for a parse through setter messages, then turns them into runs on the
// component in one pass. The scan splits the text into plain stretches and table tags and adds
// them in reading order. The component and the element table are borrowed and must still exist
// when parse runs, while the text is the object's own copy. The class must be initialised before
// an object is made.
struct t_layout {
    t_object ob;
    MarkupComponent *component;
    long justification;
    t_symbol *fontname;
    double fontsize;
    t_jrgba colour;
    long linkstyle;
    t_jrgba linkcolour;
    std::string *text;
    t_hashtab *elements;  // not owned
};

juce::Colour colourOf(const t_jrgba &c)
{
    return juce::Colour::fromFloatRGBA(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

// Only "%s" is filled, and only once; a content is never read as a format.
namespace markup_layout_local {
// The search covers the format alone, so a marker inside the content survives: "go %s!" with "a%s"
// gives "go a%s!". A format without the marker comes back unchanged; a null one counts as empty.
std::string fill(const char *format, const std::string &content)
{
    std::string f = format ? format : "";
    const size_t at = f.find("%s");
    if (at == std::string::npos) return f;
    return f.substr(0, at) + content + f.substr(at + 2);
}
}  // namespace markup_layout_local

void *layout_new() noexcept;

void layout_free(t_layout *x) noexcept
{
    delete x->text;
}

void *layout_setcomponent(t_layout *x, MarkupComponent *c) noexcept
{
    x->component = c;
    return nullptr;
}

void *layout_setjustification(t_layout *x, long j) noexcept
{
    x->justification = j;
    return nullptr;
}

// A null size or colour keeps the value already there. The name is replaced even by null, which
// parse turns into an empty typeface name.
void *layout_setinitialfont(t_layout *x, t_symbol *name, const double *size, const t_jrgba *colour) noexcept
{
    x->fontname = name;
    if (size) x->fontsize = *size;
    if (colour) x->colour = *colour;
    return nullptr;
}

void *layout_setlinkstyle(t_layout *x, long style, const t_jrgba *colour) noexcept
{
    x->linkstyle = style;
    if (colour) x->linkcolour = *colour;
    return nullptr;
}

void *layout_initparsing(t_layout *x, const char *text, t_hashtab *elements) noexcept
{
    // An exception leaving a noexcept function would end the program, so a failed allocation
    // becomes -1 and the element table stays as it was.
    try {
        if (!x->text) x->text = new std::string();
        *x->text = text ? text : "";
    } catch (...) {
        return reinterpret_cast<void *>(t_ptr_int{-1});
    }
    x->elements = elements;
    return nullptr;
}

// The tag must equal a key exactly, spaces included. Null, whether for a missing table, an empty
// tag or an unknown name, makes parse keep the bracket as text.
t_markup_element *elementOf(t_layout *x, const std::string &tag)
{
    if (!x->elements || tag.empty()) return nullptr;
    t_object *found = nullptr;
    if (hashtab_lookup(x->elements, gensym(tag.c_str()), &found) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_markup_element *>(found);
}

// Reads the stored settings without changing them, so it can be sent again. Returns null on
// success and -1 without a component or after an exception, which may leave the component partly
// filled.
void *layout_parse(t_layout *x) noexcept
{
    MarkupComponent *c = x->component;
    if (!c) return reinterpret_cast<void *>(t_ptr_int{-1});
    try {
        c->clear();
        const juce::Font font(juce::String::fromUTF8(x->fontname ? x->fontname->s_name : ""), float(x->fontsize),
                              juce::Font::plain);
        c->setInitialFont(font, colourOf(x->colour));
        c->setLinkStyle(x->linkstyle, colourOf(x->linkcolour));
        c->setJustification(x->justification == 0 ? juce::Justification::topLeft
                                                  : juce::Justification(int(x->justification)));
        const std::string text = x->text ? *x->text : std::string();
        std::string plain;
        auto flush = [&] {
            if (!plain.empty()) c->addRun({juce::String::fromUTF8(plain.c_str()), {}});
            plain.clear();
        };
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                const size_t close = text.find('>', i + 1);
                if (close != std::string::npos) {
                    // With "o" in the table, "a <o>metro</o> b" has its bracket at 2, close at 4
                    // and ends at 10. The content is the 5 characters from 5, and the scan resumes
                    // at 14, giving three runs: "a ", the link and " b".
                    const std::string tag = text.substr(i + 1, close - i - 1);
                    const std::string end = "</" + tag + ">";
                    const size_t ends = text.find(end, close + 1);
                    if (t_markup_element *e = elementOf(x, tag); e && ends != std::string::npos) {
                        flush();
                        const std::string content = text.substr(close + 1, ends - close - 1);
                        c->addRun(
                            {juce::String::fromUTF8(content.c_str()),
                             juce::String::fromUTF8(markup_layout_local::fill(
                                                        e->format ? e->format->s_name : "", content)
                                                        .c_str())});
                        i = ends + end.size();
                        continue;
                    }
                }
            }
            // Only one character is taken when no link was made, so a link inside an unknown tag
            // is still found. Going byte by byte is sound for UTF-8, where '<' cannot occur inside
            // a longer sequence.
            plain += text[i++];
        }
        flush();
    } catch (...) {
        return reinterpret_cast<void *>(t_ptr_int{-1});
    }
    return nullptr;
}

t_class *layout_class = nullptr;

void *layout_new() noexcept
{
    auto *x = static_cast<t_layout *>(object_alloc(layout_class));
    if (!x) return nullptr;
    // The code relies on the fields not set here, text among them, starting at zero.
    x->fontsize = 11.0;
    x->colour = {0, 0, 0, 1};
    x->linkcolour = {0, 0, 1, 1};
    return x;
}

}  // namespace

void layout_initclass() noexcept
{
    if (layout_class) return;
    t_class *c = class_new("layout", as_method(layout_new), as_method(layout_free), sizeof(t_layout), nullptr, 0, 0);
    class_addmethod(c, as_method(layout_setcomponent), "setcomponent", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(layout_setjustification), "setjustification", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(layout_setinitialfont), "setinitialfont", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(layout_setlinkstyle), "setlinkstyle", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(layout_initparsing), "initparsing", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(layout_parse), "parse", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    layout_class = c;
}
