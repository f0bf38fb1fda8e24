// SPDX-License-Identifier: GPL-3.0-or-later
/* The popup holder: a patcher view shown as a floating rounded panel, optionally with an arrow
   at the toolbar item that opened it, kept on screen, moved with its owner window, grown out
   of one edge when shown and closed by a click outside when modal. The owning object sets its
   fields; the geometry is in free functions so it can be checked on its own. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

#include "graphics/popups/jpopupholder.h"
#include "graphics/popups/windowfollower.h"
#include "platform/internal_api.h"
#include "zol_geometry.h"
#include "zol_object.h"

/* Where a popup of size w x h goes beside the toolbar item: bounds, the edge the arrow is on
   (0 top, 1 left, 2 bottom, 3 right) and the screen point the arrow touches. */
struct PopupPlace {
    juce::Rectangle<int> bounds;
    int32_t arrow_side = 0;
    juce::Point<int> tip;
};

struct PopupPlaceInput {
    juce::Rectangle<int> owner;  // the owner view's rectangle
    juce::Rectangle<int> item;   // the item's screen bounds, or empty
    int32_t toolbar_side = 0;    // 0 top, 1 bottom, 2 left, 3 right
    juce::Point<int> size;       // the holder's current width and height
    bool arrow = false;
    int32_t arrow_size = 16;
    bool inside_toolbar = false;
    int32_t toolbar_offset = 0;
};

ZOL_INTERNAL PopupPlace popupholder_place(const PopupPlaceInput &in) noexcept;
/* The popup's bounds moved into the work area when it leaves it by more than its 20-pixel
   margin, then off the item when it now covers it. */
ZOL_INTERNAL juce::Rectangle<int> popupholder_keep_on_screen(juce::Rectangle<int> popup,
                                                             juce::Rectangle<int> item,
                                                             juce::Rectangle<int> work) noexcept;
/* The rounded outline around content (holder coordinates) with an arrow on side to tip;
   empty unless the content is wider and higher than 1. */
ZOL_INTERNAL juce::Path popupholder_outline(juce::Rectangle<float> content, float corner,
                                            float arrow_size, int32_t side,
                                            juce::Point<float> tip) noexcept;
/* The one-pixel line along grow edge (0 left, 1 top, 2 right, 3 bottom) of bounds. */
ZOL_INTERNAL juce::Rectangle<int> popupholder_grow_line(juce::Rectangle<int> bounds,
                                                        int32_t edge) noexcept;

class ZOL_INTERNAL JPopupHolderComponent : public juce::Component {
public:
    explicit JPopupHolderComponent(t_object *shown_view);
    ~JPopupHolderComponent() override;

    // Fields the owning object sets from its attributes.
    t_object *owner_view = nullptr;
    t_symbol *toolbar_command = nullptr;
    bool draw_arrow = false;
    int32_t arrow_size = 16;
    bool follow_owner_view = false;
    bool ignore_key_presses = false;
    bool position_inside_toolbar = false;
    bool can_drag_background = false;
    juce::uint32 border_colour = 0xFF555555;
    float border_corner_size = 10.0f;
    int32_t toolbar_offset = 0;
    int32_t animation_time = 0;
    int32_t grow_edge = 0;
    int32_t follow_edges = 5;

    t_object *getShownView() const { return shown_view; }
    juce::Component *getContent() const { return content.getComponent(); }
    juce::Component *getClickScreen() const { return click_screen.get(); }
    WindowFollower *getFollower() const { return follower.get(); }
    int32_t getArrowSide() const { return arrow_side; }
    juce::Point<int> getArrowTip() const { return arrow_tip; }
    bool isModalPopup() const { return modal; }
    float getBorderThickness() const { return border_thickness; }
    bool shouldBlockMouse() const { return block_mouse; }
    /* The packed colour the panel is filled with. */
    juce::uint32 fillColour() const;
    /* Insets of the content from the holder's edges. */
    juce::BorderSize<int> insets() const;

    void setContentRect(t_rect rect);
    t_rect getContentRect() const;
    void setBorderThickness(float thickness);
    void setBlockMouse(bool block);
    /* Only records the choice; the click screen follows at its next update. */
    void storeBlockMouse(bool block) { block_mouse = block; }
    void updateClickScreen();
    void placeAtToolbarItem();
    void keepOnScreen();
    void show(bool modal_flag);
    void close();
    /* Stops following the owner window while a change of it must not be followed. */
    void dropFollower();
    /* Follows the owner view's window again, when asked to follow it. */
    void followOwnerView();

    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void resized() override;
    void inputAttemptWhenModal() override;

private:
    juce::Rectangle<int> itemBounds(int32_t *side) const;
    void attachFollower();

    t_object *shown_view;
    juce::Component::SafePointer<juce::Component> content;
    juce::Component::SafePointer<juce::Component> content_component;
    std::unique_ptr<juce::Component> click_screen;
    std::unique_ptr<WindowFollower> follower;
    int32_t arrow_side = 0;
    juce::Point<int> arrow_tip;
    bool modal = false;
    bool block_mouse = false;
    float border_thickness = 3.0f;
    juce::Point<int> drag_origin;
    bool closing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JPopupHolderComponent)
};

/* The "jpopupholder" class ("nobox"): made with a patcher view and an optional attribute
   dictionary, it owns a holder around the view, hidden and placed at the toolbar item. Its
   registration is in jpopupholder.h. */
/* An object of the class (registering it first); null without a view. */
ZOL_INTERNAL t_object *jpopupholder_new(t_object *view, struct dictionary *attributes) noexcept;
/* The holder of such an object, or null. */
ZOL_INTERNAL JPopupHolderComponent *jpopupholder_component(t_object *x) noexcept;
