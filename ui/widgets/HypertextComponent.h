// SPDX-License-Identifier: GPL-3.0-or-later
/* Rich text with links. Pieces of text, each with its own font and colour, are appended one by
   one and the component puts the spaces between them itself: a word after a word gets one,
   punctuation attaches to the word before it. Some pieces are links; a press and a release on
   the same link tell every listener the link's target. The text wraps to the width of the
   viewport the component sits in (narrower by the scroll bar when it gets taller than the
   viewport), or to its own width without one. Main thread. */
#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL HypertextComponent : public juce::Component,
                                        public juce::SettableTooltipClient {
public:
    struct Link {
        juce::String text;    /* the words shown */
        juce::String target;  /* handed to the listeners */
        juce::String title;   /* the tooltip; empty: none */
        juce::Range<int> range;  /* characters of the whole text */
    };

    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void linkClicked(HypertextComponent *component, const juce::String &target) = 0;
        // Never called by the component: for owners that want a second notice of their own.
        virtual void linkHovered(HypertextComponent *, const juce::String &) {}
    };

    // viewport: the one the component sits in and follows the width of (not owned), or null.
    explicit HypertextComponent(juce::Viewport *viewport);
    ~HypertextComponent() override;

    void clear();
    // Appends the piece after spacing it (see the file comment); answers it as appended.
    juce::String appendText(const juce::String &text, const juce::Font &font, juce::Colour colour);
    void addLink(const juce::String &text, const juce::String &target, const juce::String &title,
                 const juce::Font &font, juce::Colour colour);
    // Lays the text out again for the width and resizes (with a viewport) and repaints.
    void updateLayout();
    void setMargins(int horizontal, int vertical);
    void setJustification(int code);
    void addListener(Listener *listener);
    void removeListener(Listener *listener);
    // The link under a point of the component, or null.
    const Link *hitTest(juce::Point<int> point) const;
    using juce::Component::hitTest;

    const juce::AttributedString &getAttributedText() const { return text; }
    const juce::TextLayout &getLayout() const { return layout; }
    const std::vector<std::unique_ptr<Link>> &getLinks() const { return links; }
    int getJustification() const { return justification; }

    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

private:
    // Whether the point lies on a glyph of the link in run of line (component coordinates).
    bool onLinkGlyph(const juce::TextLayout::Line &line, const juce::TextLayout::Run &run,
                     const Link &link, juce::Point<int> point) const;

    // Lays the text out for width unless it is laid out for it already.
    void layOut(float width);

    juce::AttributedString text;
    juce::TextLayout layout;
    bool changed = true;       /* the text changed since it was laid out */
    float laidOutWidth = -1.0f;
    juce::Point<float> tallAt{-1.0f, -1.0f};  /* width and viewport height it overflowed at */
    bool layingOut = false;
    std::vector<std::unique_ptr<Link>> links;
    std::vector<Listener *> listeners;  /* not owned */
    int horizontalMargin = 0, verticalMargin = 0;
    int justification = juce::Justification::topLeft;
    const Link *pressed = nullptr;
    juce::juce_wchar lastCharacter = 0;  /* 0: nothing appended yet */
    juce::Component::SafePointer<juce::Viewport> viewport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HypertextComponent)
};
