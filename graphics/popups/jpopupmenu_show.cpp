// SPDX-License-Identifier: GPL-3.0-or-later
/* Showing a popup menu modally: each call makes its target area on the screen and a placement
   mode, and answers the chosen id (0 when dismissed or when the menu cannot be shown). The
   toolkit places a menu below or above a target rectangle by its own margin, so the mode is
   computed here into the target area it is given: mode 1 goes below unless the menu's height
   is at least the room below less 5 and there is more room above; mode 2 puts the left edge at
   the target's x, centred on its y. Main thread; a showing runs a nested event loop. */
#include <cmath>

#include "graphics/popups/jpopupmenu_internal.h"
#include "graphics/popups/popupmenu_show.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {

namespace jpopupmenu_show_local {
int rounded(double value)
{
    return static_cast<int>(std::round(value + 1.5e-8));
}
}  // namespace jpopupmenu_show_local

juce::Rectangle<int> screen_area_at(juce::Point<int> point)
{
    const juce::Displays &displays = juce::Desktop::getInstance().getDisplays();
    const juce::Displays::Display *display = displays.getDisplayForPoint(point);
    if (!display) return {};
    return display->safeAreaInsets.subtractedFrom(display->totalArea);
}

// The target area the toolkit needs to place a menu of height `height` as the mode asks.
juce::Rectangle<int> placed_area(juce::Rectangle<int> target, int mode, int height)
{
    juce::Rectangle<int> screen = screen_area_at(target.getCentre());
    if (screen.isEmpty()) return target;
    int top = screen.getY(), bottom = screen.getBottom();
    if (mode == 2) {
        int menuTop = target.getY() - height / 2;
        return {target.getX(), top, std::max(1, target.getWidth()), std::max(1, menuTop - top)};
    }
    int roomBelow = bottom - target.getBottom();
    int roomAbove = target.getY() - top;
    // An area reaching the screen's bottom leaves the toolkit only the room above, and one
    // reaching its top only the room below.
    if (height >= roomBelow - 5 && roomAbove > roomBelow)
        return {target.getX(), target.getY(), target.getWidth(),
                std::max(1, bottom - target.getY())};
    return {target.getX(), top, target.getWidth(), std::max(1, target.getBottom() - top)};
}

bool can_show(t_jpopupmenu *menu)
{
    return menu && juce::MessageManager::getInstanceWithoutCreating() &&
           juce::Desktop::getInstance().getDisplays().displays.size() > 0;
}

// The toolkit's options for a showing: the default item kept in view (and highlighted when
// asked) and the target area the placement mode makes of target for a menu scaled by scale.
juce::PopupMenu::Options jpopupmenu_makeoptions(t_jpopupmenu *menu, juce::Rectangle<int> target,
                                                int mode, int32_t defitem,
                                                bool highlightDefault, float scale)
{
    juce::PopupMenu::Options options;
    if (defitem > 0) {
        options = options.withItemThatMustBeVisible(defitem);
        if (highlightDefault) options = options.withInitiallySelectedItem(defitem);
    }
    juce::Rectangle<int> size = jpopupmenu_measure(menu, options);
    int height = static_cast<int>(std::ceil(size.getHeight() * scale));
    return options.withTargetScreenArea(placed_area(target, mode, height));
}

int32_t show(t_jpopupmenu *menu, juce::Rectangle<int> target, int mode, int32_t defitem,
             bool highlightDefault, float scale = 1.0f)
{
    if (!can_show(menu)) return 0;
    try {
        juce::PopupMenu::Options options =
            jpopupmenu_makeoptions(menu, target, mode, defitem, highlightDefault, scale);
        menu->lookandfeel.forgetHighlight();
        std::unique_ptr<juce::Component> scaled;
        if (scale != 1.0f) {
            // The toolkit draws a menu at the scale of its target component.
            scaled = std::make_unique<juce::Component>();
            scaled->setTransform(juce::AffineTransform::scale(scale));
            options = options.withTargetComponent(scaled.get())
                          .withTargetScreenArea(options.getTargetScreenArea());
        }
        return popupmenu_run(menu->menu, options, &menu->lookandfeel);
    } catch (...) {
        return 0;
    }
}

// The box's top-left corner in screen pixels and its size, as the view shows it.
bool box_area(t_object *box, t_object *view, juce::Point<int> &corner, t_rect &rect)
{
    if (!box || !view) return false;
    t_symbol *name = gensym(patcherview_get_presentation(view) ? "presentation_rect"
                                                                 : "patching_rect");
    if (object_attr_get_rect(box, name, &rect) != ZOL_ERR_NONE) return false;
    int32_t x = 0, y = 0;
    patcherview_canvas_to_screen(view, rect.x, rect.y, &x, &y);
    corner = {x, y};
    return true;
}

}  // namespace

