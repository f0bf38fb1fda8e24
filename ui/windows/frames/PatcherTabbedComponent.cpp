// SPDX-License-Identifier: GPL-3.0-or-later
/* The tabbed component of a framed patcher window: its entries, made again from the root
   patcher's tab list on every change, what selecting a tab tells the views, the focus each tab
   remembers and the painting of the tab area. Main thread. */
#include "ui/windows/frames/PatcherTabbedComponent.h"

#include "kernel/object/objects/liveobject_check.h"
#include "patcher/document/views/jpatcher_tabs.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "ui/windows/frames/viewcanvas.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_linklist.h"
#include "zol_patcheraccess.h"

namespace {

namespace PatcherTabbedComponent_local {
// The application object is whatever is bound to the symbol "zol"; this is null while nothing is
// bound, so the caller tests it.
t_object *application()
{
    return static_cast<t_object *>(gensym("zol")->s_thing);
}
}  // namespace PatcherTabbedComponent_local

// The window that holds view: its answer to "getholder", else the window it shows in.
t_object *holder_of(t_object *view)
{
    if (!view) return nullptr;
    // The view's own answer is asked for first. The fallback reads the window field through a
    // cast, which holds only for an object laid out as a PatcherView.
    if (zgetfn(view, gensym("getholder")))
        return static_cast<t_object *>(object_method(view, gensym("getholder"), nullptr));
    return reinterpret_cast<PatcherView *>(view)->window;
}


// Sends a message the view may not understand yet; nothing when it does not.
namespace PatcherTabbedComponent_local {
void tell(t_object *view, const char *message, void *argument = nullptr)
{
    if (view && zgetfn(view, gensym(message))) object_method(view, gensym(message), argument);
}
}  // namespace PatcherTabbedComponent_local

// The new view gets the owner view's holder as its window argument, so both report to the same
// window. The caller takes ownership: PatcherTabEntry keeps the view and frees it.
t_object *new_tab_view(t_object *ownerView, t_object *tabPatcher)
{
    t_atom args[3];
    atom_setobj(&args[0], tabPatcher);
    atom_setsym(&args[1], gensym("jwind"));
    atom_setobj(&args[2], holder_of(ownerView));
    auto *view = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("patcherview"), 3, args));
    // A view made while the owner already shows is told "vis" here.
    if (view && patcherview_get_visible(ownerView)) PatcherTabbedComponent_local::tell(view, "vis");
    return view;
}

juce::Colour tab_background()
{
    return jcolor_themecolour("patcher_tab_background", juce::Colours::white);
}

}  // namespace

PatcherTabEntry::PatcherTabEntry(t_object *owner, t_object *record, t_object *view)
    : ownerView(owner), box(record), tabView(view), canvas(view_canvas_component(view))
{
}

// tabView is a raw pointer that nothing clears when the view is freed elsewhere, so it is checked
// at each use. Go through this method before sending the view a message.
t_object *PatcherTabEntry::liveView() const
{
    return tabView && liveobject_check(tabView) ? tabView : nullptr;
}

PatcherTabEntry::~PatcherTabEntry()
{
    // A view whose patcher went first has freed itself already.
    if (tabView != ownerView)
        if (t_object *view = liveView()) object_free(view);
    tabView = nullptr;
    lastFocused = nullptr;
}

