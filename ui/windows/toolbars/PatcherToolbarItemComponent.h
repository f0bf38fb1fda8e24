// SPDX-License-Identifier: GPL-3.0-or-later
/* A toolbar button bound to one entry of a toolbar definition: backed by a command, a menu or
   a control. It takes its icon, states and colours from its command, runs it when clicked,
   opens its menu, can be pressed and held or dragged out, and shows a hover caption. Also the
   overlay painters a view draws over item icons with. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

#include "platform/internal_api.h"
#include "ui/windows/toolbars/ToolbarCaptionComponent.h"
#include "zol_object.h"

class PatcherToolbarComponent;
struct toolbaritem;
struct jcommand;
struct jcontrol;

class ZOL_INTERNAL PatcherToolbarItemComponent : public juce::ToolbarItemComponent,
                                                 public juce::Timer,
                                                 public ToolbarCaptionContainer {
public:
    PatcherToolbarItemComponent(PatcherToolbarComponent *toolbar, int itemId, toolbaritem *entry);
    ~PatcherToolbarItemComponent() override;

    bool getToolbarItemSizes(int thickness, bool vertical, int &preferred, int &minimum,
                             int &maximum) override;
    void paintButtonArea(juce::Graphics &g, int width, int height, bool over, bool down) override;
    void contentAreaChanged(const juce::Rectangle<int> &) override {}
    void clicked() override;
    juce::String getTooltip() override { return {}; }

    void setCheckState(int state);
    void updateCaption(toolbaritem *entry, t_object *view);
    juce::String getCaptionText() const;
    bool hasCaptionText() const { return getCaptionText().isNotEmpty(); }
    void showMenu(t_object *view);
    uint32_t getStateColour(bool on) const;
    static std::unique_ptr<juce::Drawable> loadIcon(t_symbol *name);
    juce::String createDragDescription() const;
    juce::Rectangle<int> getIconBounds(int width, int height) const;
    void showCaption();

    toolbaritem *getEntry() const { return entry; }
    PatcherToolbarComponent *getToolbar() const { return toolbar; }
    jcommand *getCommand() const { return command; }
    juce::Drawable *getIcon() const { return icon.get(); }
    juce::Component *getControlComponent() const { return controlComponent.get(); }
    // The item's control object (its class names the kind of control), or null.
    t_object *getControlObject() const { return controlObject; }
    bool isMenuOpen() const { return menuOpen; }
    bool isCaptionEnabled() const { return captionEnabled; }
    float getIconSize() const { return iconSize; }

    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void visibilityChanged() override;
    void enablementChanged() override;
    void resized() override;
    void timerCallback() override;

private:
    bool enabledWithParent() const;

    toolbaritem *entry;
    PatcherToolbarComponent *toolbar;
    jcommand *command = nullptr;
    std::unique_ptr<juce::Drawable> icon, downIcon;
    bool captionEnabled = false;
    int drawMode = 1;
    int checkState = 0;
    bool holdPending = false, holdFired = false, menuOpen = false;
    float iconSize = 16.0f;
    std::unique_ptr<juce::Component> controlComponent;
    jcontrol *control = nullptr;
    t_object *controlObject = nullptr;  // owned
    std::unique_ptr<juce::GlowEffect> glow;
};

// Overlays for a view's "paintovericon" answer.
ZOL_INTERNAL void toolbar_paintprogress(juce::Graphics &g, int w, int h, double percent);
ZOL_INTERNAL void toolbar_paintbadge(juce::Graphics &g, int w, int h, t_symbol *colourName);
