// SPDX-License-Identifier: GPL-3.0-or-later
/* Toolbar item buttons under the mouse: clicks, menus, press and hold, dragging out, and the
   hover caption. */
#include "graphics/colors/themecolour.h"
#include "graphics/popups/popupmenu_show.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "ui/windows/menus/menupopup_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/toolbardefs_internal.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "zol_jpopupmenu.h"
#include "zol_post.h"

// Turns mouse events on a toolbar item into commands, menus, drags and a hover caption. A press
// arms a 600 millisecond timer if the entry's menu has flag 0x4; the release then clicks as usual
// unless that timer fired first and opened the menu. holdPending, holdFired and menuOpen carry
// this state between the handlers. Commands go to the window of the toolbar's current view, which
// windowOf asks the view for, giving null for a null view. Running a command or menu can delete
// the item, so a SafePointer is checked before going on.
static t_object *windowOf(t_object *view)
{
    return view ? static_cast<t_object *>(object_method(view, gensym("getwind"), nullptr)) : nullptr;
}

void PatcherToolbarItemComponent::clicked()
{
    // While showMenu is still running its popup, a further click does nothing.
    if (menuOpen || !entry) return;
    t_object *view = toolbar ? toolbar->getCurrentView() : nullptr;
    t_object *window = windowOf(view);
    if (captionEnabled) clearCaption();
    juce::Component::SafePointer<juce::Component> alive(this);
    PatcherToolbarComponent *bar = toolbar;
    t_jmenu *menu = toolbaritem_menu(entry);
    // Without a menu, or with one flagged 0x4, the click runs the entry's command; the hold timer
    // is what opens a flagged menu. Any other menu opens straight from the click.
    if (!menu || (menu->flags & 0x4)) {
        // A menu's entry runs the command its default command names.
        if (t_jcommand *run = entry->command) jcommand_dispatch(run, run->itemid, window);
        else post("click, but no command object!");
    } else {
        showMenu(view);
    }
    // The command may have rebuilt the toolbar, deleting this item.
    if (alive && bar) bar->updateItemStates();
}

void PatcherToolbarItemComponent::showMenu(t_object *view)
{
    t_jmenu *menu = entry ? toolbaritem_menu(entry) : nullptr;
    if (!menu) return;
    const juce::Rectangle<int> rect = getScreenBounds();
    t_object *popupObject = jmenu_getpopupobject();
    jmenu_update(menu, popupObject ? popupObject : view);
    jmenu_enumerate_refresh(menu, view);
    menu = toolbaritem_menu(entry);  // refilling may have made it again
    if (!menu) return;
    juce::PopupMenu popup = jmenu_toolkitmenu(menu);
    juce::Component::SafePointer<juce::Component> alive(this);
    PatcherToolbarComponent *bar = toolbar;
    // The menu's command is the one its entry shows the state of: its default command. A menu
    // name is never a command's (an entry with such a name is a command entry).
    t_symbol *own = entry->command ? entry->command->name : menu->defaultcommand;
    menuOpen = true;
    jmenu_command_setstate(own, 1);
    if (bar) bar->updateItemStates();
    // Below the item on the top toolbar; elsewhere the toolkit keeps it on the display.
    const int result =
        popupmenu_run(std::move(popup), juce::PopupMenu::Options().withTargetScreenArea(rect),
                      nullptr);
    // Reset before the alive check, so the command does not stay marked as on when the item was
    // deleted while its menu was open.
    jmenu_command_setstate(own, 0);
    if (!alive) return;
    if (bar) bar->updateItemStates();
    menuOpen = false;
    if (result < 1) return;
    t_object *window = windowOf(view);
    // The result is a nativeid, not a position: if three command items have nativeids 1, 2 and 5,
    // a result of 5 runs the third.
    for (t_jmenuitem *item : menu->items)
        if (item->kind == JMENUITEM_COMMAND && item->nativeid == result && item->command) {
            jcommand_dispatch(item->command, item->id, window);
            return;
        }
}

void PatcherToolbarItemComponent::mouseDown(const juce::MouseEvent &e)
{
    if (e.mods.isRightButtonDown()) return;
    // A timer left over from an earlier short press can set holdFired after its release, so both
    // flags start afresh.
    holdPending = holdFired = false;
    t_jmenu *menu = entry ? toolbaritem_menu(entry) : nullptr;
    if (menu && (menu->flags & 0x4) && enabledWithParent()) {
        holdPending = true;
        startTimer(600);
    }
    juce::ToolbarItemComponent::mouseDown(e);
}

void PatcherToolbarItemComponent::timerCallback()
{
    stopTimer();
    holdFired = true;
    // A release or a drag off the item clears holdPending but leaves the timer running. Let go
    // after 200 milliseconds, it still fires at 600 and stops here.
    if (!holdPending) return;
    t_object *view = toolbar ? toolbar->getCurrentView() : nullptr;
    const juce::Point<int> corner = getScreenBounds().getBottomLeft();
    juce::Component::SafePointer<juce::Component> alive(this);
    toolbaritem_click(entry, windowOf(view), view, true, corner.x, corner.y);
    if (alive) showMenu(view);
}

