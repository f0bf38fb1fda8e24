// SPDX-License-Identifier: GPL-3.0-or-later
/* The box's menus placed from where the box shows on the screen, so that zoom, scrolling and
   the window's place are already in the point. */
#include "ui/patcherview/boxmenu_default.h"

#include "ui/patcherview/canvas.h"
#include "ui/windows/namedmenu_popup.h"

void boxmenu_popup(PatcherComponent *canvas, BoxComponent *box, t_symbol *menu)
{
    if (!canvas || !box || !menu) return;
    // The box itself, inside the component's frame margin.
    const juce::Rectangle<int> shown = box->getScreenBounds().reduced(box->marginPixels());
    if (menu == gensym("boxinletmenu")) {
        namedmenu_popup(menu, canvas->getView(), {double(shown.getX()), double(shown.getY())},
                        NAMEDMENU_BELOW);
        return;
    }
    namedmenu_popup(menu, canvas->getView(),
                    {double(shown.getX()), shown.getY() + shown.getHeight() / 2.0},
                    NAMEDMENU_BESIDE);
}
