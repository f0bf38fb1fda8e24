// SPDX-License-Identifier: GPL-3.0-or-later
/* The "results" box: a list whose every row is its controller's. The box finds the controller
   once, from the object bound to its "controllername" when it is made; without one every
   message goes nowhere and the list is empty. Its "selected" attribute is the list's selection,
   read and set through the list of the view opened last. Main thread. */
#include "browser/results/results_box.h"

#include <cstddef>
#include <memory>

#include "browser/results/ResultsComponent.h"
#include "browser/results/results.h"
#include "browser/results/results_protocol.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"

namespace {
namespace results_box_local {

// Connects box messages and attributes to a JUCE list that lives in a view. Creation reads the
// attributes, looks up the controller by name and only then declares the box ready; each view
// opened later gets a list built with that controller. Messages such as "refresh" and "popup"
// reach the list through component_of, which may find none, so each use tests for null. The
// exported functions start from a plain object and check its class first, which works once
// results_initclass has stored the class.
constexpr int32_t results_class_flags = ZOL_JBOX_FONTATTR;
constexpr int32_t results_box_flags = 0x43;

t_class *results_class = nullptr;

// Null in three cases: no box, no holder yet, or a list already deleted with its view, which the
// safe pointer notices by itself.
ResultsComponent *component_of(t_results_box *x)
{
    return x && x->component ? x->component->getComponent() : nullptr;
}

void *results_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = ac >= 1 ? object_dictionaryarg(ac, av) : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_results_box *>(object_alloc(results_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, results_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    x->controller = nullptr;
    // Defaults go in before attr_dictionary_process, so values in the dictionary replace them and
    // those it lacks stay valid symbols.
    x->prefix = gensym("results");
    x->kind = gensym("");
    x->controllername = gensym("");
    try {
        x->component = new juce::Component::SafePointer<ResultsComponent>();
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    attr_dictionary_process(x, d);
    // Has to follow the attributes, which supply controllername. The binding is read at this
    // moment: an object bound to the name later is not picked up.
    x->controller = results_controllerof(x->controllername);
    jbox_ready(&x->box);
    return x;
}

void results_free(t_results_box *x) noexcept
{
    jbox_free(&x->box);
    delete x->component;  // the view deletes the list itself
    x->component = nullptr;
}

void *results_notify(t_results_box *x, t_symbol *s, t_symbol *msg, void *sender,
                     void *data) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int(jbox_notify(&x->box, s, msg, sender, data)));
}

void *results_newpatcherview(t_results_box *x, t_object *view) noexcept
{
    if (!view || !x->component) return nullptr;
    // The function is noexcept, so an exception leaving it would end the process; a list that
    // cannot be built just leaves the view without one.
    try {
        auto made = std::make_unique<ResultsComponent>(x->controller, &x->box.b_ob);
        ResultsComponent *list = made.get();
        // Only an accepted list is remembered. With two views open the second one's list is kept,
        // and once that is deleted the pointer reads null, even while the first view still shows
        // its own.
        if (results_handtoview(view, &x->box.b_ob, std::move(made))) *x->component = list;
    } catch (...) {
    }
    return nullptr;
}

void *results_nothing(t_results_box *, t_object *) noexcept
{
    return nullptr;
}

void *results_refresh(t_results_box *x) noexcept
{
    if (ResultsComponent *c = component_of(x)) {
        juce::ListBox &list = c->getList();
        // Selection is held as row numbers, which may mean other rows once the content changes, so
        // it is dropped before the row count is read again. The repaint covers rows whose content
        // changed while their number stayed the same.
        list.deselectAllRows();
        list.updateContent();
        list.scrollToEnsureRowIsOnscreen(0);
        list.repaint();
    }
    // Sent even when no list is open, so clients can count on an answer to each "refresh".
    object_notify(x, gensym("results_refreshed"), nullptr);
    return nullptr;
}

void *results_repaintrow(t_results_box *x, t_ptr_int row) noexcept
{
    if (ResultsComponent *c = component_of(x)) c->getList().repaintRow(int(row));
    return nullptr;
}

void *results_popup_method(t_results_box *x, t_symbol *selector, t_ptr_int row) noexcept
{
    results_box_popup(&x->box.b_ob, selector, int32_t(row));
    return nullptr;
}

t_zol_err selected_get(t_results_box *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // Without a list the selection reads as empty: a count of 0 and no atoms allocated.
    ResultsComponent *c = component_of(x);
    return results_selection_get(c ? c->getList().getSelectedRows() : juce::SparseSet<int>(), ac,
                                 av);
}

t_zol_err selected_set(t_results_box *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    ResultsComponent *c = component_of(x);
    // With no list open the values are dropped and no error is given; they are not kept for a
    // later view.
    if (!c) return ZOL_ERR_NONE;
    juce::ListBox &list = c->getList();
    // The toolkit keeps the last-selected row when it is still in the set, else the first.
    list.setSelectedRows(results_selection_of(ac, av, c->getModel().getNumRows()),
                         juce::sendNotification);
    list.repaint();
    return ZOL_ERR_NONE;
}

void add_messages(t_class *c)
{
    class_addcodemethod(c, as_method(results_notify), "notify");
    class_addcodemethod(c, as_method(results_newpatcherview), "newpatcherview");
    class_addcodemethod(c, as_method(results_nothing), "freepatcherview");
    class_addcodemethod(c, as_method(results_nothing), "patcherview_vis");
    class_addcodemethod(c, as_method(results_nothing), "patcherview_invis");
    class_addmethod(c, as_method(results_refresh), "refresh", ZOL_ARG_NOTHING, 0);
    class_addcodemethod(c, as_method(results_repaintrow), "repaintrow");
    class_addcodemethod(c, as_method(results_popup_method), "popup");
}

void add_attributes(t_class *c)
{
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0 0 100 100");
    t_symbol *symbol = gensym("symbol");
    class_addattr(c, attr_offset_new("prefix", symbol, 0, nullptr, nullptr,
                                     offsetof(t_results_box, prefix)));
    class_addattr(c, attr_offset_new("kind", symbol, 0, nullptr, nullptr,
                                     offsetof(t_results_box, kind)));
    // Stored by offset with no setter, so changing the name later does not change the controller
    // found at creation.
    class_addattr(c, attr_offset_new("controllername", symbol, 0, nullptr, nullptr,
                                     offsetof(t_results_box, controllername)));
    class_addattr(c, attribute_new("selected", gensym("long"), 0, as_method(selected_get),
                                   as_method(selected_set)));
    // The type must match the one-byte field it is written to.
    class_addattr(c, attr_offset_new("multiselect", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_results_box, multiselect)));
}

}  // namespace results_box_local
}  // namespace

