// SPDX-License-Identifier: GPL-3.0-or-later
/* The tab bar of a patcher window and its menus: the tab buttons (a "?" tab opens the root
   view's tab menu on mouse-down and selects nothing), the menu of the tabs that do not fit,
   and the right-click menu of the bar that toggles the root patcher's own tab as one undo
   step. A second tab menu never opens while one shows. Main thread. */
#include "ui/windows/frames/PatcherTabbedComponent.h"

#include <memory>
#include <vector>

#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jpopupmenu.h"
#include "zol_patcheraccess.h"
#include "zol_translation.h"

namespace {

// The menu tabs' name, whose menu the root view fills.
const juce::String menuTabName("?");

struct MenuFree {
    void operator()(t_jpopupmenu *menu) const { jpopupmenu_destroy(menu); }
};
using Menu = std::unique_ptr<t_jpopupmenu, MenuFree>;

// Returns an empty holder when the menu cannot be created, so callers test it before use.
Menu standard_menu(int32_t padding = 0)
{
    Menu menu(jpopupmenu_create());
    if (menu) jpopupmenu_setstandardstyle(menu.get(), 1, 0, padding);
    return menu;
}

t_rect screen_rect(juce::Rectangle<int> r)
{
    return {static_cast<double>(r.getX()), static_cast<double>(r.getY()),
            static_cast<double>(r.getWidth()), static_cast<double>(r.getHeight())};
}

// Asks the root view to fill menu for the tab named name; what it hands back is freed after.
t_object *fill_tab_menu(t_object *rootView, const juce::String &name, t_jpopupmenu *menu)
{
    // Stays null when the view does not answer "tabmenu". Otherwise the caller owns the object and
    // must free it. The name's text is borrowed from the string for the length of the call.
    t_object *handedBack = nullptr;
    if (rootView && zgetfn(rootView, gensym("tabmenu")))
        object_method(rootView, gensym("tabmenu"), const_cast<char *>(name.toRawUTF8()), menu,
                      &handedBack);
    return handedBack;
}

void send_result(t_object *rootView, const juce::String &name, t_jpopupmenu *menu,
                 int32_t result)
{
    // The result is widened to pointer size because the message's arguments travel as pointers.
    if (rootView && zgetfn(rootView, gensym("tabmenu_result")))
        object_method(rootView, gensym("tabmenu_result"), const_cast<char *>(name.toRawUTF8()),
                      menu, reinterpret_cast<void *>(static_cast<t_ptr_int>(result)));
}

}  // namespace

// The bar.

PatcherTabbedComponent::ButtonBar::ButtonBar(PatcherTabbedComponent &tabbed)
    : juce::TabbedButtonBar(juce::TabbedButtonBar::TabsAtTop), owner(tabbed)
{
}

void PatcherTabbedComponent::ButtonBar::currentTabChanged(int index, const juce::String &name)
{
    // The bar's selection changes enter the tabbed component here; changeCallback then swaps the
    // content and tells the views.
    owner.changeCallback(index, name);
}

void PatcherTabbedComponent::ButtonBar::popupMenuClickOnTab(int index, const juce::String &name)
{
    owner.popupMenuClickOnTab(index, name);
}

juce::TabBarButton *PatcherTabbedComponent::ButtonBar::createTabButton(const juce::String &name,
                                                                       int index)
{
    return owner.createTabButton(name, index);
}

juce::Button *PatcherTabbedComponent::ButtonBar::getExtraTabsButton() const
{
    // The extra-tabs button is recognised as the child button that is not a tab button.
    for (juce::Component *child : getChildren())
        if (auto *button = dynamic_cast<juce::Button *>(child))
            if (!dynamic_cast<juce::TabBarButton *>(button)) return button;
    return nullptr;
}

void PatcherTabbedComponent::ButtonBar::resized()
{
    // The base layout runs first because it may create or drop the extra-tabs button that is
    // looked up next.
    juce::TabbedButtonBar::resized();
    // The toolkit makes its extra-tabs button while it lays out: it opens this bar's menu.
    if (juce::Button *extra = getExtraTabsButton()) {
        // The handler holds a safe pointer, so a click that arrives after the bar is gone does
        // nothing.
        juce::Component::SafePointer<ButtonBar> self(this);
        extra->onClick = [self] {
            if (self) self->showExtraItemsMenu();
        };
    }
}

void PatcherTabbedComponent::ButtonBar::showExtraItemsMenu()
{
    // Made before the menu, so they go after it: its copies of them refer to their look.
    std::vector<Menu> submenus;
    Menu menu = standard_menu();
    if (!menu) return;
    t_object *rootView = owner.ownerView;
    for (int i = 0; i < getNumTabs(); ++i) {
        juce::TabBarButton *button = getTabButton(i);
        // A tab that fits has a visible button, so only the hidden ones are listed.
        if (!button || button->isVisible()) continue;
        const juce::String name = button->getButtonText();
        if (name != menuTabName) {
            // Tab items are numbered from 1000, leaving 1 to 999 for the items the root view puts
            // in a submenu. Tab 3 gets 1003, and the result 1003 selects 1003 - 1000 = 3.
            jpopupmenu_additem(menu.get(), i + 1000, name.removeCharacters("&").toRawUTF8(),
                               nullptr, i == getCurrentTabIndex() ? 1 : 0, 0, nullptr);
            continue;
        }
        Menu sub = standard_menu(24);
        t_object *handedBack = fill_tab_menu(rootView, menuTabName, sub.get());
        jpopupmenu_addseparator(menu.get());
        jpopupmenu_addsubmenu(menu.get(), str_tr("Documentation"), sub.get(), 0);
        if (handedBack) object_free(handedBack);
        // Moving the submenu into the vector keeps it alive until the function returns, past the
        // popup; left in sub, it would be destroyed at the end of this pass.
        submenus.push_back(std::move(sub));
    }
    juce::Button *extra = getExtraTabsButton();
    const juce::Rectangle<int> below = extra ? extra->getScreenBounds() : getScreenBounds();
    // The bar may be deleted while the menu is open. After the popup, self is tested before any
    // member is touched; rootView and the menus are locals.
    juce::Component::SafePointer<ButtonBar> self(this);
    const int32_t result = jpopupmenu_popup_belowrect(menu.get(), screen_rect(below), 0);
    if (!self) return;
    // A result of 5 goes to the root view and 1003 selects tab 3; zero or a negative result does
    // nothing.
    if (result >= 1 && result <= 999) send_result(rootView, menuTabName, menu.get(), result);
    else if (result >= 1000) setCurrentTabIndex(result - 1000);
}

