// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher window's toolbar on one edge (0 bottom, 1 top, 2 left, 3 right): 34 pixels thick,
   its items made from the toolbar definition the current view names, a pin that keeps it on
   screen or lets it slide away, the listeners that reveal and hide it and open its
   customisation menu. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/internal_api.h"
#include "ui/windows/toolbars/ToolbarCaptionComponent.h"
#include "zol_object.h"

// Declares the toolbar of one patcher window edge and the helpers it owns: an item factory, a pin
// and two mouse listeners. Each helper keeps a plain pointer back to the toolbar, so none may
// outlive it. JUCE asks the factory for item ids and then for a component per id. The toolbar
// itself holds the pinned and shown flags, and the listeners and the pin work through its public
// methods.
class PatcherFrameComponent;
class PatcherToolbarComponent;
class PatcherToolbarItemComponent;
struct toolbaritem;

// Walks up to the first top-level window: true when it is active, is the application's active
// non-floating window, or marks itself active.
ZOL_INTERNAL bool isInActiveWindow(const juce::Component *component);

// JUCE's addDefaultItems() calls getDefaultItemSet() for the ids and then createItem() for those
// it doesn't handle itself. The toolbar replaces the whole factory when its definition may have
// changed, so a pointer from getFactory() must not be kept across rebuildItems().
class ZOL_INTERNAL PatcherToolbarItemFactory : public juce::ToolbarItemFactory {
public:
    PatcherToolbarItemFactory(PatcherToolbarComponent *toolbar, t_symbol *toolbarId, int edge);

    void getAllToolbarItemIds(juce::Array<int> &ids) override;
    void getDefaultItemSet(juce::Array<int> &ids) override;
    juce::ToolbarItemComponent *createItem(int itemId) override;
    void updateItemStates();

    t_symbol *getToolbarName() const { return toolbarName; }
    const std::vector<toolbaritem *> &getItems() const { return items; }

    // Custom ids must be non-zero and stay clear of JUCE's own separator and spacer ids, -1 to -3.
    static constexpr int quarterSpacerId = -100;
    static constexpr int marginId = -101;

    // ":": a quarter of the thickness, drawing nothing.
    class Spacer : public juce::ToolbarItemComponent {
    public:
        Spacer();
        bool getToolbarItemSizes(int thickness, bool vertical, int &preferred, int &minimum,
                                 int &maximum) override;
        void paintButtonArea(juce::Graphics &, int, int, bool, bool) override {}
        void contentAreaChanged(const juce::Rectangle<int> &) override {}
    };

    // The whole thickness at both ends of a vertical toolbar.
    class MarginComponent : public juce::ToolbarItemComponent {
    public:
        explicit MarginComponent(PatcherToolbarComponent *toolbar);
        bool getToolbarItemSizes(int thickness, bool vertical, int &preferred, int &minimum,
                                 int &maximum) override;
        void paintButtonArea(juce::Graphics &, int, int, bool, bool) override {}
        void contentAreaChanged(const juce::Rectangle<int> &) override {}

    private:
        PatcherToolbarComponent *toolbar;
    };

private:
    PatcherToolbarComponent *toolbar;
    t_symbol *toolbarName = nullptr;
    int edge;
    std::vector<toolbaritem *> items;  // not owned
};

// Made only while the toolbar has items, so getPin() can return null.
class ZOL_INTERNAL PatcherToolbarPinComponent : public juce::Component,
                                                public ToolbarCaptionContainer {
public:
    explicit PatcherToolbarPinComponent(PatcherToolbarComponent *toolbar);
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;

private:
    PatcherToolbarComponent *toolbar;
};

// Combines three JUCE roles: mouse events, moves and resizes of a component, and a timer. It
// handles the reveal of an unpinned toolbar and is a friend of the toolbar, so it can read private
// fields.
class ZOL_INTERNAL PatcherToolbarPatcherComponentMouseListener : public juce::MouseListener,
                                                                 public juce::ComponentListener,
                                                                 public juce::Timer {
public:
    explicit PatcherToolbarPatcherComponentMouseListener(PatcherToolbarComponent *toolbar);
    ~PatcherToolbarPatcherComponentMouseListener() override;

    // Frame coordinates; empty unless the toolbar may slide in.
    juce::Rectangle<int> getRevealZone() const;
    // Takes the position and the button state as plain values, so tracking can be driven without a
    // JUCE mouse event.
    void trackMouse(juce::Point<int> framePosition, bool leftButtonDown);
    bool isRevealPending() const { return revealPending; }

    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void componentMovedOrResized(juce::Component &, bool wasMoved, bool wasResized) override;
    void timerCallback() override;

private:
    void noteMouseInside(const juce::MouseEvent &e);

    PatcherToolbarComponent *toolbar;
    bool revealPending = false;
};

