// SPDX-License-Identifier: GPL-3.0-or-later
/* The click screen: a transparent cover over a held view's canvas. It asks the holder's owner
   what the box under the mouse means (a caption, passing events on to the box, closing the
   holder), frames the "special" box with its caption, may put a count badge over it, drags the
   holder by a press on no box, and tells the owner when the canvas changes size. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

class BoxComponent;
class PrototypeButtonComponent;

class ZOL_INTERNAL PatcherClickScreen : public juce::Component, private juce::ComponentListener {
public:
    /* holder: the window to focus and drag (may be null); canvas: the view's canvas it covers
       (may be null); target and view: the first two arguments of every question; owner: who
       answers (may be null). */
    PatcherClickScreen(juce::Component *holder, juce::Component *canvas, t_object *target,
                       t_object *owner, t_object *view);
    ~PatcherClickScreen() override;

    /* The badge goes; box becomes the special box and gets a badge when the owner counts one. */
    void setSpecialBox(t_object *box);
    void showPrototypeButton(BoxComponent *component);
    /* The badge over component was clicked. */
    virtual void specialClick(BoxComponent *component);
    /* Forgets the special box, the caption and the tracked box; the badge goes. */
    void reset();

    t_object *getSpecialBox() const { return specialBox; }
    /* Null when none; the empty symbol is a caption too. */
    t_symbol *getCaption() const { return caption; }
    BoxComponent *getTrackedBox() const;
    BoxComponent *getPassThroughBox() const;
    PrototypeButtonComponent *getPrototypeButton() const { return prototypeButton.get(); }
    t_object *getOwner() const { return owner; }
    /* The caption's background in screen pixels, empty without a caption. */
    juce::Rectangle<float> captionArea() const;
    /* The highlight frame, empty without a special box. */
    juce::Rectangle<float> frameArea() const;
    /* The caption font. */
    static juce::Font captionFont();
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    bool keyPressed(const juce::KeyPress &key) override;

private:
    void componentMovedOrResized(juce::Component &c, bool moved, bool resized) override;
    BoxComponent *boxUnderMouse(const juce::MouseEvent &e);
    /* The owner's answer to message about box, as one atom (none without an owner). */
    t_atom ask(const char *message, t_object *box, const t_atom *extra = nullptr) const;
    t_symbol *askCaption(const char *message, t_object *box) const;
    t_atom_long askNumber(const char *message, t_object *box) const;
    void closeFromScreen(bool byClick);
    void focusHolder();
    void passTo(BoxComponent *box, const juce::MouseEvent &e,
                void (BoxComponent::*handler)(const juce::MouseEvent &));

    t_object *target;
    juce::Component *holder;
    t_object *owner;
    t_object *view;
    t_object *specialBox = nullptr;
    t_symbol *caption = nullptr;
    juce::Component::SafePointer<BoxComponent> passThroughBox;
    juce::Component::SafePointer<juce::Component> canvas;
    juce::Component::SafePointer<BoxComponent> trackedBox;
    std::unique_ptr<PrototypeButtonComponent> prototypeButton;
    juce::uint32 lastKeyTime = 0;
    bool keyPressedOnce = false;
    juce::Point<int> lastMousePosition{INT32_MIN, INT32_MIN};
    juce::ComponentDragger dragger;
    bool pressOnNoBox = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PatcherClickScreen)
};

/* Sends message to x when x has it. */
ZOL_INTERNAL void clickscreen_tell(t_object *x, const char *message) noexcept;
/* What an owner's answer counts for: a long as it is, a float truncated, a symbol read as a
   decimal integer (else "%s: bad number" is posted and it counts 0), anything else 0. */
ZOL_INTERNAL t_atom_long clickscreen_number(const t_atom &answer) noexcept;
/* A caption answer: a symbol, the text of a string object, else the empty symbol. */
ZOL_INTERNAL t_symbol *clickscreen_caption(const t_atom &answer) noexcept;