void PatcherToolbarItemComponent::mouseDrag(const juce::MouseEvent &e)
{
    // Only a command with flag 0x400 can be dragged out, and only while the item and its parent
    // are enabled; otherwise the base class handles the drag.
    if (!command || !(command->flags & 0x400) || !isEnabled()) {
        juce::ToolbarItemComponent::mouseDrag(e);
        return;
    }
    if (getParentComponent() && !getParentComponent()->isEnabled()) {
        juce::ToolbarItemComponent::mouseDrag(e);
        return;
    }
    if (menuOpen) return;
    // During a hold, movement inside the item is ignored so that a shaky hand does not lose the
    // menu. Leaving the item cancels the hold, and the same event may go on to start the drag.
    if (holdPending) {
        if (getLocalBounds().contains(e.getPosition())) return;
        holdPending = false;
    }
    if (!e.mouseWasDraggedSinceMouseDown()) return;
    const juce::String d = createDragDescription();
    auto *container = juce::DragAndDropContainer::findParentDragContainerFor(this);
    if (d.isEmpty() || !container || container->isDragAndDropActive()) return;
    juce::Image image(juce::Image::ARGB, 24, 24, true);
    {
        juce::Graphics g(image);
        g.fillAll(juce::Colour(0xff53585fu));
        paintButtonArea(g, 24, 24, false, false);
    }
    image.multiplyAllAlphas(0.9f);
    // Centres the 24 pixel image on the item, whatever point was grabbed. For an item 40 wide
    // grabbed at x 10, the offset is 20 - 10 - 12 = -2, so the image spans 8 to 32 around the
    // centre at 20.
    const juce::Point<int> offset(static_cast<int>(getWidth() / 2.0 - e.x - 12),
                                  static_cast<int>(getHeight() / 2.0 - e.y - 12));
    container->startDragging(d, this, juce::ScaledImage(image), false, &offset);
}

void PatcherToolbarItemComponent::mouseUp(const juce::MouseEvent &e)
{
    clearCaption();
    // Both flags are needed: holdFired alone can mean that the timer fired after the press had
    // been dragged off the item.
    if (!(holdPending && holdFired)) {
        auto *container = juce::DragAndDropContainer::findParentDragContainerFor(this);
        const bool dragging = container && container->isDragAndDropActive();
        if (!(dragging && !getIconBounds(0, 0).contains(e.getPosition())))
            juce::ToolbarItemComponent::mouseUp(e);
    } else {
        // Held long enough to open the menu: the release runs nothing.
        setState(juce::Button::buttonNormal);
    }
    holdPending = false;
}

void PatcherToolbarItemComponent::showCaption()
{
    if (!toolbar) return;
    uint32_t textColour = 0;
    if (command) {
        // The on colour is used only without a down icon, the same rule paintButtonArea follows
        // for the icon.
        textColour = getStateColour(command->state == 1 && !downIcon);
    } else {
        // A control's own colour where it has one that is not transparent black.
        if (control && control->colorname)
            textColour = jcolor_themecolour(control->colorname, juce::Colour()).getARGB();
        if (!textColour)
            textColour = jcolor_themecolour("zolwindow_posttext", juce::Colours::white).getARGB();
    }
    const uint32_t background =
        jcolor_themecolour("toolbar_background_active", juce::Colour()).getARGB();
    PatcherFrameComponent *frame = toolbar->getFrame();
    const juce::Rectangle<int> frameBounds = frame ? frame->getScreenBounds() : toolbar->getScreenBounds();
    auto c = std::make_unique<ToolbarCaptionComponent>(
        this, getCaptionText(), getScreenBounds(), toolbar->getEdge(), frameBounds, textColour,
        background, toolbar->captionNeedsBorder());
    ToolbarCaptionComponent *made = c.get();
    setCaption(std::move(c));
    updateCaption(entry, toolbar->getCurrentView());
    const int64_t now = juce::Time::currentTimeMillis();
    // Moving from one item to the next within 250 milliseconds shows the new caption at once;
    // after a longer gap it waits as for a first hover.
    made->startShowing(now < toolbar->getLastCaptionHideTime() + 250);
}

void PatcherToolbarItemComponent::mouseEnter(const juce::MouseEvent &e)
{
    juce::ToolbarItemComponent::mouseEnter(e);
    if (!toolbar || !hasCaptionText() || !enabledWithParent()) return;
    if (!isInActiveWindow(this) || toolbar->isAnimating()) return;
    showCaption();
}

void PatcherToolbarItemComponent::mouseExit(const juce::MouseEvent &e)
{
    juce::ToolbarItemComponent::mouseExit(e);
    clearCaption();
    // Read by showCaption of whichever item is entered next, so the time is kept in the shared
    // toolbar.
    if (toolbar) toolbar->setLastCaptionHideTime(juce::Time::currentTimeMillis());
}

void PatcherToolbarItemComponent::visibilityChanged()
{
    juce::ToolbarItemComponent::visibilityChanged();
    // The caption is a desktop window of its own and would not disappear along with the item.
    clearCaption();
}

void PatcherToolbarItemComponent::enablementChanged()
{
    if (controlComponent) controlComponent->setEnabled(enabledWithParent());
    repaint();
}

void PatcherToolbarItemComponent::resized()
{
    juce::ToolbarItemComponent::resized();
    if (controlComponent) controlComponent->setBounds(getLocalBounds());
}