// Registered on the toolbar for its nested children as well, so one listener hears clicks on the
// background and on the items alike.
class ZOL_INTERNAL PatcherToolbarEditorMouseListener : public juce::MouseListener {
public:
    explicit PatcherToolbarEditorMouseListener(PatcherToolbarComponent *toolbar);
    void mouseDown(const juce::MouseEvent &e) override;

private:
    PatcherToolbarComponent *toolbar;
};

// The flags allow three usual states: pinned and shown, unpinned and hidden, and unpinned but slid
// in for a while. pinned changes through the two setPinned() forms, setAllPinned() and the
// constructor; shown also changes in slideIn() and hideIfUnneeded().
class ZOL_INTERNAL PatcherToolbarComponent : public juce::Toolbar {
public:
    static constexpr int thickness = 34;

    PatcherToolbarComponent(PatcherFrameComponent *frame, int edge);
    ~PatcherToolbarComponent() override;

    PatcherFrameComponent *getFrame() const { return frame; }
    int getEdge() const { return edge; }
    t_symbol *getToolbarId() const { return toolbarId; }
    // Replaced by each rebuildItems(), and the item components along with it.
    PatcherToolbarItemFactory *getFactory() const { return itemFactory.get(); }
    PatcherToolbarPinComponent *getPin() const { return pin.get(); }
    PatcherToolbarPatcherComponentMouseListener *getPatcherListener() const
    {
        return patcherListener.get();
    }
    bool isPinned() const { return pinned; }
    bool isShown() const { return shown; }
    // Pinned and shown at once, items or not: the frame's layout uses it.
    void setPinned(bool on) { pinned = shown = on; }
    // An unpinned toolbar that slid in.
    bool isSlidIn() const { return !pinned && shown; }
    int getItemCount() const { return getNumItems(); }
    t_object *getCurrentView() const;

    void rebuildItems();
    void updateVisibility();
    // The current view's patcher has an open edit transaction.
    bool editUnderWay() const;
    void hideIfUnneeded();
    void updateItemStates();
    void slideIn();
    // Uses the current shown flag, so callers set that flag first and ask for the bounds
    // afterwards.
    juce::Rectangle<int> getTargetBounds() const { return getTargetBounds(shown); }
    juce::Rectangle<int> getTargetBounds(bool whenShown) const;
    void animateToTarget(int milliseconds);
    bool isAnimating() const;
    bool shouldBeShown() const;
    // Unlike the one-argument form, this ignores a toolbar without items, finishes the frame's
    // animation and can have the frame lay itself out again.
    void setPinned(bool state, bool relayout);
    // Acts on all four edges of the frame, not just on this toolbar.
    void setAllPinned(bool state);
    t_symbol *getPinnedAttributeName() const;
    bool readInitialPinned() const;
    PatcherToolbarItemComponent *findItem(t_symbol *name) const;
    void setMouseInside(bool inside);
    bool isMouseInside() const { return mouseInside; }
    // While the count is above 0, hideIfUnneeded() leaves a shown toolbar in place. Holds nest, so
    // each takeHold() needs its own releaseHold(): after two takes and one release the toolbar
    // still stays.
    void takeHold() { ++holdCount; }
    // Only lowers the count; the toolbar leaves at the next hideIfUnneeded().
    void releaseHold() { --holdCount; }
    int getHoldCount() const { return holdCount; }
    bool captionNeedsBorder() const;
    void showCustomiseMenu(juce::Point<int> screenPoint, PatcherToolbarItemComponent *item);
    int getAvailableLength() const { return getWidth() - 16; }
    int64_t getLastCaptionHideTime() const { return lastCaptionHideTime; }
    void setLastCaptionHideTime(int64_t ms) { lastCaptionHideTime = ms; }
    juce::Point<int> getPinPosition();

    // Presses on the background do nothing here; editorListener still receives them as a
    // registered mouse listener.
    void mouseDown(const juce::MouseEvent &) override {}
    void paint(juce::Graphics &g) override;
    void resized() override;
    void childBoundsChanged(juce::Component *) override;

private:
    void placePin();

    // Not owned, and may be null: the methods then fall back on mode 1 and on the toolbar's own
    // bounds.
    PatcherFrameComponent *frame;
    t_symbol *toolbarId = nullptr;
    int edge;
    // Also made by resized() when missing, because sizing in the constructor comes before the
    // first rebuild.
    std::unique_ptr<PatcherToolbarItemFactory> itemFactory;
    int revealMargin = 4;
    // Both flags start true and are corrected at the end of the constructor from the patcher's
    // attributes, provided there are items.
    bool pinned = true;
    bool shown = true;
    int holdCount = 0;
    std::unique_ptr<PatcherToolbarPatcherComponentMouseListener> patcherListener;
    // The activation seen by the last paint(). It starts false, so the first paint in an active
    // window counts as a change and updates the items.
    bool wasActive = false;
    std::unique_ptr<PatcherToolbarPinComponent> pin;
    bool mouseInside = false;
    std::unique_ptr<PatcherToolbarEditorMouseListener> editorListener;
    int64_t lastCaptionHideTime = 0;

    friend class PatcherToolbarPatcherComponentMouseListener;
};
