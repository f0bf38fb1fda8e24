// SPDX-License-Identifier: GPL-3.0-or-later
/* A window's own full screen: entering brings the window to the front, keeps its title bar
   and bounds, takes title bar and menu bar off and covers the whole display that holds the
   window's centre; leaving gives back the title bar, the bar and the bounds kept (when there
   are any). The toolkit's maximise stays the native maximise. jwind_setpeerfullscreen reaches
   it from any component shown in such a window. Main thread. */
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/frames/peerfullscreen.h"

void ZolTopLevelWindow::setNativeFullScreen(bool on)
{
    if (isMinimised()) setMinimised(false);
    if (on == nativeFullScreen) return;
    if (on) {
        const juce::Displays &displays = juce::Desktop::getInstance().getDisplays();
        const juce::Displays::Display *display = displays.getDisplayForPoint(
            getBounds().getCentre());
        if (!display) display = displays.getPrimaryDisplay();
        juce::Rectangle<int> area = display ? display->totalArea : getBounds();
        toFront(true);
        boundsBeforeFullScreen = getBounds();
        nativeTitleBeforeFullScreen = isUsingNativeTitleBar();
        titleHeightBeforeFullScreen = getTitleBarHeight();
        nativeFullScreen = true;  // the bar's rule reads it from here on
        setTitleBarHeight(0);
        setUsingNativeTitleBar(false);
        attachMenuBar(false);
        setBounds(area);
        return;
    }
    nativeFullScreen = false;
    setUsingNativeTitleBar(nativeTitleBeforeFullScreen);
    setTitleBarHeight(titleHeightBeforeFullScreen);
    attachMenuBar(shouldShowMenuBar());
    if (!boundsBeforeFullScreen.isEmpty()) setBounds(boundsBeforeFullScreen);
}

void jwind_setpeerfullscreen(juce::Component *component, bool on) noexcept
{
    juce::ComponentPeer *peer = component ? component->getPeer() : nullptr;
    if (!peer) return;
    if (auto *window = dynamic_cast<ZolTopLevelWindow *>(&peer->getComponent()))
        window->setNativeFullScreen(on);
    else
        peer->setFullScreen(on);
}