// The tab buttons.

PatcherTabBarButton::PatcherTabBarButton(const juce::String &name, juce::TabbedButtonBar &bar,
                                         PatcherTabbedComponent &owner)
    : juce::TabBarButton(name, bar), tabbed(owner), menuTab(name == menuTabName)
{
    setTriggeredOnMouseDown(menuTab);
    // Clicking a tab leaves the keyboard focus where it was, so the click itself does not pull it
    // out of a canvas.
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void PatcherTabBarButton::clicked(const juce::ModifierKeys &modifiers)
{
    // Returning here keeps the selected tab unchanged, as the menu tab never reaches
    // setCurrentTabIndex below.
    if (menuTab) {
        tabbed.showTabMenu(this, getButtonText());
        return;
    }
    int index = -1;
    // The button stores no index, so its present place in the bar is searched for on each click;
    // -1 means it is not found.
    for (int i = getTabbedButtonBar().getNumTabs(); --i >= 0;)
        if (getTabbedButtonBar().getTabButton(i) == this) {
            index = i;
            break;
        }
    if (modifiers.isPopupMenu()) getTabbedButtonBar().popupMenuClickOnTab(index, getButtonText());
    else getTabbedButtonBar().setCurrentTabIndex(index);
}

void PatcherTabbedComponent::showTabMenu(juce::Component *button, const juce::String &name)
{
    // The flag stays set while the popup is open, so a click handled in that time cannot open a
    // second menu.
    if (menuShowing) return;
    Menu menu(jpopupmenu_create());
    if (!menu) return;
    jpopupmenu_setstandardstyle(menu.get(), 1, 0, 24);
    const juce::Rectangle<int> below = button ? button->getScreenBounds() : getScreenBounds();
    // Set only after the early returns, so a menu that could not be created does not leave the
    // flag on and block later ones.
    menuShowing = true;
    juce::Component::SafePointer<PatcherTabbedComponent> self(this);
    t_object *rootView = ownerView;
    t_object *handedBack = fill_tab_menu(rootView, name, menu.get());
    const int32_t result = jpopupmenu_popup_belowrect(menu.get(), screen_rect(below), 0);
    // The result is sent while the menu still exists, because the view is handed the menu too. A
    // result of zero sends nothing.
    if (result) send_result(rootView, name, menu.get(), result);
    menu.reset();
    // The component may have gone while the menu was open, so the flag is cleared only if it is
    // still there. The object handed back is freed either way.
    if (self) menuShowing = false;
    if (handedBack) object_free(handedBack);
}

// The bar's own right-click menu.

TabbedButtonBarMouseListener::TabbedButtonBarMouseListener(PatcherTabbedComponent &tabbed,
                                                           juce::Component &bar)
    : owner(tabbed), tabBar(&bar)
{
}

TabbedButtonBarMouseListener::~TabbedButtonBarMouseListener()
{
    // The bar may have gone first, which empties the safe pointer; otherwise it must drop this
    // listener before the listener dies.
    if (tabBar) tabBar->removeMouseListener(this);
}

void TabbedButtonBarMouseListener::mouseDown(const juce::MouseEvent &event)
{
    if (!event.mods.isRightButtonDown()) return;
    t_object *patcher = patcherview_get_patcher(owner.getOwnerView());
    if (!patcher) return;
    t_symbol *attribute = gensym("showrootpatcherontab");
    // This one reading sets both the tick and the new value: with 1 the item is ticked and
    // choosing it writes 0, with 0 it is unticked and choosing it writes 1.
    const t_atom_long value = object_attr_getlong(patcher, attribute);
    Menu menu = standard_menu();
    if (!menu) return;
    jpopupmenu_additem(menu.get(), 1, str_tr("Show Root Patcher on Tab"), nullptr,
                       value ? 1 : 0, 0, nullptr);
    const juce::Point<int> at = event.getScreenPosition();
    const int32_t result = jpopupmenu_popup(
        menu.get(), {static_cast<double>(at.x), static_cast<double>(at.y)}, 0);
    // The only item has the id 1, so another result means nothing was chosen and the attribute
    // stays as it is.
    if (result != 1) return;
    t_atom flipped;
    atom_setlong(&flipped, value ? 0 : 1);
    // The change goes through the patcher's controller rather than straight to the attribute;
    // without a controller nothing changes.
    if (t_object *controller = jpatcher_get_controller(patcher))
        jpatchercontroller_setpatcherattr_values(controller, attribute, 1, &flipped);
}