juce::Rectangle<int> jpopupmenu_measure(t_jpopupmenu *menu,
                                        const juce::PopupMenu::Options &options)
{
    JPopupMenuLookAndFeel &lookandfeel = menu->lookandfeel;
    int standard = options.getStandardItemHeight();
    int width = standard, height = 0;
    // The toolkit's item count leaves separators out; the last entry is needed here.
    int count = 0, index = 0;
    for (juce::PopupMenu::MenuItemIterator all(menu->menu); all.next();) ++count;
    juce::PopupMenu::MenuItemIterator items(menu->menu);
    while (items.next()) {
        const juce::PopupMenu::Item &item = items.getItem();
        ++index;
        if (index == count && item.isSeparator) break;  // a trailing separator is not shown
        int w = 80, h = 16;
        if (item.customComponent) {
            item.customComponent->getIdealSize(w, h);
        } else if (item.isSectionHeader) {
            lookandfeel.getIdealPopupMenuItemSize(item.text, false, -1, w, h);
            h += h / 2;
            w += w / 4;
        } else {
            lookandfeel.getIdealPopupMenuItemSize(item.text, item.isSeparator, standard, w, h);
        }
        width = std::max(width, w);
        height += juce::jlimit(1, 600, h);
    }
    int border = lookandfeel.getPopupMenuBorderSizeWithOptions(options);
    return {0, 0, std::max(width + 2 * border, options.getMinimumWidth()), height + 2 * border};
}

int32_t jpopupmenu_popup(t_jpopupmenu *menu, t_pt screen, int32_t defitemid) noexcept
{
    return show(
        menu,
        {jpopupmenu_show_local::rounded(screen.x), jpopupmenu_show_local::rounded(screen.y), 1, 1},
        1, defitemid, false);
}

int32_t jpopupmenu_showatpoint(t_jpopupmenu *menu, t_pt screen) noexcept
{
    return show(
        menu,
        {jpopupmenu_show_local::rounded(screen.x), jpopupmenu_show_local::rounded(screen.y), 1, 1},
        2, 0, false);
}

int32_t jpopupmenu_popup_belowrect(t_jpopupmenu *menu, t_rect screen, int32_t defitemid) noexcept
{
    return show(menu,
                {jpopupmenu_show_local::rounded(screen.x), jpopupmenu_show_local::rounded(screen.y),
                 jpopupmenu_show_local::rounded(screen.width),
                 jpopupmenu_show_local::rounded(screen.height)},
                1, defitemid, false);
}

int32_t jpopupmenu_showinrect(t_jpopupmenu *menu, t_rect screen, int32_t defitemid) noexcept
{
    if (!can_show(menu)) return 0;
    int x = jpopupmenu_show_local::rounded(screen.x), y = jpopupmenu_show_local::rounded(screen.y);
    const juce::Displays::Display *display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint({x, y});
    int bottom = display ? display->totalArea.getBottom() : y + 1;
    return show(menu, {x, y, jpopupmenu_show_local::rounded(screen.width), std::max(1, bottom - y)},
                1, defitemid, false);
}

int32_t jpopupmenu_popup_abovebox(t_jpopupmenu *menu, t_object *box, t_object *view,
                                  int32_t offset, int32_t defitemid) noexcept
{
    juce::Point<int> corner;
    t_rect rect;
    if (!box_area(box, view, corner, rect)) return 0;
    // The offset is added once, to the screen position.
    t_rect area = {static_cast<double>(corner.x + offset), static_cast<double>(corner.y), 1, 1};
    return jpopupmenu_showinrect(menu, area, defitemid);
}

int32_t jpopupmenu_popup_nearbox_with_options(t_jpopupmenu *menu, t_object *box,
                                              t_object *view,
                                              t_jpopupmenu_options options) noexcept
{
    juce::Point<int> corner;
    t_rect rect;
    if (!menu || !box_area(box, view, corner, rect)) return 0;
    int width = static_cast<int>(rect.width), height = static_cast<int>(rect.height);
    float scale = 1.0f;
    if (options.scale_by_zoom) {
        double zoom = patcherview_get_zoomfactor(view);
        if (zoom <= 0.0) zoom = 1.0;
        width = static_cast<int>(width * zoom);
        height = static_cast<int>(height * zoom);
        scale = static_cast<float>(zoom);
    }
    return show(menu, {corner.x, corner.y, std::max(1, width), std::max(1, height)}, 1,
                options.default_item, menu->lookandfeel.popupStyle == 2, scale);
}

int32_t jpopupmenu_popup_nearbox(t_jpopupmenu *menu, t_object *box, t_object *view,
                                 int32_t defitemid) noexcept
{
    t_jpopupmenu_options options = jpopupmenu_default_options();
    options.default_item = defitemid;
    return jpopupmenu_popup_nearbox_with_options(menu, box, view, options);
}

int32_t jpopupmenu_popup_leftofpt(t_jpopupmenu *menu, t_pt screen, int32_t defitemid,
                                  int32_t compact) noexcept
{
    if (!menu) return 0;
    if (compact) {
        menu->lookandfeel.popupItemIndent = 5;
        menu->lookandfeel.popupItemHeightFactor = 1.3;
    }
    juce::Rectangle<int> size = jpopupmenu_measure(menu, juce::PopupMenu::Options());
    int w = size.getWidth(), h = size.getHeight();
    t_rect area = {screen.x - w, screen.y - std::floor(h / 2.0) - 15, std::floor(w / 2.0), 15};
    return jpopupmenu_popup_belowrect(menu, area, defitemid);
}

int32_t jpopupmenu_closeall(void) noexcept
{
    return juce::PopupMenu::dismissAllActiveMenus() ? 1 : 0;
}