PatcherTabbedComponent::PatcherTabbedComponent(t_object *owner)
    : juce::TabbedComponent(juce::TabbedButtonBar::TabsAtTop), ownerView(owner),
      themeWatch([this] {
          for (int i = 0; i < getNumTabs(); ++i) setTabBackgroundColour(i, tab_background());
      })
{
    // The base class has already made a plain bar. Replacing it deletes that one, so the new bar
    // must be added as a child and laid out again.
    tabs.reset(new ButtonBar(*this));
    addAndMakeVisible(tabs.get());
    setOutline(0);
    resized();
    repaint();
    holderWindow = holder_of(ownerView);
    // The listener binds to the bar it is given, so it is made after the bar is replaced. The
    // false below leaves out events of child components, so clicks on the tab buttons do not reach
    // it.
    mouseListener = std::make_unique<TabbedButtonBarMouseListener>(*this, *tabs);
    tabs->addMouseListener(mouseListener.get(), false);
    tabs->setInterceptsMouseClicks(true, true);
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

PatcherTabbedComponent::~PatcherTabbedComponent()
{
    // The desktop keeps a bare pointer to this listener, so it is taken off before anything else
    // is torn down.
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    mouseListener.reset();
    clearAllTabs();
    // Entries go last: deleting one may free its view, and by now no tab or shown content refers
    // to that view's canvas.
    entries.clear();
}

void PatcherTabbedComponent::clearAllTabs()
{
    // The shown canvas is a child of this component but belongs to its view, so it is hidden and
    // detached, not deleted. The entries stay, which lets rebuildTabs use them again.
    if (shownContent) {
        shownContent->setVisible(false);
        removeChildComponent(shownContent.getComponent());
    }
    shownContent = nullptr;
    clearTabs();
}

PatcherTabEntry *PatcherTabbedComponent::entryForTab(int index) const
{
    juce::Component *content = getTabContentComponent(index);
    // A tab without a canvas stops here; otherwise its null content would match the first entry
    // whose canvas is null.
    if (!content) return nullptr;
    // Entries are matched by canvas, not by index, because they stay in the order they were made
    // while tabs follow the list. If A, B becomes B, A, tab 0 holds B's canvas but entries[0] is
    // still A.
    for (PatcherTabEntry *entry : entries)
        if (entry->canvas.getComponent() == content) return entry;
    return nullptr;
}

int PatcherTabbedComponent::indexOfPatcherView(t_object *view) const
{
    for (int i = 0; i < getNumTabs(); ++i) {
        PatcherTabEntry *entry = entryForTab(i);
        // Without the test of view, a null argument would match a tab whose view has died.
        if (entry && view && entry->liveView() == view) return i;
    }
    return -1;
}

t_object *PatcherTabbedComponent::getPatcherViewAt(int index) const
{
    PatcherTabEntry *entry = entryForTab(index);
    return entry ? entry->liveView() : nullptr;
}

void PatcherTabbedComponent::addTabFor(t_object *record, t_object *patcher)
{
    t_symbol *name = object_attr_getsym(record, gensym("tabname"));
    PatcherTabEntry *entry = nullptr;
    for (PatcherTabEntry *e : entries)
        if (e->box == record) entry = e;
    if (!entry) {
        auto *tabPatcher = static_cast<t_object *>(object_attr_getobj(record, gensym("tabpatcher")));
        // The root patcher's own tab reuses the owner view, another patcher gets a view of its
        // own, and a record with no patcher gets none.
        t_object *view = tabPatcher == patcher ? ownerView
                         : tabPatcher            ? new_tab_view(ownerView, tabPatcher)
                                                 : nullptr;
        entry = entries.add(new PatcherTabEntry(ownerView, record, view));
    }
    entry->stale = 0;
    // The last argument tells the toolkit not to delete the canvas with the tab, since the view
    // owns it.
    addTab(juce::String::fromUTF8(name ? name->s_name : ""), tab_background(),
           entry->canvas.getComponent(), false);
    resized();
}

void PatcherTabbedComponent::rebuildTabs()
{
    t_object *patcher = ownerView ? patcherview_get_patcher(ownerView) : nullptr;
    if (!patcher) return;
    // Read before the tabs are cleared, because afterwards no selected index is left to look up.
    t_object *current = getPatcherViewAt(getCurrentTabIndex());
    // Every entry is marked stale, addTabFor clears the mark on those still listed, and the rest
    // are removed. With A, B, C becoming C, A, entry B goes with its view, while a selected C
    // moves from tab 2 to tab 0.
    for (PatcherTabEntry *entry : entries) entry->stale = 1;
    clearAllTabs();
    // The list is walked in its own order; each record adds its tab.
    struct Walk {
        PatcherTabbedComponent *tabs;
        t_object *patcher;
    } walk{this, patcher};
    auto add_one = [](void *record, void *argument) -> void * {
        auto *w = static_cast<Walk *>(argument);
        if (record) w->tabs->addTabFor(static_cast<t_object *>(record), w->patcher);
        return nullptr;
    };
    if (t_linklist *list = jpatcher_get_tablist(patcher))
        linklist_funall(list, reinterpret_cast<method>(+add_one), &walk);
    // Walking down keeps the indexes still to be visited valid after a removal.
    for (int i = entries.size(); --i >= 0;)
        if (entries[i]->stale) entries.remove(i);
    // The sweep may have freed the view in current, so it is only compared here, not used. If it
    // has no tab any more, the first tab is selected.
    const int keep = indexOfPatcherView(current);
    setCurrentTabIndex(keep >= 0 ? keep : 0);
}

void PatcherTabbedComponent::changeCallback(int newCurrentTabIndex, const juce::String &newTabName)
{
    juce::Component *content = getTabContentComponent(getCurrentTabIndex());
    // Selecting a tab with the same content skips the swap but still lays out and reports the
    // change below.
    if (content != shownContent.getComponent()) {
        if (shownContent) {
            shownContent->setVisible(false);
            removeChildComponent(shownContent.getComponent());
        }
        shownContent = content;
        if (content) {
            // Given a parent before it shows, so it hears visibilityChanged inside one.
            addChildComponent(content);
            // While detached, the canvas had no parent to take its look from, so it is told to
            // refresh now that it has one.
            content->sendLookAndFeelChange();
            content->setVisible(true);
            content->toFront(true);
        }
        repaint();
    }
    resized();
    // This comes after the content is visible and in front, since it may move the focus to a
    // component inside that content.
    currentTabChanged(newCurrentTabIndex, newTabName);
}

void PatcherTabbedComponent::currentTabChanged(int, const juce::String &)
{
    PatcherTabEntry *entry = entryForTab(getCurrentTabIndex());
    // A tab without a live canvas of its own stands for the root view.
    t_object *view = entry && entry->liveView() ? entry->liveView() : ownerView;
    if (view) {
        PatcherTabbedComponent_local::tell(view, "activate",
                               reinterpret_cast<void *>(static_cast<t_ptr_int>(1)));
        if (t_object *app = PatcherTabbedComponent_local::application())
            object_attr_setobj(app, gensym("activewindow"), holderWindow);
        PatcherTabbedComponent_local::tell(view, "refreshtoolbars");
        if (ownerView) object_notify(ownerView, gensym("activetabviewchanged"), view);
    }
    // The remembered component may have been deleted, which empties the safe pointer, or be
    // hidden; in both cases the focus stays where it is.
    if (entry && entry->lastFocused && entry->lastFocused->isShowing())
        entry->lastFocused->grabKeyboardFocus();
}

void PatcherTabbedComponent::globalFocusChanged(juce::Component *focused)
{
    PatcherTabEntry *entry = entryForTab(getCurrentTabIndex());
    // Only focus inside the selected canvas is remembered. Focus that moves elsewhere, or to
    // nothing, leaves the old value to return to, and isParentOf does not count the canvas itself.
    if (entry && focused && entry->canvas && entry->canvas->isParentOf(focused))
        entry->lastFocused = focused;
}

void PatcherTabbedComponent::paint(juce::Graphics &g)
{
    // The look is needed only as a test: under another look and feel nothing is painted. The clip
    // keeps the painting to the bar's area.
    auto *look = dynamic_cast<ZolLookAndFeel *>(&getLookAndFeel());
    if (!look) return;
    const int w = getTabbedButtonBar().getWidth(), h = getTabbedButtonBar().getHeight();
    g.reduceClipRegion(0, 0, w, h);
    paint_tabstrip_background(g, w, h);
}

juce::TabBarButton *PatcherTabbedComponent::createTabButton(const juce::String &tabName, int)
{
    return new PatcherTabBarButton(tabName, getTabbedButtonBar(), *this);
}
