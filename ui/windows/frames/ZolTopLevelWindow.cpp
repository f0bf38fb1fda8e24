// SPDX-License-Identifier: GPL-3.0-or-later
/* The toolkit window of a window object: construction and cascade placement, title and dirty
   mark, background colour, content, style flags and the re-creation of the native window.
   The six cascade counters count the windows that still sit where the cascade put them; a
   window gives its slot back the first time anything moves it after its placement, hides it
   or destroys it. Main thread. */
#include "ui/windows/frames/ZolTopLevelWindow.h"

#include <algorithm>
#include <cmath>

#include "graphics/desktop/drawable_range.h"
#include "graphics/colors/themecolour.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/menus/WindowMenuBar.h"
#include "ui/windows/frames/nativeglue_internal.h"
#include "ui/windows/frames/windowlist_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t no_slot = 127;
constexpr int cascade_slots = 6;
int8_t cascade_counters[cascade_slots] = {0, 0, 0, 0, 0, 0};
bool renaming = false;

// Style bits the window adds to the toolkit's; the toolkit's Linux peer ignores them.
constexpr int style_floating = 0x800;
constexpr int style_no_title_bar = 0x1000;
constexpr int style_hud = 0x2000;

namespace ZolTopLevelWindow_local {
t_object *application()
{
    t_object *app = gensym("zol")->s_thing;
    return app && liveobject_check(app) ? app : nullptr;
}
}  // namespace ZolTopLevelWindow_local

bool live(t_object *x)
{
    return x && liveobject_check(x);
}

juce::Rectangle<int> main_user_area()
{
    const juce::Displays &displays = juce::Desktop::getInstance().getDisplays();
    if (const juce::Displays::Display *main = displays.getPrimaryDisplay()) return main->userArea;
    return {};
}

// A stored or default place, made for another screen, opens inside the screen it falls on.
juce::Rectangle<int> on_its_screen(juce::Rectangle<int> frame)
{
    const juce::Displays &displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display *display = displays.getDisplayForRect(frame);
    return display ? drawable_range::inside_area(frame, display->userArea) : frame;
}

}  // namespace

juce::Component *zoltoplevel_askcomponent(t_object *owner, t_symbol *selector)
{
    if (!live(owner) || !zgetfn(owner, selector)) return nullptr;
    juce::Component *component = nullptr;
    object_method(owner, selector, &component);
    return component;
}

ZolTopLevelWindow::PatcherBoundsConstrainer::PatcherBoundsConstrainer(t_object *owner)
    : frame(zoltoplevel_askcomponent(owner, gensym("getframecomponent")))
{
}

ZolTopLevelWindow::ZolTopLevelWindow(t_object *window, t_object *owner)
    : juce::DocumentWindow("", jcolor_themecolour("toplevel_background", juce::Colours::white),
                           juce::DocumentWindow::allButtons, false),
      window(window), owner(owner), constrainer(owner),
      windowMenu(std::make_unique<WindowMenuBar>(window))
{
    // The title bar's own height, to give back when a title bar returns.
    savedTitleBarHeight = getTitleBarHeight();
    setWantsKeyboardFocus(false);
    setUsingNativeTitleBar(true);
    setDropShadowEnabled(false);
    setResizable(true, false);
    setConstrainer(&constrainer);
    constrainer.setSizeLimits(50, 50, 32768, 32768);

    double rect[4] = {0.0, 0.0, 0.0, 0.0};
    if (live(owner)) object_attr_getdouble_array(owner, gensym("windowrect"), 4, rect);
    int32_t slot = no_slot;
    if (rect[0] == 0.0 && rect[1] == 0.0) {
        slot = chooseCascadeSlot();
        juce::Rectangle<int> area = main_user_area();
        rect[0] = area.getX() + 25 + 25 * slot;
        rect[1] = area.getY() + 73 + 25 * slot;
    }
    // The view has already said when its document's size could not be shown.
    const juce::Rectangle<int> content = drawable_range::window_rect(rect, {640, 480}, nullptr);
    setBounds(on_its_screen(getWindowBoundsForContent(content)));
    // Counted only now, so the first placement does not give the slot back.
    if (slot != no_slot) {
        ++cascade_counters[slot];
        cascadeSlot = slot;
    }
    addToDesktop(getDesktopWindowStyleFlags());
    updateTitle();
    updateDirtyMark();
    updateBackground();
}

