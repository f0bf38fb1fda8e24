// SPDX-License-Identifier: GPL-3.0-or-later
/* What the results tests share: a controller that answers the results protocol from settings a
   test makes and records every message it hears as "suffix args"; a real patcher view on the
   desktop in which results and photogrid boxes are made and shown. */
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "browser/results/results.h"
#include "kernel/sched/queue_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/patcher_fixture.h"
#include "support/gui/shown_patcherview.h"
#include "support/gui/wait_for.h"
#include "support/patcher_new.h"
#include "support/test_class.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_patcher.h"
#include "zol_sched.h"
#include "zol_sysmem.h"

namespace results_fixture {

struct Controller {
    t_object ob;
    int32_t count;
    std::vector<std::string> *heard;
    std::map<int, int32_t> *submenus;  // row -> entries of its submenu
    double frameAlpha;                 // of every row's frame
    char allocate;                     // texts are allocated and marked to be freed
    int32_t menuEntries;               // of every row's context menu
    // Indexed by row without an offset, so ctl_getdrag offers objects for rows 0 to 7 and leaves
    // the caller's pointer alone for other rows.
    t_object *drags[8];                // the drag object of each row, or null
    t_rect popupRect;                  // the rectangle of the last submenu popup
    std::vector<t_dictionary *> *results;  // "getnthresult" answers
    char previews;                     // each row component gets a preview component
    char nullText;                     // rows answer no text at all
    // May point to a vector local to a test. Such a test sets it back to null before the vector
    // goes out of scope.
    std::vector<void *> *allocated;    // every text allocated for the list, when kept
};

// Whether the block p was freed: the sanitizer poisons a freed block while it waits in its
// quarantine, long after a test's few frees. Only a sanitizer build can tell.
#if defined(__SANITIZE_ADDRESS__)
inline bool block_freed(void *p)
{
    // Looks at the first byte of the block, without reading the memory itself, so asking about a
    // freed block raises no report.
    return __asan_address_is_poisoned(p) != 0;
}
#define RESULTS_CAN_TELL_FREES 1
#else
// False here means "cannot tell", not "still allocated". A test must look at
// RESULTS_CAN_TELL_FREES before it draws anything from this answer.
inline bool block_freed(void *)
{
    return false;
}
#define RESULTS_CAN_TELL_FREES 0
#endif

// The common end of the handlers that record. With no list set the message is answered but not
// recorded, so a controller can run silently.
inline void note(Controller *x, const std::string &text)
{
    if (x->heard) x->heard->push_back(text);
}

inline void *ctl_count(Controller *x, int32_t *count) noexcept
{
    note(x, "count");
    *count = x->count;
    return nullptr;
}

// Answers "row N" in one of three ways: no text at all, a block the caller must free, or a static
// buffer it must not free. nullText is tested first and so wins over allocate. The two optional
// outputs, info and mustFree, are checked before they are written, while text must be a real
// pointer.
inline void *ctl_getitem(Controller *x, t_ptr_int row, t_ptr_int, char **text, char **,
                         char **info, char *mustFree) noexcept
{
    // Static so that the pointer handed out stays valid after the return. The next call writes
    // over it, so a kept text holds its row's words only until another row is asked for.
    static char kept[64];
    std::snprintf(kept, sizeof kept, "row %d", int(row));
    if (x->nullText) {
        *text = nullptr;
    } else if (x->allocate) {
        *text = reinterpret_cast<char *>(sysmem_newptr(64));
        std::snprintf(*text, 64, "row %d", int(row));
        if (x->allocated) x->allocated->push_back(*text);
        // Set only on the allocated path. On the others the caller's own starting value stands,
        // and that value has to mean "do not free".
        if (mustFree) *mustFree = 1;
    } else {
        *text = kept;
    }
    if (info) *info = nullptr;
    return nullptr;
}

// The selection shows in the background alone: blue when selected, white when not, with black text
// either way. The frame is red with the alpha the test chose, so a painting test can tell
// background, frame and text apart by colour.
inline void *ctl_itemcolors(Controller *x, t_ptr_int, t_ptr_int selected, t_jrgba *background,
                            t_jrgba *frame, t_jrgba *text) noexcept
{
    *background = selected ? t_jrgba{0, 0, 1, 1} : t_jrgba{1, 1, 1, 1};
    *frame = {1, 0, 0, x->frameAlpha};
    *text = {0, 0, 0, 1};
    return nullptr;
}

// Writes the count only for a row the map names. For other rows the caller's starting value stays,
// so a row without an entry has whatever the caller took as its default.
inline void *ctl_submenucount(Controller *x, t_ptr_int row, int32_t *count) noexcept
{
    auto found = x->submenus ? x->submenus->find(int(row)) : std::map<int, int32_t>::iterator();
    if (x->submenus && found != x->submenus->end()) *count = found->second;
    return nullptr;
}

inline void *ctl_submenupopup(Controller *x, t_ptr_int row, t_rect *rect) noexcept
{
    note(x, "itemsubmenupopup " + std::to_string(row));
    // A copy of the rectangle is kept, since the caller's may be gone by the time the test
    // compares it.
    if (rect) x->popupRect = *rect;
    return nullptr;
}

// One body for three messages that carry nothing but a row. Which picks the name to record:
// ctl_row<1> called for row 2 records "itemdblclick 2". The order of names must match the numbers
// used in add_protocol.
template <int Which>
inline void *ctl_row(Controller *x, t_ptr_int row) noexcept
{
    static const char *const names[] = {"itemselected", "itemdblclick", "displayinfo"};
    note(x, std::string(names[Which]) + " " + std::to_string(row));
    return nullptr;
}

inline void *ctl_getdrag(Controller *x, t_ptr_int row, t_object **out) noexcept
{
    note(x, "getdrag " + std::to_string(row));
    if (out && row >= 0 && row < 8) *out = x->drags[row];
    return nullptr;
}

// With no entries it returns before it touches count or items, so the caller's starting values say
// that there is no menu. Otherwise it allocates an array of symbols and hands it over without
// keeping a pointer: menuEntries 2 gives "entry 0" and "entry 1".
inline void *ctl_getcontextmenu(Controller *x, t_ptr_int row, int32_t *count,
                                t_symbol ***items) noexcept
{
    note(x, "getcontextmenu " + std::to_string(row));
    if (x->menuEntries <= 0) return nullptr;
    *count = x->menuEntries;
    *items = reinterpret_cast<t_symbol **>(
        sysmem_newptr(sizeof(t_symbol *) * size_t(x->menuEntries)));
    for (int32_t i = 0; i < x->menuEntries; ++i)
        (*items)[i] = gensym(("entry " + std::to_string(i)).c_str());
    return nullptr;
}

inline void *ctl_contextmenu(Controller *x, t_ptr_int row, t_ptr_int choice) noexcept
{
    note(x, "contextmenu " + std::to_string(row) + " " + std::to_string(choice));
    return nullptr;
}

inline void *ctl_previewcomponent(Controller *x, t_ptr_int row,
                                  juce::Component **out) noexcept
{
    note(x, "previewcomponent " + std::to_string(row));
    if (x->previews && out) *out = new juce::Component();  // the row owns it
    return nullptr;
}

inline void *ctl_rowfilename(Controller *x, t_ptr_int row, const char **out) noexcept
{
    // Static so that the returned characters outlive the call. The next call replaces them, and a
    // caller that needs the name longer has to copy it.
    static std::string name;
    note(x, "rowfilename " + std::to_string(row));
    name = "file" + std::to_string(row) + ".wav";
    if (out) *out = name.c_str();
    return nullptr;
}

// The result is the return value itself, not an output argument. An index outside the vector, or
// no vector, gives null. The dictionary is lent: the fixture frees it in TearDown.
inline void *ctl_getnthresult(Controller *x, t_ptr_int index) noexcept
{
    note(x, "getnthresult " + std::to_string(index));
    if (!x->results || index < 0 || size_t(index) >= x->results->size()) return nullptr;
    return (*x->results)[size_t(index)];
}

inline void *ctl_enableclickscreen(Controller *x, t_ptr_int on) noexcept
{
    note(x, "enableclickscreen " + std::to_string(on));
    return nullptr;
}

// The protocol under a prefix: "results" and "filtertab" make two classes.
inline void add_protocol(t_class *c, const std::string &prefix)
{
    auto name = [&prefix](const char *suffix) { return prefix + "_" + suffix; };
    class_addcodemethod(c, as_method(ctl_count), name("count").c_str());
    class_addcodemethod(c, as_method(ctl_getitem), name("getitem").c_str());
    class_addcodemethod(c, as_method(ctl_itemcolors), name("itemcolors").c_str());
    class_addcodemethod(c, as_method(ctl_submenucount), name("itemsubmenucount").c_str());
    class_addcodemethod(c, as_method(ctl_submenupopup), name("itemsubmenupopup").c_str());
    class_addcodemethod(c, as_method(ctl_row<0>), name("itemselected").c_str());
    class_addcodemethod(c, as_method(ctl_row<1>), name("itemdblclick").c_str());
    class_addcodemethod(c, as_method(ctl_row<2>), name("displayinfo").c_str());
    class_addcodemethod(c, as_method(ctl_getdrag), name("getdrag").c_str());
    class_addcodemethod(c, as_method(ctl_getcontextmenu), name("getcontextmenu").c_str());
    class_addcodemethod(c, as_method(ctl_contextmenu), name("contextmenu").c_str());
    class_addcodemethod(c, as_method(ctl_previewcomponent), name("previewcomponent").c_str());
    class_addcodemethod(c, as_method(ctl_rowfilename), name("rowfilename").c_str());
    // These last two names take no prefix, so they are the same in a class built for any prefix.
    class_addcodemethod(c, as_method(ctl_getnthresult), "getnthresult");
    class_addcodemethod(c, as_method(ctl_enableclickscreen), "enableclickscreen");
}

inline t_class *controller_class()
{
    // The static local makes the class once, on the first call, and later tests in the same
    // process get the same pointer.
    static t_class *c = test_class_new("zt_results_controller", sizeof(Controller),
                                       [](t_class *k) { add_protocol(k, "results"); });
    return c;
}

// The box's "selected" attribute, one index per atom.
inline std::vector<t_atom_long> selected_of(t_object *b)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    std::vector<t_atom_long> out;
    if (object_attr_getvalueof(b, gensym("selected"), &ac, &av) != ZOL_ERR_NONE) return out;
    for (int32_t i = 0; i < ac; ++i) out.push_back(atom_getlong(&av[i]));
    sysmem_freeptr(av);
    return out;
}

