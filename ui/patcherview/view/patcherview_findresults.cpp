// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's results in nested patchers (see patcherview_findresults.h): a press on the find
   bar's second label opens the one patcher with matches at once, or offers several in a menu
   shown under the label; a cancelled menu does nothing. The menu's answer comes later: it finds
   the view again through its canvas, which goes with the view, and the patcher through its key,
   which leaves the registry with the patcher. */
#include "ui/patcherview/view/patcherview_findresults.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "graphics/popups/popupmenu_show.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/PatcherTabbedComponent.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_jfont.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

namespace patcherview_findresults_local {
// Set by get() and put back to null by the destructor, so it never points at a deleted look. It
// does not own the object: juce::DeletedAtShutdown does the deleting.
FindResultsLookAndFeel *shared = nullptr;
}  // namespace patcherview_findresults_local

// Components run from 0 to 1, so callers divide byte values by 255; the result is opaque.
juce::Colour rgb(double red, double green, double blue)
{
    return juce::Colour::fromFloatRGBA(static_cast<float>(red), static_cast<float>(green),
                                       static_cast<float>(blue), 1.0f);
}

// Builds one menu line from a key and its match count: a patcher described as "A&B" with 1 match
// gives "AB (1 match)", with 3 "AB (3 matches)". The name is looked up afresh through the key.
std::string item_text(t_symbol *key, t_atom_long count)
{
    char name[512];
    jpatcher_describe(jpatcher_findbypatcherid(key), name, sizeof name);
    char matches[64];
    std::snprintf(matches, sizeof matches, " (%lld match%s)", static_cast<long long>(count),
                  count == 1 ? "" : "es");
    std::string text = std::string(name) + matches;
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

void *view_findresults1clicked(PatcherView *, double, double) noexcept
{
    return nullptr;
}

// findsubpatchers is a flat list of atom pairs, key then count, so findsubcount is half its
// length: with 3 results the keys sit at 0, 2 and 4. A single result is opened without a menu.
void *view_findresults2clicked(PatcherView *x, double screenx, double screeny) noexcept
{
    if (!patcherview_frame(x) || x->findsubcount < 1 || !x->findsubpatchers) return nullptr;
    if (x->findsubcount == 1) {
        patcherview_openfindresult(x, atom_getsym(&x->findsubpatchers[0]));
        return nullptr;
    }
    // The method is noexcept, so an exception from building the vector or the menu would end the
    // program; caught here, it leaves the press without effect.
    try {
        std::vector<t_symbol *> keys;
        // The callback keeps its own copy of the keys, in menu order, so it does not depend on
        // x->findsubpatchers still holding the same list when the answer comes.
        for (int32_t i = 0; i < x->findsubcount; ++i)
            keys.push_back(atom_getsym(&x->findsubpatchers[2 * i]));
        juce::PopupMenu menu = patcherview_findresultsmenu(x);
        const juce::Rectangle<int> under(static_cast<int>(std::lround(screenx)),
                                         static_cast<int>(std::lround(screeny)), 1, 1);
        juce::Component::SafePointer<PatcherComponent> canvas(x->canvas);
        popupmenu_show(std::move(menu), juce::PopupMenu::Options().withTargetScreenArea(under),
                       &FindResultsLookAndFeel::get(), [canvas, keys](int chosen) {
                           // JUCE answers 0 for a dismissed menu and item ids start at 1, so
                           // choosing item 2 takes keys[1]. The SafePointer reads null once the
                           // canvas is deleted.
                           if (!canvas || chosen < 1 || static_cast<size_t>(chosen) > keys.size())
                               return;
                           auto *view = reinterpret_cast<PatcherView *>(canvas->getView());
                           patcherview_openfindresult(view, keys[size_t(chosen) - 1]);
                       });
    } catch (...) {
    }
    return nullptr;
}

// The tab of x's window showing view, when x is the window's root view.
bool select_tab(PatcherView *x, t_object *view)
{
    // Returning false makes patcherview_openfindresult show the patcher by message instead.
    if (!view || patcherview_root(x) != x || !x->patcherframe) return false;
    auto *tabs = dynamic_cast<PatcherTabbedComponent *>(x->patcherframe->getTabbedComponent());
    // Without a tab bar the index is -1, the same as for a view that no tab shows.
    const int index = tabs ? tabs->indexOfPatcherView(view) : -1;
    if (index < 0) return false;
    tabs->setCurrentTabIndex(index);
    return true;
}

}  // namespace

FindResultsLookAndFeel &FindResultsLookAndFeel::get()
{
    if (!patcherview_findresults_local::shared)
        patcherview_findresults_local::shared = new FindResultsLookAndFeel();
    return *patcherview_findresults_local::shared;
}

FindResultsLookAndFeel::FindResultsLookAndFeel()
{
    setColour(juce::PopupMenu::headerTextColourId, rgb(0.5, 0.5, 0.5));
    setColour(juce::PopupMenu::textColourId, rgb(61 / 255.0, 53 / 255.0, 53 / 255.0));
    setColour(juce::PopupMenu::highlightedTextColourId, rgb(61 / 255.0, 53 / 255.0, 53 / 255.0));
    setColour(juce::PopupMenu::highlightedBackgroundColourId,
              rgb(216 / 255.0, 221 / 255.0, 192 / 255.0));
    setColour(ZolLookAndFeel::popupBackgroundColourId, rgb(244 / 255.0, 251 / 255.0, 215 / 255.0));
}

FindResultsLookAndFeel::~FindResultsLookAndFeel()
{
    if (patcherview_findresults_local::shared == this)
        patcherview_findresults_local::shared = nullptr;
}

juce::Font FindResultsLookAndFeel::getPopupMenuFont()
{
    t_symbol *family = nullptr;
    jfont_resolvefamily(fontname_default(), &family, nullptr);
    return juce::Font(juce::String::fromUTF8(family ? family->s_name : ""), 11.5f,
                      juce::Font::plain);
}

// Ids are i + 1 because 0 is JUCE's answer for no choice. A null x or a missing list gives an
// empty menu.
juce::PopupMenu patcherview_findresultsmenu(PatcherView *x)
{
    juce::PopupMenu menu;
    for (int32_t i = 0; x && x->findsubpatchers && i < x->findsubcount; ++i) {
        const t_atom *pair = &x->findsubpatchers[2 * i];
        menu.addItem(i + 1, juce::String::fromUTF8(
                                item_text(atom_getsym(pair), atom_getlong(pair + 1)).c_str()));
    }
    return menu;
}

// The key is resolved only now, as the patcher may have closed while the menu was open. A tab in
// x's own window is preferred; otherwise the patcher is told to show itself.
void patcherview_openfindresult(PatcherView *x, t_symbol *key) noexcept
{
    if (!x || !patcherview_frame(x)) return;
    t_object *patcher = jpatcher_findbypatcherid(key);
    if (!patcher) return;
    t_object *view = jpatcher_get_firstview(patcher);
    if (!select_tab(x, view)) {
        object_method(patcher, gensym("vis"));
        // Asked again because the patcher may have had no view before "vis".
        view = jpatcher_get_firstview(patcher);
    }
    if (!view) return;
    char *text = patcherview_findtext(x);
    object_attr_setlong(view, gensym("locked"), 0);
    object_method(view, gensym("executefind"), text ? text : "");
    // The find text is this function's to free, and only after "executefind", which is handed the
    // same pointer.
    if (text) sysmem_freeptr(text);
}

void patcherview_addfindresultsmessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_findresults1clicked), "findresults1clicked");
    class_addcodemethod(c, as_method(view_findresults2clicked), "findresults2clicked");
}
