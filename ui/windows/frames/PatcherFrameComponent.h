// SPDX-License-Identifier: GPL-3.0-or-later
/* The content of every framed patcher window: a toolbar on each edge (0 bottom, 1 top, 2 left,
   3 right), the find and message bars sliding down under the top toolbar, the content (the
   view's canvas, or the tab bar while the patcher has tabs), the drawer and its divider on the
   right, and an optional click screen. It lays them out, grows or shrinks its window so that
   the content keeps its place on the screen, follows the keyboard focus inside the window and
   answers the message bar. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>

#include "platform/internal_api.h"
#include "ui/widgets/MessageBarComponent.h"
#include "ui/windows/frames/DrawerComponent.h"
#include "zol_object.h"

class FindComponent;
class PatcherFrameComponent;
class PatcherToolbarComponent;
class SaveByNameComponent;

// Keeps a target glued to one edge of a reference: 0 left of it, 1 right of it, 2 above it,
// 3 under it; keepSize moves the target, otherwise its near edge stretches to the line.
class ZOL_INTERNAL ComponentPositioner : public juce::ComponentListener {
public:
    ComponentPositioner(juce::Component *reference, juce::Component *target, int32_t edge,
                        int32_t keepSize, int32_t offset);
    ~ComponentPositioner() override;
    ComponentPositioner(const ComponentPositioner &) = delete;
    ComponentPositioner &operator=(const ComponentPositioner &) = delete;

    void apply();
    // The target's bounds that apply() gives for these reference and target bounds.
    static juce::Rectangle<int> place(juce::Rectangle<int> reference, juce::Rectangle<int> target,
                                      int32_t edge, int32_t keepSize, int32_t offset);
    void componentMovedOrResized(juce::Component &, bool, bool) override { apply(); }
    void componentBeingDeleted(juce::Component &) override;

    int32_t offset;

private:
    juce::Component::SafePointer<juce::Component> reference;
    juce::Component::SafePointer<juce::Component> target;
    int32_t edge;
    int32_t keepSize;
};

// One bar (find bar or message bar, or none for the anchor) hanging under its reference; it
// slides out of sight under the top toolbar when hidden.
class ZOL_INTERNAL PatcherFrameBarContainerComponent : public juce::Component {
public:
    PatcherFrameBarContainerComponent(PatcherFrameComponent *frame, juce::Component *reference,
                                      juce::Component *content);
    ~PatcherFrameBarContainerComponent() override;

    void setContent(juce::Component *component);
    void setShown(bool show, int milliseconds);
    // Has content and sits at its place under the reference.
    bool isBarShown() const;
    bool wantsShown() const { return shown; }
    // Back at its place under its reference.
    void settle();
    juce::Component *getContent() const { return content.getComponent(); }
    void resized() override;
    void paint(juce::Graphics &g) override;

private:
    PatcherFrameComponent *frame;
    bool shown = false;
    juce::Component::SafePointer<juce::Component> content;
    std::unique_ptr<ComponentPositioner> leftPositioner, stackPositioner, rightPositioner;
    juce::Image snapshot;
};

// Covers the frame but the toolbars it leaves; a press tells the target "clickinscreen".
class ZOL_INTERNAL PatcherFrameClickScreenComponent : public juce::Component {
public:
    PatcherFrameClickScreenComponent(PatcherFrameComponent *frame, t_object *target);
    void mouseDown(const juce::MouseEvent &) override;
    t_object *getTarget() const { return target; }

private:
    PatcherFrameComponent *frame;
    t_object *target;
};

// The frame's one child: the parent of the content, the toolbars and the bars; it gives the
// keyboard focus back to the child that had it last.
class ZOL_INTERNAL PatcherFrameComponentFocusContainer : public juce::Component,
                                                         public juce::FocusChangeListener {
public:
    explicit PatcherFrameComponentFocusContainer(PatcherFrameComponent *frame);
    ~PatcherFrameComponentFocusContainer() override;
    void globalFocusChanged(juce::Component *focused) override;
    void focusGained(FocusChangeType) override;
    void focusOfChildComponentChanged(FocusChangeType) override;
    juce::Component *getLastFocused() const { return lastFocused.getComponent(); }

private:
    PatcherFrameComponent *frame;
    juce::Component::SafePointer<juce::Component> lastFocused;
};

class ZOL_INTERNAL PatcherFrameComponent : public juce::Component,
                                           public juce::ComponentListener,
                                           public MessageBarComponentListener,
                                           public juce::ChangeListener,
                                           public DividerComponentListener {
public:
    explicit PatcherFrameComponent(t_object *view);
    ~PatcherFrameComponent() override;
    PatcherFrameComponent(const PatcherFrameComponent &) = delete;
    PatcherFrameComponent &operator=(const PatcherFrameComponent &) = delete;

    // Whether the frame's window is being resized by the user; replaceable so that tests can
    // say. The replaceable hooks, one table; each starts as the product's own choice, tests
    // swap members and put the whole table back.
    using InResizeLoop = bool (*)(const juce::Component *frame);
    struct Seams {
        InResizeLoop inResizeLoop;
    };
    static Seams &seams();
    // Layout. A drawerWidth of 0 keeps the drawer's width.
    void relayout(int drawerWidth);
    void paint(juce::Graphics &) override {}
    void resized() override;
    void componentMovedOrResized(juce::Component &component, bool wasMoved,
                                 bool wasResized) override;

    // The tab bar while the patcher has tabs, else the canvas.
    juce::Component *getContentComponent() const;
    // The selected tab's view when it has one, else the frame's own view.
    t_object *getCurrentPatcherView() const;
    // The canvas of the current view.
    juce::Component *getCurrentPatcherComponent() const;
    t_object *getPatcherView() const { return patcherView; }
    juce::Component *getPatcherComponent() const { return patcherComponent.getComponent(); }
    PatcherFrameComponentFocusContainer *getFocusContainer() const { return focusContainer.get(); }

    // Puts the tab bar in the canvas's place when the patcher has tabs, and the canvas back
    // when it has none (PatcherFrameComponent_tabs.cpp).
    void updateTabbedComponent();
    // The view of the selected tab, null without tabs or when the tab has none
    // (PatcherFrameComponent_tabs.cpp).
    t_object *getSelectedTabView() const;
    juce::Component *getTabbedComponent() const { return tabbedComponent.getComponent(); }

    // Toolbars, by edge 0 bottom, 1 top, 2 left, 3 right; null for any other.
    PatcherToolbarComponent *getToolbar(int edge) const;
    juce::Component *findToolbarItem(t_symbol *name) const;
    void updateToolbars();
    void reloadToolbars();
    void rebuildToolbarItems();
    int getToolbarRebuilds() const { return toolbarRebuilds; }
    void setToolbarMode(int32_t mode, bool animate);
    int32_t getToolbarMode() const { return toolbarMode; }
    void toolbarShownOrHidden(PatcherToolbarComponent *toolbar);
    bool isWindowAnimating() const { return windowAnimating; }
    bool isContentAnimating() const { return contentAnimating; }
    void finishFrameAnimation();

    // Drawer.
    void openDrawer(juce::Component *content);
    void closeDrawer();
    bool isDrawerOpen() const { return drawerOpen; }
    bool isDrawerInside() const { return drawerInside; }
    DrawerComponent *getDrawer() const { return drawer.get(); }
    DividerComponent *getDivider() const { return divider.get(); }
    void dividerPressed() override;
    void dividerDragged(int newDrawerWidth) override;
    void dividerReleased() override;

    // Bars.
    void showFindBar(bool show, bool extraOptions);
    void updateMessageBar();
    void messageBarClicked(MessageBarComponent *bar) override;
    void messageBarClosed(MessageBarComponent *bar) override;
    void messageBarLinkClicked(MessageBarComponent *bar, juce::Button *button) override;
    FindComponent *getFindBar() const { return findBar.get(); }
    MessageBarComponent *getMessageBar() const { return messageBar.get(); }
    PatcherFrameBarContainerComponent *getFindBarContainer() const { return findBarContainer.get(); }
    PatcherFrameBarContainerComponent *getMessageBarContainer() const
    {
        return messageBarContainer.get();
    }
    PatcherFrameBarContainerComponent *getTopAnchorContainer() const
    {
        return topAnchorContainer.get();
    }
    bool barHasKeyboardFocus() const;

    // The save-by-name strip (SaveByNameComponent.cpp); startSaveByName makes delegate its
    // delegate and starts editing, as a delegate made with a frame does.
    SaveByNameComponent *getSaveByNameComponent() const { return saveByNameComponent.get(); }
    void startSaveByName(t_object *delegate);

    // Click screen; leaves: keep the top, left, bottom, right toolbars uncovered.
    void showClickScreen(t_object *target, const std::array<int32_t, 4> &leaves);
    PatcherFrameClickScreenComponent *getClickScreen() const { return clickScreen.get(); }
    void removeClickScreen() { clickScreen.reset(); }

    // Geometry.
    juce::Rectangle<int> getContentBounds(juce::Rectangle<int> frameRect) const;
    juce::Rectangle<int> getFrameBoundsForContent(juce::Rectangle<int> contentRect) const;
    juce::Rectangle<int> getToolbarArea() const;
    int getBarsHeight() const;
    int getAllBarsHeight() const;

    void changeListenerCallback(juce::ChangeBroadcaster *source) override;

private:
    friend class PatcherFrameComponentFocusContainer;

    int horizontalThickness(const PatcherToolbarComponent *toolbar) const;
    int verticalThickness(const PatcherToolbarComponent *toolbar) const;
    void placeToolbars(juce::Rectangle<int> content, int left, int right);
    void placeClickScreen();
    void animateWindowToFit();
    void keepScrollForDrawer();
    bool scrolledSinceDrawerOpened() const;
    void settleBars(juce::ComponentAnimator &animator);
    bool isWindowFullScreen() const;

    t_object *patcherView;
    juce::Component::SafePointer<juce::Component> tabbedComponent;  // deleted by the frame
    juce::Component::SafePointer<juce::Component> patcherComponent;
    std::unique_ptr<MessageBarComponent> messageBar;
    std::unique_ptr<FindComponent> findBar;
    std::unique_ptr<PatcherFrameComponentFocusContainer> focusContainer;
    std::unique_ptr<PatcherToolbarComponent> bottomToolbar, topToolbar, leftToolbar, rightToolbar;
    int32_t toolbarMode = 1;
    std::unique_ptr<DividerComponent> divider;
    std::unique_ptr<DrawerComponent> drawer;
    bool windowAnimating = false;
    bool contentAnimating = false;
    juce::Component *changingElement = nullptr;
    bool drawerOpen = false;
    bool kioskHidden = false;
    bool splitToolbarChange = false;
    juce::Rectangle<int> contentScreenBounds;
    bool drawerInside = false;
    juce::Point<int> savedViewPosition, viewPositionAfterOpen;
    bool scrollBackOnClose = false;  // decided as the drawer starts to close
    std::unique_ptr<PatcherFrameClickScreenComponent> clickScreen;
    std::unique_ptr<SaveByNameComponent> saveByNameComponent;
    std::array<int32_t, 4> clickScreenLeaves{};
    std::unique_ptr<PatcherFrameBarContainerComponent> topAnchorContainer, findBarContainer,
        messageBarContainer;
    int toolbarRebuilds = 0;
};
