// SPDX-License-Identifier: GPL-3.0-or-later
/* The "layout" class: turns tagged text (b, i, u, a, font, link, br and the element table's own
   tags, written as XML) into runs and links of a markup component's hypertext view, through a
   stack of font styles. A layout lives for one rendering: configured, prepared
   ("initparsing"), parsed once ("parse") and freed. Expat reads the text; its handlers never let
   an exception out. Main thread. */
#include <cstdlib>
#include <cstring>
#include <string>

#include <expat.h>

#include "kernel/object/classes/method_cast.h"
#include "ui/widgets/markup/MarkupComponent.h"
#include "zol_hashtab.h"
#include "zol_jfont.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"

namespace {
namespace markup_layout_local {

constexpr int buffer_characters = 2047;
constexpr size_t tag_characters = 511;

// One entry of the style stack. Each field has its own "inherit" value, so a font tag that sets
// just a size leaves face and colour to the entries below it.
struct t_layout_style {
    t_symbol *face;  // the empty symbol: inherit
    int32_t size;    // -1: inherit
    t_jrgba colour;  // all four 0: inherit
};

// The text buffers of a parse, each holding at most 2047 characters.
struct Buffers {
    // href, linktext and title collect the link or element being read. pending collects plain text
    // until the next tag draws it.
    juce::String href, linktext, pending, title;
    juce::String errortext;
};

// The object header stays first, because the object system's pointer is cast straight to this
// struct. The memory comes raw from object_alloc and no C++ constructor runs on it, which is why
// the strings live in a separately allocated Buffers block.
struct t_layout {
    t_object ob;
    int32_t justification;
    t_linklist *styles;
    XML_Parser parser;
    char *text;
    MarkupComponent *component;
    t_symbol *initial_face;
    int32_t initial_size;
    t_jrgba initial_colour;
    int32_t link_bold;
    int32_t link_underline;
    t_jrgba link_colour;
    // Counters rather than flags, so nested tags work: after "<b><b>x</b>" the depth is still 1
    // and the text that follows stays bold.
    int32_t bold_depth, italic_depth, underline_depth, anchor_depth, link_depth;
    Buffers *buffers;
    t_markup_element *current_element;
    t_hashtab *elements;  // the markup box's; not freed here
    int32_t errorline;
    // A cache of one face. A lookup that gave no family is kept too, as null, and then the default
    // sans serif is used without asking again.
    t_symbol *resolved_face;  // the last face looked up, and the family it is drawn in
    t_symbol *resolved_family;
};

t_class *layout_class = nullptr;

// All four components must be 0, so opaque black {0, 0, 0, 1} counts as a real colour while fully
// transparent black reads as "inherit".
bool is_clear(const t_jrgba &c)
{
    return c.red == 0 && c.green == 0 && c.blue == 0 && c.alpha == 0;
}

juce::Colour colour_of(const t_jrgba &c)
{
    return juce::Colour::fromFloatRGBA(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

t_layout_style *style_at(t_layout *x, t_atom_long i)
{
    return static_cast<t_layout_style *>(linklist_getindex(x->styles, i));
}

t_atom_long style_count(t_layout *x)
{
    return x->styles ? linklist_getsize(x->styles) : 0;
}

// The list takes over the new entry. With no list or no memory nothing is pushed, and text goes on
// in the style already in force.
void push_style(t_layout *x, t_symbol *face, int32_t size, const t_jrgba &colour)
{
    if (!x->styles) return;
    auto *s = reinterpret_cast<t_layout_style *>(sysmem_newptr(sizeof(t_layout_style)));
    if (!s) return;
    s->face = face ? face : gensym("");
    s->size = size;
    s->colour = colour;
    linklist_append(x->styles, s);
}

// The family the drawing layer draws a face in: itself when installed, else its substitute.
juce::String drawn_family(t_layout *x, t_symbol *face)
{
    if (face != x->resolved_face) {
        t_symbol *family = nullptr;
        jfont_resolvefamily(face, &family, nullptr);
        x->resolved_face = face;
        x->resolved_family = family;
    }
    if (!x->resolved_family || !*x->resolved_family->s_name)
        return juce::Font::getDefaultSansSerifFontName();
    return juce::String::fromUTF8(x->resolved_family->s_name);
}

// Searches from the innermost style outwards, for face and size independently. With "Arial" 12 at
// the bottom and a font tag giving just size 18 on top, the result is Arial at 18. For a link,
// bold and underline come from the link settings instead of the open b and u tags; italic still
// follows the open tags.
juce::Font current_font(t_layout *x, bool link)
{
    t_symbol *face = nullptr;
    int32_t size = -1;
    for (t_atom_long i = style_count(x) - 1; i >= 0; --i) {
        const t_layout_style *s = style_at(x, i);
        if (!s) continue;
        if (!face && s->face && *s->face->s_name) face = s->face;
        if (size == -1 && s->size != -1) size = s->size;
    }
    const bool bold = link ? x->link_bold != 0 : x->bold_depth > 0;
    const bool underlined = link ? x->link_underline != 0 : x->underline_depth > 0;
    int style = juce::Font::plain;
    if (bold) style |= juce::Font::bold;
    if (x->italic_depth > 0) style |= juce::Font::italic;
    if (underlined) style |= juce::Font::underlined;
    const juce::String name =
        face ? drawn_family(x, face) : juce::Font::getDefaultSansSerifFontName();
    juce::Font font(name, 12.0f, style);
    // A size of 0 or another negative number ends the search above without being applied, so the
    // font keeps the height of 12 given at construction.
    if (size > 0) font = font.withPointHeight(float(size));
    return font;
}

// An open element's own colour wins over everything. Otherwise plain text takes the innermost
// colour that is not clear, and links, as well as elements without a colour, take the link colour.
juce::Colour current_colour(t_layout *x, bool link)
{
    if (x->current_element && x->current_element->has_colour)
        return colour_of(x->current_element->colour);
    if (!link && !x->current_element) {
        for (t_atom_long i = style_count(x) - 1; i >= 0; --i)
            if (const t_layout_style *s = style_at(x, i); s && !is_clear(s->colour))
                return colour_of(s->colour);
        return colour_of({0, 0, 0, 0});
    }
    return colour_of(x->link_colour);
}

// Null while no component is set. Callers test for it, so a layout without a component still
// parses and tracks its state but draws nothing.
HypertextComponent *view_of(t_layout *x)
{
    return x->component ? &x->component->getText() : nullptr;
}

void append_run(t_layout *x, const juce::String &text)
{
    if (HypertextComponent *v = view_of(x))
        v->appendText(text, current_font(x, false), current_colour(x, false));
}

// Draws the collected plain text in the style of this moment. Both tag handlers call it before
// they touch a depth or the style stack; if it ran later, text in front of a tag would take on
// that tag's style.
void flush(t_layout *x)
{
    juce::String &pending = x->buffers->pending;
    if (pending.isEmpty()) return;
    append_run(x, pending);
    pending.clear();
}

// Appends as much as still fits and drops the rest: with 2040 characters in the buffer, 7 more go
// in. For pending the limit applies to each stretch between two tags, since flush empties it.
void append_capped(juce::String &buffer, const juce::String &more)
{
    const int room = buffer_characters - buffer.length();
    if (room > 0) buffer << more.substring(0, room);
}

// Lowers ASCII letters alone and leaves other UTF-8 bytes as they are, so "<B>" and "<b>" are
// handled alike whatever the locale.
std::string lower_tag(const char *name)
{
    std::string tag(name ? name : "");
    if (tag.size() > tag_characters) tag.resize(tag_characters);
    for (char &c : tag)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return tag;
}

bool same_ignoring_case(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b) {
        const char ca = (*a >= 'A' && *a <= 'Z') ? char(*a - 'A' + 'a') : *a;
        const char cb = (*b >= 'A' && *b <= 'Z') ? char(*b - 'A' + 'a') : *b;
        if (ca != cb) return false;
    }
    // The loop stops at the end of the shorter string, so this is true just when both ended
    // together: "href" against "hrefs" compares the terminator with "s" and fails.
    return *a == *b;
}

// The table hands back plain objects, so the class name is checked before the cast. A tag found
// neither here nor among the built-in ones, such as the "foo" wrapper, is ignored while its text
// is still shown.
t_markup_element *defined(t_layout *x, const std::string &tag)
{
    if (!x->elements || tag.empty()) return nullptr;
    t_object *found = nullptr;
    if (hashtab_lookup(x->elements, gensym(tag.c_str()), &found) != ZOL_ERR_NONE || !found)
        return nullptr;
    if (object_classname(found) != gensym("markup_element")) return nullptr;
    return reinterpret_cast<t_markup_element *>(found);
}

// Nothing is drawn yet. The link text gathers in linktext and the link is added at the end tag,
// once the text is known. "href" is matched in any case, "title" only in lower case.
void start_anchor(t_layout *x, const XML_Char **atts)
{
    ++x->anchor_depth;
    x->buffers->linktext.clear();
    x->buffers->title.clear();
    for (int i = 0; atts && atts[i] && atts[i + 1]; i += 2) {
        if (same_ignoring_case(atts[i], "href"))
            x->buffers->href = juce::String::fromUTF8(atts[i + 1]).substring(0, buffer_characters);
        else if (std::strcmp(atts[i], "title") == 0)
            x->buffers->title = juce::String::fromUTF8(atts[i + 1]).substring(0, buffer_characters);
    }
}

// Attributes that are absent keep their "inherit" values. An entry is pushed even when no
// attribute is known, so that the end tag has one to take away.
void start_font(t_layout *x, const XML_Char **atts)
{
    t_symbol *face = gensym("");
    int32_t size = -1;
    t_jrgba colour = {0, 0, 0, 0};
    for (int i = 0; atts && atts[i] && atts[i + 1]; i += 2) {
        if (std::strcmp(atts[i], "face") == 0)
            face = gensym(atts[i + 1]);
        else if (std::strcmp(atts[i], "size") == 0)
            size = int32_t(std::strtol(atts[i + 1], nullptr, 10));
        else if (std::strcmp(atts[i], "color") == 0)
            colour = markup_parsecolour(atts[i + 1]);
    }
    push_style(x, face, size, colour);
}

// Builds the message from the attributes in their written order: a="1" b="x y" becomes link a 1 b
// "x y" with a space at the end. Values holding white space are quoted so that they stay one word.
void start_link(t_layout *x, const XML_Char **atts)
{
    ++x->link_depth;
    juce::String &href = x->buffers->href;
    href = "link ";
    for (int i = 0; atts && atts[i] && atts[i + 1]; i += 2) {
        const juce::String value = juce::String::fromUTF8(atts[i + 1]);
        const bool spaced = value.containsAnyOf(" \t\r\n");
        append_capped(
            href, juce::String::fromUTF8(atts[i]) + " " + (spaced ? value.quoted() : value) + " ");
    }
    x->buffers->linktext.clear();
    x->buffers->title.clear();
}

// Called with 1 at the start tag and -1 at the end tag, so the element's styles add to the b, i
// and u tags around it and leave their counts as they were.
void count_element(t_layout *x, const t_markup_element *e, int by)
{
    if (e->bold) x->bold_depth += by;
    if (e->italic) x->italic_depth += by;
    if (e->underline) x->underline_depth += by;
}

void on_start(void *data, const XML_Char *name, const XML_Char **atts)
{
    auto *x = static_cast<t_layout *>(data);
    try {
        const std::string tag = lower_tag(name);
        flush(x);
        if (tag == "b")
            ++x->bold_depth;
        else if (tag == "i")
            ++x->italic_depth;
        else if (tag == "u")
            ++x->underline_depth;
        else if (tag == "a")
            start_anchor(x, atts);
        else if (tag == "font")
            start_font(x, atts);
        else if (tag == "link")
            start_link(x, atts);
        else if (t_markup_element *e = defined(x, tag)) {
            // From here until the end tag this pointer sends text to linktext and takes part in
            // the choice of colour.
            x->current_element = e;
            x->buffers->linktext.clear();
            x->buffers->title.clear();
            count_element(x, e, 1);
        }
    } catch (...) {
    }
}

// The text is drawn before the counts drop and current_element is cleared, because font and colour
// are worked out from both. A link element builds its target from its message and the collected
// text; another element is drawn as plain text followed by a space.
void end_element(t_layout *x, t_markup_element *e)
{
    Buffers &b = *x->buffers;
    HypertextComponent *v = view_of(x);
    if (e->is_link) {
        b.href = markup_element_fill(e->message ? e->message->s_name : "", b.linktext);
        if (v) v->addLink(b.linktext, b.href, {}, current_font(x, false), current_colour(x, true));
    } else if (v) {
        v->appendText(b.linktext + " ", current_font(x, false), current_colour(x, false));
    }
    count_element(x, e, -1);
    x->current_element = nullptr;
}

void on_end(void *data, const XML_Char *name)
{
    auto *x = static_cast<t_layout *>(data);
    try {
        const std::string tag = lower_tag(name);
        flush(x);
        Buffers &b = *x->buffers;
        HypertextComponent *v = view_of(x);
        if (tag == "b")
            --x->bold_depth;
        else if (tag == "i")
            --x->italic_depth;
        else if (tag == "u")
            --x->underline_depth;
        else if (tag == "a") {
            if (x->anchor_depth > 0) {
                --x->anchor_depth;
                if (v)
                    v->addLink(b.linktext, b.href, b.title, current_font(x, true),
                               current_colour(x, true));
            }
        } else if (tag == "br") {
            // Expat reports "<br/>" as a start and an end, so acting on the end alone gives one
            // break for "<br/>" and "<br></br>" alike. The flush above has already put the
            // preceding text in the view.
            append_run(x, "\r");
        } else if (tag == "font") {
            // The bottom entry holds the initial font from layout_initparsing and is never popped,
            // so text after the last font tag still finds its defaults.
            if (style_count(x) > 1) linklist_deleteindex(x->styles, style_count(x) - 1);
        } else if (tag == "link") {
            if (x->link_depth > 0) {
                --x->link_depth;
                if (v)
                    v->addLink(b.linktext, b.href, b.title, current_font(x, true),
                               current_colour(x, true));
            }
        } else if (x->current_element && x->current_element->name == gensym(tag.c_str())) {
            end_element(x, x->current_element);
        }
    } catch (...) {
    }
}

// Expat may deliver one stretch of text in several calls, so the pieces are appended to a buffer
// and drawn at a tag. Runs of white space within a piece shrink to one space: "a \t b" becomes "a
// b".
void on_characters(void *data, const XML_Char *s, int length)
{
    auto *x = static_cast<t_layout *>(data);
    if (!s || length <= 0) return;
    try {
        const juce::String piece = juce::String::fromUTF8(s, length);
        juce::String collapsed;
        bool inSpace = false;
        for (auto p = piece.getCharPointer(); !p.isEmpty(); ++p) {
            const juce::juce_wchar c = *p;
            const bool space = juce::CharacterFunctions::isWhitespace(c);
            if (space && inSpace) continue;
            collapsed += space ? juce::juce_wchar(' ') : c;
            inSpace = space;
        }
        // Text inside a link or element waits in linktext for the end tag; other text goes to
        // pending for the next flush.
        const bool inLink = x->anchor_depth > 0 || x->link_depth > 0 || x->current_element;
        append_capped(inLink ? x->buffers->linktext : x->buffers->pending, collapsed);
    } catch (...) {
    }
}

// Each pointer is set to null once freed, so this can run on a fresh layout, before a new parse
// and again when the object is freed. The buffers stay, as they last as long as the layout.
void free_parse(t_layout *x)
{
    if (x->parser) XML_ParserFree(x->parser);
    x->parser = nullptr;
    if (x->styles) object_free(x->styles);
    x->styles = nullptr;
    if (x->text) sysmem_freeptr(x->text);
    x->text = nullptr;
}

void layout_free(t_layout *x) noexcept
{
    free_parse(x);
    delete x->buffers;
    x->buffers = nullptr;
}

// The value is stored in either case but reaches the view just when a component is already set;
// layout_setcomponent does not apply it afterwards.
void *layout_setjustification(t_layout *x, t_atom_long j) noexcept
{
    x->justification = int32_t(j);
    if (HypertextComponent *v = view_of(x)) {
        const int flags = markup_justificationflags(x->justification);
        if (flags != v->getJustification()) v->setJustification(flags);
    }
    return nullptr;
}

void *layout_setcomponent(t_layout *x, MarkupComponent *c) noexcept
{
    x->component = c;
    return nullptr;
}

// Takes effect at the next layout_initparsing, which makes these values the bottom style. A null
// colour keeps the earlier one.
void *layout_setinitialfont(t_layout *x, t_symbol *face, t_atom_long size,
                            const t_jrgba *colour) noexcept
{
    x->initial_face = face ? face : gensym("");
    x->initial_size = int32_t(size);
    if (colour) x->initial_colour = *colour;
    return nullptr;
}

// Read each time a link is drawn, so it has to be set before layout_parse.
void *layout_setlinkstyle(t_layout *x, t_atom_long bold, t_atom_long underline,
                          const t_jrgba *colour) noexcept
{
    x->link_bold = bold != 0;
    x->link_underline = underline != 0;
    if (colour) x->link_colour = *colour;
    return nullptr;
}

void *layout_setbgcolor(t_layout *x, const t_jrgba *colour) noexcept
{
    if (x->component && colour) x->component->setBackground(colour_of(*colour));
    return nullptr;
}

// Sets up one parse and returns null on success, -1 when the parser or the text block cannot be
// made. The component and initial font must be set beforehand: the view is cleared and the bottom
// style pushed here. The element table is borrowed and has to outlive the parse.
void *layout_initparsing(t_layout *x, const char *text, t_hashtab *elements) noexcept
{
    free_parse(x);
    x->parser = XML_ParserCreate("UTF-8");
    if (!x->parser) return reinterpret_cast<void *>(t_ptr_int{-1});
    XML_SetUserData(x->parser, x);
    XML_SetElementHandler(x->parser, on_start, on_end);
    XML_SetCharacterDataHandler(x->parser, on_characters);
    const size_t length = text ? std::strlen(text) : 0;
    // The extra 12 bytes are 5 for the opening tag, 6 for the closing one and 1 for the
    // terminator. Text of 3 characters takes 15 bytes: the opening tag at 0 to 4, the text at 5 to
    // 7, the rest at 8 to 14.
    x->text = reinterpret_cast<char *>(sysmem_newptr(t_ptr_size(length + 12)));
    if (!x->text) return reinterpret_cast<void *>(t_ptr_int{-1});
    // XML demands a single root element, while the text may be bare words or several tags side by
    // side. The closing tag also triggers the last flush, without which text after the final tag
    // would not be drawn.
    std::memcpy(x->text, "<foo>", 5);
    if (length) std::memcpy(x->text + 5, text, length);
    std::memcpy(x->text + 5 + length, "</foo>", 7);
    x->bold_depth = x->italic_depth = x->underline_depth = x->anchor_depth = x->link_depth = 0;
    x->buffers->href.clear();
    x->buffers->linktext.clear();
    x->buffers->pending.clear();
    x->buffers->title.clear();
    x->buffers->errortext.clear();
    x->errorline = 0;
    x->current_element = nullptr;
    x->styles = linklist_new();
    // The entries are plain sysmem blocks, not objects, and free_parse frees just the list, so the
    // list has to know their kind before the first one is pushed.
    if (x->styles) linklist_flags(x->styles, ZOL_OBJ_FLAG_MEMORY);
    push_style(x, x->initial_face, x->initial_size, x->initial_colour);
    x->elements = elements;
    if (x->component) {
        x->component->scrollToTop();
        x->component->getText().clear();
    }
    return nullptr;
}

// 1 when the whole text parsed, else 0 (the line number and error text are kept).
void *layout_parse(t_layout *x) noexcept
{
    if (!x->parser || !x->text) return nullptr;
    // The final argument marks this as the whole input, so a finished parser takes no second call;
    // another parse needs layout_initparsing first. Runs drawn before an error stay in the view.
    const XML_Status status = XML_Parse(x->parser, x->text, int(std::strlen(x->text)), 1);
    if (status == XML_STATUS_OK) return reinterpret_cast<void *>(t_ptr_int{1});
    // The opening wrapper holds no line break, so the number matches the line in the caller's own
    // text.
    x->errorline = int32_t(XML_GetCurrentLineNumber(x->parser));
    const XML_LChar *why = XML_ErrorString(XML_GetErrorCode(x->parser));
    try {
        x->buffers->errortext = juce::String::fromUTF8(why ? why : "");
    } catch (...) {
    }
    return nullptr;
}

// Needs layout_initclass to have run, as the object is allocated from layout_class. Until the
// setters are called, text is opaque black with no face or size of its own, and links are opaque
// blue.
void *layout_new() noexcept
{
    auto *x = static_cast<t_layout *>(object_alloc(layout_class));
    if (!x) return nullptr;
    try {
        x->buffers = new Buffers();
    } catch (...) {
        // This runs layout_free with buffers still null, which delete accepts.
        object_free(x);
        return nullptr;
    }
    x->initial_face = gensym("");
    x->initial_size = -1;
    x->initial_colour = {0, 0, 0, 1};
    x->link_colour = {0, 0, 1, 1};
    return x;
}

}  // namespace markup_layout_local
}  // namespace

// Gives 0 for null, for an object of another class and when no error has occurred.
int32_t layout_errorline(t_object *layout) noexcept
{
    // Here, not at file scope: a unity build goes on past this file.
    using namespace markup_layout_local;
    if (!layout || object_classname(layout) != gensym("layout")) return 0;
    return reinterpret_cast<t_layout *>(layout)->errorline;
}

// The pointer leads into the layout's own string, so it must be used or copied before the layout
// is prepared again or freed.
const char *layout_errortext(t_object *layout) noexcept
{
    using namespace markup_layout_local;
    if (!layout || object_classname(layout) != gensym("layout")) return "";
    const Buffers *b = reinterpret_cast<t_layout *>(layout)->buffers;
    return b ? b->errortext.toRawUTF8() : "";
}

void layout_initclass() noexcept
{
    using namespace markup_layout_local;
    // Makes repeated calls harmless: the class is built and registered once.
    if (layout_class) return;
    t_class *c = class_new("layout", as_method(layout_new), as_method(layout_free),
                           sizeof(t_layout), nullptr, 0, 0);
    class_addmethod(c, as_method(layout_setjustification), "setjustification", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(layout_setcomponent), "setcomponent", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(layout_setinitialfont), "setinitialfont", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(layout_setlinkstyle), "setlinkstyle", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(layout_initparsing), "initparsing", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(layout_parse), "parse", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(layout_setbgcolor), "setbgcolor", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    layout_class = c;
}
