// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/markup/MarkupComponent.h"

#include <cstring>

#include "zol_object.h"

namespace {
namespace markup_component_local {

// Formats the message of a markup element, reads its colour and shows finished text in a component
// that passes link clicks to its owner. The free functions turn plain values into kernel objects,
// strings, colours and flags. MarkupComponent puts a hypertext view inside an optional viewport;
// border and size both feed its layout, so setBorder goes through resized. A click travels from
// the hypertext view to linkClicked and on to the owner as an "action" message.
constexpr int buffer_characters = 2047;

t_class *markup_element_class()
{
    // The initialiser of the static runs once, on the first call, so the class is registered a
    // single time.
    static t_class *c = [] {
        t_class *made =
            class_new("markup_element", nullptr, nullptr, sizeof(t_markup_element), nullptr, 0, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace markup_component_local
}  // namespace

t_markup_element *markup_element_new(t_symbol *name, const char *message, long is_link, long bold,
                                     long italic, long underline, const t_jrgba *colour) noexcept
{
    if (!name) return nullptr;
    auto *x = static_cast<t_markup_element *>(
        object_alloc(markup_component_local::markup_element_class()));
    if (!x) return nullptr;
    x->name = name;
    x->message = gensym(message ? message : "");
    x->is_link = is_link != 0;
    // The parameters run bold, italic, underline, but the fields of t_markup_element run bold,
    // underline, italic; assign by name.
    x->bold = bold != 0;
    x->italic = italic != 0;
    x->underline = underline != 0;
    if (colour) {
        x->colour = *colour;
        // Opaque black counts as a colour because its alpha is 1; four zeros count as none.
        x->has_colour =
            colour->red != 0 || colour->green != 0 || colour->blue != 0 || colour->alpha != 0;
    }
    return x;
}

juce::String markup_element_fill(const char *message, const juce::String &content)
{
    juce::String out;
    bool filled = false;
    // "%s of 100%%" with the content "5" gives "5 of 100%"; a second "%s" stays as written.
    for (const char *p = message ? message : "";
         *p && out.length() < markup_component_local::buffer_characters; ++p) {
        if (p[0] == '%' && p[1] == '%') {
            out << "%";
            ++p;
        } else if (p[0] == '%' && p[1] == 's' && !filled) {
            out << content;
            filled = true;
            ++p;
        } else {
            // One whole UTF-8 sequence at a time, so a cut never splits a character.
            const char *end = p + 1;
            while ((static_cast<unsigned char>(*end) & 0xC0) == 0x80) ++end;
            out << juce::String::fromUTF8(p, int(end - p));
            p = end - 1;
        }
    }
    // The loop tests the length before each step, so long content can pass the limit and is cut
    // here.
    return out.substring(0, markup_component_local::buffer_characters);
}

t_jrgba markup_parsecolour(const char *text) noexcept
{
    const t_jrgba black = {0.0, 0.0, 0.0, 1.0};
    if (!text) return black;
    if (*text == '#') ++text;
    if (std::strlen(text) != 6) return black;
    double parts[3];
    for (int i = 0; i < 3; ++i) {
        const int high = markup_component_local::hex_digit(text[2 * i]),
                  low = markup_component_local::hex_digit(text[2 * i + 1]);
        // Decided: six characters that are not all hexadecimal digits give opaque black too.
        if (high < 0 || low < 0) return black;
        // "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.502; "ff" gives 1.
        parts[i] = double(high * 16 + low) / 255.0;
    }
    return {parts[0], parts[1], parts[2], 1.0};
}

int markup_justificationflags(int32_t justification) noexcept
{
    if (justification == 1) return juce::Justification::centred;
    if (justification == 2) return juce::Justification::right;
    return juce::Justification::left;
}

MarkupComponent::MarkupComponent(t_object *o, bool withViewport) : owner(o)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    if (withViewport) {
        viewport = std::make_unique<juce::Viewport>(juce::String());
        viewport->setWantsKeyboardFocus(false);
        addAndMakeVisible(viewport.get());
        text = std::make_unique<HypertextComponent>(viewport.get());
        // The false leaves ownership with the text member; the viewport must not delete the view
        // as well.
        viewport->setViewedComponent(text.get(), false);
    } else {
        text = std::make_unique<HypertextComponent>(nullptr);
        addAndMakeVisible(text.get());
    }
    text->setMargins(border, border);
    text->addListener(this);
}

MarkupComponent::~MarkupComponent()
{
    text->removeListener(this);
    // The viewport lets go of the view before either is destroyed.
    if (viewport) viewport->setViewedComponent(nullptr, false);
    viewport.reset();
    text.reset();
}

void MarkupComponent::setBorder(int b)
{
    border = b;
    text->setMargins(b, b);
    // The size has not changed, so the new layout has to be asked for here.
    resized();
    repaint();
}

void MarkupComponent::setBackground(juce::Colour c)
{
    background = c;
    repaint();
}

void MarkupComponent::scrollToTop()
{
    if (viewport) viewport->setViewPosition(0, 0);
}

void MarkupComponent::paint(juce::Graphics &g)
{
    g.fillAll(background);
}

void MarkupComponent::resized()
{
    const juce::Rectangle<int> all(0, 0, getWidth(), getHeight());
    if (viewport) viewport->setBounds(all);
    text->setBounds(all);
    text->updateLayout();
}

void MarkupComponent::linkClicked(HypertextComponent *, const juce::String &target)
{
    // The pointer lasts as long as target does; an owner that keeps the text must copy it.
    if (owner) object_method(owner, gensym("action"), target.toRawUTF8());
}