t_results_box *results_box_check(t_object *x) noexcept
{
    using namespace results_box_local;
    // Compares the exact class, which makes the cast valid; while the class is unregistered the
    // answer is null.
    return x && results_class && object_class(x) == results_class
               ? reinterpret_cast<t_results_box *>(x)
               : nullptr;
}

ResultsComponent *results_box_component(t_object *box) noexcept
{
    return results_box_local::component_of(results_box_check(box));
}

void results_box_popup(t_object *box, t_symbol *selector, int32_t row) noexcept
{
    t_results_box *x = results_box_check(box);
    ResultsComponent *c = results_box_local::component_of(x);
    // Needs an open list as well as a controller, since the rectangle is measured from the list on
    // screen.
    if (!x || !x->controller || !selector || !c) return;
    juce::ListBox &list = c->getList();
    juce::Viewport *viewport = list.getViewport();
    if (!viewport) return;
    const int rowHeight = list.getRowHeight();
    // The row's place in the content, moved by the viewport's origin and back by the scroll
    // offset. With rows 20 high, row 5, the viewport at 0 and 40 scrolled away, the top is 5 * 20
    // + 0 - 40 = 60 within the list.
    const juce::Rectangle<int> local(viewport->getX(),
                                     row * rowHeight + viewport->getY() - viewport->getViewPositionY(),
                                     viewport->getViewWidth(), rowHeight);
    const juce::Rectangle<int> screen = list.localAreaToGlobal(local);
    t_rect rect{double(screen.getX()), double(screen.getY()), double(screen.getWidth()),
                double(screen.getHeight())};
    // rect is a local, so the controller may use the pointer only during this call.
    object_method(x->controller, selector, t_ptr_int(row), &rect);
}

void results_initclass(void) noexcept
{
    using namespace results_box_local;
    if (results_class) return;
    t_class *c = class_new("results", as_method(results_new), as_method(results_free),
                           sizeof(t_results_box), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, results_class_flags);
    add_messages(c);
    add_attributes(c);
    if (class_register(gensym("box"), c) != ZOL_ERR_NONE) return;
    // Stored only after registration succeeds, so a failure can be retried; "photogrid" is
    // registered after that, and not on the failing paths.
    results_class = c;
    photogrid_initclass();
}