// A listener that counts the notifications it hears by name.
struct Listener {
    t_object ob;
    std::vector<std::string> *heard;
};

inline void *listener_notify(Listener *x, t_symbol *, t_symbol *msg, void *, void *) noexcept
{
    if (x->heard && msg) x->heard->push_back(msg->s_name);
    return nullptr;
}

inline t_class *listener_class()
{
    static t_class *c = test_class_new("zt_results_listener", sizeof(Listener), [](t_class *k) {
        class_addcodemethod(k, as_method(listener_notify), "notify");
    });
    return c;
}

// Owns what a test makes through it: boxes, controllers and result dictionaries are collected in
// vectors and freed in TearDown, so tests do not free them themselves. The controllers share one
// heard list and one submenus map, so messages to two controllers land in the same record.
class ResultsTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // The box classes must exist before a test asks the patcher for a box of them.
        results_initclass();
        objectsearch_initclass();
        home = patcher();
        ASSERT_NE(nullptr, home);
        shown = std::make_unique<ShownPatcherView>(home);
        view = shown->view;
        ASSERT_NE(nullptr, view);
        canvas = shown->canvas;
        top = shown->top;
        controller = makeController(controller_class(), "zt_results_ctl");
    }
    void TearDown() override
    {
        // Boxes go first, the newest before the older, while the view and the controllers they may
        // still send messages to exist. The view follows, then the controllers, and last the
        // dictionaries the controllers lend out.
        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) object_free(*it);
        boxes.clear();
        shown.reset();
        view = nullptr;
        for (auto &[name, made] : controllers) {
            // The name is cleared only while it still points at this controller, so a later
            // binding made by a test is not undone. Clearing comes before the free, so the symbol
            // never leads to a freed object.
            if (name->s_thing == &made->ob) name->s_thing = nullptr;
            object_free(made);
        }
        controllers.clear();
        for (t_dictionary *d : results) object_free(d);
        results.clear();
        PatcherTest::TearDown();
    }
    // A controller of class c bound to name.
    Controller *makeController(t_class *c, const char *name)
    {
        auto *made = static_cast<Controller *>(object_alloc(c));
        made->heard = &heard;
        made->submenus = &submenus;
        made->frameAlpha = 0;
        made->results = &results;
        // A box finds its controller through this binding, by the name in its @controllername. The
        // controller must therefore be made before the box that is to use it.
        gensym(name)->s_thing = &made->ob;
        controllers.emplace_back(gensym(name), made);
        return made;
    }
    // A box of that class and attribute text, shown in the view at (10, 10), 300 by 200.
    t_object *box(const char *zolclass, const std::string &attributes)
    {
        // The test's attributes come last in the text, after the class and the rectangle common to
        // these boxes.
        const std::string text = std::string("@zolclass ") + zolclass +
                                 " @patching_rect 10. 10. 300. 200. " + attributes;
        t_object *b = newobject_strformat(home, "%s", text.c_str());
        if (!b) return nullptr;
        boxes.push_back(b);
        // A component is added only when the canvas has none for the box, so the box ends up with
        // one component, not two. Without it results_box_component would have nothing to return
        // for a shown box.
        if (!canvas->findBoxComponent(b)) canvas->addBoxComponent(b);
        return b;
    }
    // Runs the main-thread queue until done holds; false when it never does.
    static bool settles(const std::function<bool()> &done)
    {
        // Each round empties the queue before it asks done, so work that was queued before the
        // call has had its turn by the first check.
        return gui_wait::waitFor([&done] {
            sched_dequeue();
            return done();
        });
    }
    size_t heardCount(const std::string &text) const
    {
        return size_t(std::count(heard.begin(), heard.end(), text));
    }

    // Declared first, so that it is destroyed after the other members here; JUCE components need
    // the toolkit alive while they are being torn down.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *home = nullptr;
    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    juce::Component *top = nullptr;
    std::unique_ptr<ShownPatcherView> shown;
    std::vector<t_object *> boxes;
    std::vector<std::pair<t_symbol *, Controller *>> controllers;
    std::vector<std::string> heard;
    std::map<int, int32_t> submenus;
    std::vector<t_dictionary *> results;
    Controller *controller = nullptr;
};

}  // namespace results_fixture