ZolTopLevelWindow::~ZolTopLevelWindow()
{
    setVisible(false);
    clearActiveWindow();
    clearContentComponent();
    releaseCascadeSlot();
    jwind_windowproc(window, JWND_DESTROY, 0);
    if (windowMenu->isOpen()) juce::PopupMenu::dismissAllActiveMenus();
    removeWindowProc();
    setMenuBar(nullptr);  // the bar's component points at the copy, which goes next
    removeFromDesktop();
    constrainer.dropFrame();
    cancelPendingUpdate();
}

bool ZolTopLevelWindow::isRenaming()
{
    return renaming;
}

bool ZolTopLevelWindow::isFloating(const juce::Component *c)
{
    auto *w = dynamic_cast<const ZolTopLevelWindow *>(c);
    return w && w->floating;
}

bool ZolTopLevelWindow::isActiveNonFloating(const juce::Component *c)
{
    auto *w = dynamic_cast<const ZolTopLevelWindow *>(c);
    t_object *app = ZolTopLevelWindow_local::application();
    return w && app && object_attr_getobj(app, gensym("activenonfloatingwindow")) == w->window;
}

int32_t ZolTopLevelWindow::chooseCascadeSlot()
{
    int32_t best = 0;
    for (int32_t slot = 1; slot < cascade_slots; ++slot)
        if (cascade_counters[slot] < cascade_counters[best]) best = slot;
    return best;
}

void ZolTopLevelWindow::releaseCascadeSlot()
{
    if (cascadeSlot == no_slot) return;
    --cascade_counters[cascadeSlot];
    cascadeSlot = no_slot;
}

void ZolTopLevelWindow::setName(const juce::String &newName)
{
    renaming = true;
    if (newName != getName()) {
        juce::DocumentWindow::setName(newName);
        resized();
    }
    renaming = false;
}

void ZolTopLevelWindow::updateTitle()
{
    t_symbol *title = live(owner) ? object_attr_getsym(owner, gensym("title")) : nullptr;
    juce::String name = juce::String::fromUTF8(title ? title->s_name : "");
    if (dirtyMarkShown) name << "*";
    setName(name);
}

void ZolTopLevelWindow::updateDirtyMark()
{
    bool dirty = live(owner) && object_attr_getlong(owner, gensym("dirty")) != 0;
    if (dirty == dirtyMarkShown) return;
    dirtyMarkShown = dirty;
    juce::String name = getName();
    if (dirty) {
        name << "*";
    } else {
        int last = name.lastIndexOfChar('*');
        if (last >= 0) name = name.substring(0, last);
    }
    setName(name);
}

juce::Colour ZolTopLevelWindow::backgroundFromOwner() const
{
    juce::Colour colour = jcolor_themecolour("toplevel_background", juce::Colours::white);
    double rgba[4] = {1.0, 1.0, 1.0, 1.0};
    if (live(owner) && object_attr_getdouble_array(owner, gensym("bgcolor"), 4, rgba) >= 4)
        colour = juce::Colour::fromFloatRGBA(static_cast<float>(rgba[0]),
                                             static_cast<float>(rgba[1]),
                                             static_cast<float>(rgba[2]),
                                             static_cast<float>(rgba[3]));
    bool keepAlpha = noTitleBar || peerStateTest() || (!isOnDesktop() && fullScreenWanted);
    return keepAlpha ? colour : colour.withAlpha(static_cast<juce::uint8>(255));
}

void ZolTopLevelWindow::updateBackground()
{
    juce::Colour colour = backgroundFromOwner();
    // A transparent window needs a native window of another kind.
    if (colour.isOpaque() == isOpaque()) setBackgroundColour(colour);
    else recreate();
}

void ZolTopLevelWindow::handleAsyncUpdate()
{
    updateBackground();
}

void ZolTopLevelWindow::showContent(juce::Component *content)
{
    if (content) {
        content->setSize(getWidth(), getHeight());
        setContentNonOwned(content, false);
    }
    setVisible(true);
    toFront(true);
    setBroughtToFrontOnMouseClick(true);
}

void ZolTopLevelWindow::updateContent(juce::Component *content)
{
    if (content) setContentNonOwned(content, false);
}

void ZolTopLevelWindow::hideContent()
{
    setVisible(false);
    clearActiveWindow();
    clearContentComponent();
    releaseCascadeSlot();
}

