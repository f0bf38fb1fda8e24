// SPDX-License-Identifier: GPL-3.0-or-later
/* Formatted text with links: a component holding a hypertext view, inside a viewport unless
   asked for none, that tells its owner object of a clicked link with an "action" message
   carrying the link's target. A "layout" object (nobox class) parses marked-up text into its
   hypertext view; element definitions ("<tag>content</tag>" with a message and a style) are
   kernel objects, so the table holding them frees them. Main thread. */
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/widgets/HypertextComponent.h"
#include "zol_geometry.h"
#include "zol_object.h"

// An element definition: its tag name, the message made of its content ("%s" stands for the
// content; any other conversion is kept as text), and its style. Non-zero means yes.
struct t_markup_element {
    t_object ob;
    t_symbol *name;
    t_symbol *message;
    int32_t is_link;
    int32_t bold;
    int32_t underline;
    int32_t italic;
    t_jrgba colour;
    char has_colour;  // 1 when a component of colour is not 0
};

// Made as a kernel object so that an element table (hashtab) frees it; null on failure. A null
// colour gives none.
ZOL_INTERNAL t_markup_element *markup_element_new(t_symbol *name, const char *message, long is_link,
                                                  long bold, long italic, long underline,
                                                  const t_jrgba *colour = nullptr) ZOL_NOEXCEPT;

// The element's message with the content in place of its first "%s" and "%%" as "%"; at most
// 2047 characters. The message is a user's text and is never read as a format.
ZOL_INTERNAL juce::String markup_element_fill(const char *message, const juce::String &content);

// A colour attribute's value: an optional "#", then three pairs of hexadecimal digits; any other
// text gives opaque black.
ZOL_INTERNAL t_jrgba markup_parsecolour(const char *text) ZOL_NOEXCEPT;

// The text view's justification flags for a justification of 0 left, 1 centred, 2 right
// (anything else is left).
ZOL_INTERNAL int markup_justificationflags(int32_t justification) ZOL_NOEXCEPT;

class ZOL_INTERNAL MarkupComponent : public juce::Component, private HypertextComponent::Listener {
public:
    // owner receives "action" with a clicked link's target text.
    MarkupComponent(t_object *owner, bool withViewport);
    ~MarkupComponent() override;

    HypertextComponent &getText() { return *text; }
    const HypertextComponent &getText() const { return *text; }
    juce::Viewport *getViewport() const { return viewport.get(); }
    t_object *getOwner() const { return owner; }
    juce::String getPlainText() const { return text->getAttributedText().getText(); }

    // Both text margins of the view; lays out again and repaints.
    void setBorder(int border);
    int getBorder() const { return border; }
    // Filled behind everything; transparent leaves the parent's background.
    void setBackground(juce::Colour c);
    juce::Colour getBackground() const { return background; }
    // Puts the text view back at the viewport's top-left; nothing without a viewport.
    void scrollToTop();

    void paint(juce::Graphics &g) override;
    void resized() override;

private:
    void linkClicked(HypertextComponent *component, const juce::String &target) override;

    t_object *owner;
    std::unique_ptr<juce::Viewport> viewport;
    std::unique_ptr<HypertextComponent> text;
    int border = 2;
    juce::Colour background = juce::Colours::transparentBlack;

    JUCE_DECLARE_NON_COPYABLE(MarkupComponent)
};

// Registers the "layout" class in the nobox namespace (once).
ZOL_INTERNAL void layout_initclass() ZOL_NOEXCEPT;
// After a failed "parse": the parser's line number and error text ("" when none).
ZOL_INTERNAL int32_t layout_errorline(t_object *layout) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *layout_errortext(t_object *layout) ZOL_NOEXCEPT;
