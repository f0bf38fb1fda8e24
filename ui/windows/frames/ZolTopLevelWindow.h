// SPDX-License-Identifier: GPL-3.0-or-later
/* The toolkit window behind every window object ("jwind"): it shows its owner's frame
   component as content (never owning it unless told), carries the window's style flags,
   places new windows in a cascade of six slots, limits resizing through its constrainer and
   makes its native window anew when a style flag changes, telling the owner "recreate_invis"
   before and "recreate_vis" after. Document state (title, dirty mark, background colour) is
   read from the owner, which stays its only holder. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

#include "graphics/colors/themecolour.h"
#include "platform/internal_api.h"
#include "zol_object.h"

class WindowMenuBar;

class ZOL_INTERNAL ZolTopLevelWindow : public juce::DocumentWindow, private juce::AsyncUpdater {
public:
    /* Resize limits, 50 to 32768 on each side unless a script sets others. It keeps a weak
       reference to the owner's frame, whose inner area the limits will hold for once patcher
       frames exist; with any other content they hold for the window as it is. */
    class PatcherBoundsConstrainer : public juce::ComponentBoundsConstrainer {
    public:
        explicit PatcherBoundsConstrainer(t_object *owner);
        juce::Component *getFrame() const { return frame.getComponent(); }
        void dropFrame() { frame = nullptr; }

    private:
        juce::Component::SafePointer<juce::Component> frame;  // weak: the owner's
    };

    /* Made hidden and on the desktop, placed at the owner's "windowrect" (a cascade slot when
       it is at 0, 0). window is the "jwind" that holds this; owner its owner (may be null). */
    ZolTopLevelWindow(t_object *window, t_object *owner);
    ~ZolTopLevelWindow() override;

    /* True while a window changes its name: the application's menu update waits. */
    static bool isRenaming();
    static bool isFloating(const juce::Component *c);
    static bool isActiveNonFloating(const juce::Component *c);

    /* The owner's title, with the dirty mark when shown. */
    void updateTitle();
    /* Follows the owner's "dirty": adds or removes the last "*". */
    void updateDirtyMark();
    /* The owner's "bgcolor"; a change of opacity makes the native window anew. */
    void updateBackground();

    /* Content: installed not owned, sized to the window ("vis", "updatecomponent"). */
    void showContent(juce::Component *content);
    void updateContent(juce::Component *content);
    /* Hides, clears the runtime's active window when it is this one, removes the content and
       releases the cascade slot ("invis"). */
    void hideContent();

    juce::Rectangle<int> getContentBounds(juce::Rectangle<int> windowBounds) const;
    juce::Rectangle<int> getWindowBoundsForContent(juce::Rectangle<int> content) const;

    /* Style. Each setter makes the native window anew, unless a batch holds it back. */
    bool hasTitleBar() const { return !noTitleBar; }
    void setTitleBar(bool on);
    bool isFloatingWindow() const { return floating; }
    void setFloating(bool on);
    bool isHud() const { return hud; }
    void setHud(bool on);
    bool hasZoomButton() const { return maximiseButton; }
    void setZoomButton(bool on);
    bool hasMinimiseButton() const { return minimiseButton; }
    void setMinimiseButton(bool on);
    bool hasCloseButton() const { return closeButton; }
    void setCloseButton(bool on);
    /* Resizable through the native frame; the toolkit makes the native window anew itself. */
    void setGrow(bool on);

    bool isFullScreenWanted() const { return fullScreenWanted; }
    void setFullScreenState(bool on);
    /* True while the window is in its own full-screen mode (kiosk mode here). */
    bool peerStateTest() const;
    /* The full-screen change: tells the owner and announces the window's "fullscreen". */
    void fullScreenChanged(int entered);

    /* Holding back re-creation for a batch of style changes; resuming runs one when any
       was asked for. */
    void suspendRecreation();
    void resumeRecreation();
    void recreate();

    int32_t getCascadeSlot() const { return cascadeSlot; }
    void releaseCascadeSlot();

    PatcherBoundsConstrainer &getPatcherConstrainer() { return constrainer; }
    /* The native frame around the window (0 without a native window). */
    juce::BorderSize<int> getNativeFrame() const;

    /* Counts every native window made for this window. */
    int32_t getNativeWindowsMade() const { return nativeWindowsMade; }
    t_object *getWindowObject() const { return window; }

    /* The native glue: put on each new native window once; dropped from peer (null: the
       current native window) when that one has it. */
    void installWindowProc();
    void removeWindowProc(juce::ComponentPeer *peer = nullptr);
    /* The native window the glue is on, null when none. */
    juce::ComponentPeer *getGluedPeer() const { return gluedPeer; }

    /* The window's own copy of the application's menu bar. */
    WindowMenuBar &getWindowMenu() { return *windowMenu; }
    /* Not floating, with title bar, menu wanted ("userwantsmenu"), not in full screen, and
       its copy of the bar holds menus. */
    bool shouldShowMenuBar() const;
    /* Makes the native window anew when its bar differs from shouldShowMenuBar. */
    void syncMenuBar();

    /* The window's own full screen: no title bar, no menu bar, the whole display holding the
       window's centre; leaving gives back title bar, bar and the bounds before. Either way
       the window is un-minimised first; the state it is in changes nothing else. */
    void setNativeFullScreen(bool on);
    bool isNativeFullScreen() const { return nativeFullScreen; }

    void setName(const juce::String &newName) override;
    void addToDesktop(int windowStyleFlags, void *nativeWindowToAttachTo = nullptr) override;
    void paint(juce::Graphics &) override;
    void moved() override;
    int getDesktopWindowStyleFlags() const override;
    juce::BorderSize<int> getBorderThickness() override;
    void closeButtonPressed() override;
    void resized() override;
    void activeWindowStatusChanged() override;

private:
    static int32_t chooseCascadeSlot();
    void handleAsyncUpdate() override;
    juce::Colour backgroundFromOwner() const;
    int titleBarHeightNow() const;
    void nativeWindowCreated();
    void attachMenuBar(bool on);
    void clearActiveWindow();

    t_object *window;  // the jwind; outlives this
    t_object *owner;   // not owned; may be null
    PatcherBoundsConstrainer constrainer;
    int32_t cascadeSlot = 127;  // 0 to 5, 127 none
    bool dirtyMarkShown = false;
    bool floating = false;
    bool noTitleBar = false;
    bool hud = false;
    bool fullScreenWanted = false;
    bool maximiseButton = true;
    bool closeButton = true;
    bool minimiseButton = true;
    bool recreationPending = false;
    bool recreationSuspended = false;
    int savedTitleBarHeight = 0;
    int32_t nativeWindowsMade = 0;
    std::unique_ptr<WindowMenuBar> windowMenu;
    juce::ComponentPeer *gluedPeer = nullptr;  // not owned; compared only
    bool nativeFullScreen = false;
    juce::Rectangle<int> boundsBeforeFullScreen;
    bool nativeTitleBeforeFullScreen = true;
    int titleHeightBeforeFullScreen = 0;
    // An owner without a background of its own shows the theme's, followed on a later turn of
    // the loop, as a change may make the native window anew.
    ThemeColourWatch themeWatch{[this] { triggerAsyncUpdate(); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZolTopLevelWindow)
};

/* The owner's frame component, asked with "getcomponent"/"getframecomponent" (null when it
   has none). */
ZOL_INTERNAL juce::Component *zoltoplevel_askcomponent(t_object *owner, t_symbol *selector);