void ZolTopLevelWindow::clearActiveWindow()
{
    t_object *app = ZolTopLevelWindow_local::application();
    if (app && object_attr_getobj(app, gensym("activewindow")) == window)
        object_attr_setvalueof(app, gensym("activewindow"), 0, nullptr);
}

int ZolTopLevelWindow::titleBarHeightNow() const
{
    if (isUsingNativeTitleBar()) return 0;
    return std::max(0, std::min(getTitleBarHeight(), getHeight() - 4));
}

juce::Rectangle<int> ZolTopLevelWindow::getContentBounds(juce::Rectangle<int> bounds) const
{
    int bars = titleBarHeightNow();
    if (juce::Component *menu = getMenuBarComponent()) bars += menu->getHeight();
    bounds.setY(bounds.getY() + bars);
    bounds.setHeight(std::max(0, bounds.getHeight() - bars));
    return bounds;  // the border is 0 on every side
}

juce::Rectangle<int>
ZolTopLevelWindow::getWindowBoundsForContent(juce::Rectangle<int> content) const
{
    int bars = titleBarHeightNow();
    if (juce::Component *menu = getMenuBarComponent()) bars += menu->getHeight();
    content.setY(content.getY() - bars);
    content.setHeight(std::max(0, content.getHeight() + bars));
    return content;
}

void ZolTopLevelWindow::setTitleBar(bool on)
{
    if (noTitleBar == !on) return;
    noTitleBar = !on;
    recreate();
}

void ZolTopLevelWindow::setFloating(bool on)
{
    if (floating == on) return;
    floating = on;
    recreate();
}

void ZolTopLevelWindow::setHud(bool on)
{
    hud = on;
    recreate();
}

void ZolTopLevelWindow::setZoomButton(bool on)
{
    maximiseButton = on;
    recreate();
}

void ZolTopLevelWindow::setMinimiseButton(bool on)
{
    minimiseButton = on;
    recreate();
}

void ZolTopLevelWindow::setCloseButton(bool on)
{
    closeButton = on;
    recreate();
}

void ZolTopLevelWindow::setGrow(bool on)
{
    void *before = getPeer();
    setResizable(on, false);
    // The toolkit made its native window anew past our desktop hook.
    if (getPeer() != before && getPeer() != nullptr) nativeWindowCreated();
}

void ZolTopLevelWindow::setFullScreenState(bool on)
{
    fullScreenWanted = on;
    if (getPeer()) recreate();
}

bool ZolTopLevelWindow::peerStateTest() const
{
    return nativeFullScreen || juce::Desktop::getInstance().getKioskModeComponent() == this;
}

void ZolTopLevelWindow::fullScreenChanged(int entered)
{
    if (live(owner))
        object_method(owner, gensym(entered ? "fullscreen_entered" : "fullscreen_exited"));
    if (live(window)) object_attr_touch(window, gensym("fullscreen"));
}

void ZolTopLevelWindow::suspendRecreation()
{
    recreationSuspended = true;
}

void ZolTopLevelWindow::resumeRecreation()
{
    recreationSuspended = false;
    if (!recreationPending) return;
    recreationPending = false;
    recreate();
}

void ZolTopLevelWindow::recreate()
{
    if (!isOnDesktop()) return;
    if (recreationSuspended) {
        recreationPending = true;
        return;
    }
    bool wasMaximised = isFullScreen() && !peerStateTest();
    juce::String bounds = getWindowStateAsString();
    bool wasVisible = isVisible();
    bool wasFullScreen = peerStateTest();
    if (live(owner)) object_method(owner, gensym("recreate_invis"));

    setVisible(false);
    if (nativeFullScreen) setNativeFullScreen(false);
    if (juce::Desktop::getInstance().getKioskModeComponent() == this)
        juce::Desktop::getInstance().setKioskModeComponent(nullptr);
    jwind_windowproc(window, JWND_DESTROY, 0);
    removeFromDesktop();

    setBackgroundColour(backgroundFromOwner());
    int buttons = 0;
    if (noTitleBar) {
        setTitleBarHeight(0);
        setUsingNativeTitleBar(false);
    } else {
        setUsingNativeTitleBar(true);
        setTitleBarHeight(savedTitleBarHeight);
        if (closeButton) buttons |= juce::DocumentWindow::closeButton;
        if (maximiseButton && isResizable()) buttons |= juce::DocumentWindow::maximiseButton;
        if (minimiseButton) buttons |= juce::DocumentWindow::minimiseButton;
    }
    setTitleBarButtonsRequired(buttons, false);
    sendLookAndFeelChange();

    addToDesktop(getDesktopWindowStyleFlags());
    if (wasVisible) toFront(true);
    if (fullScreenWanted) {
        setNativeFullScreen(true);
    } else if (wasMaximised) {
        restoreWindowStateFromString(bounds);
    }
    setVisible(wasVisible);
    if (fullScreenWanted != wasFullScreen) fullScreenChanged(fullScreenWanted ? 1 : 0);
    if (live(owner)) object_method(owner, gensym("recreate_vis"));
}

juce::BorderSize<int> ZolTopLevelWindow::getNativeFrame() const
{
    juce::ComponentPeer *peer = getPeer();
    if (!peer) return {};
    // Not known until the display's window manager tells it: none meanwhile.
    const juce::ComponentPeer::OptionalBorderSize frame = peer->getFrameSizeIfPresent();
    return frame ? *frame : juce::BorderSize<int>();
}

void ZolTopLevelWindow::addToDesktop(int windowStyleFlags, void *nativeWindowToAttachTo)
{
    // A floating window is made on top while the application is active (only the flag
    // changes while the window is off the desktop).
    if (floating && !isOnDesktop()) setAlwaysOnTop(nativeglue_appactive());
    juce::DocumentWindow::addToDesktop(windowStyleFlags, nativeWindowToAttachTo);
    if (getPeer()) nativeWindowCreated();
}

// Each new native window gets the glue, then the menu bar when the window should show one.
void ZolTopLevelWindow::nativeWindowCreated()
{
    ++nativeWindowsMade;
    installWindowProc();
    attachMenuBar(shouldShowMenuBar());
}

void ZolTopLevelWindow::attachMenuBar(bool on)
{
    if (on == (getMenuBarComponent() != nullptr)) return;
    // The bar comes with the native window, after the document placed its content: the
    // window grows by it so the content stays where the document put it.
    const juce::Rectangle<int> content = getContentBounds(getBounds());
    setMenuBar(on ? windowMenu.get() : nullptr);
    if (juce::Component *bar = getMenuBarComponent())
        bar->setLookAndFeel(&windowMenu->lookAndFeel());
    setBounds(getWindowBoundsForContent(content));
    window_fitmenubar(this, getWidth(), getHeight());
}

bool ZolTopLevelWindow::shouldShowMenuBar() const
{
    auto *x = reinterpret_cast<const t_jwind *>(window);
    bool wanted = live(window) ? x->userwantsmenu != 0 : true;
    // An empty copy would be a blank strip: a bar without menus is not shown.
    return !floating && !noTitleBar && wanted && !peerStateTest() &&
           !windowMenu->entries().empty();
}

void ZolTopLevelWindow::syncMenuBar()
{
    if ((getMenuBarComponent() != nullptr) != shouldShowMenuBar()) recreate();
}

void ZolTopLevelWindow::resized()
{
    juce::DocumentWindow::resized();
    if (getMenuBarComponent()) jwind_windowproc(window, JWND_SIZECHANGING, getWidth());
}

void ZolTopLevelWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    jwind_activation(window, isActiveWindow());
    nativeglue_checkactivation();
}

void ZolTopLevelWindow::paint(juce::Graphics &)
{
}

void ZolTopLevelWindow::moved()
{
    juce::DocumentWindow::moved();
    releaseCascadeSlot();
}

int ZolTopLevelWindow::getDesktopWindowStyleFlags() const
{
    int flags = juce::DocumentWindow::getDesktopWindowStyleFlags();
    if (floating) flags |= style_floating;
    if (noTitleBar) flags |= style_no_title_bar;
    if (hud) flags |= style_hud;
    // A floating window has no taskbar entry.
    if (floating) flags &= ~juce::ComponentPeer::windowAppearsOnTaskbar;
    return flags;
}

juce::BorderSize<int> ZolTopLevelWindow::getBorderThickness()
{
    return {};
}

void ZolTopLevelWindow::closeButtonPressed()
{
    // Without a close button the window manager's close request does nothing.
    if (!jwind_windowproc(window, JWND_CLOSE, 0)) return;
    if (live(window)) object_method(window, gensym("close"));
}
