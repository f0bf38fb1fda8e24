// SPDX-License-Identifier: GPL-3.0-or-later
/* What the inspector window tests share: the real "tab" box class, loaded from its module; a
   stand-in patcher view that holds a selection, a patcher, a holder and a visible flag; an
   inspected object whose answers to the "inspector_*" messages a test chooses; and a fixture
   that starts the toolkit, registers the inspector classes and frees every window a test
   opened before the objects they show. Main thread. */
#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <string>
#include <vector>

#include "kernel/object/hooks/loader_hooks.h"
#include "kernel/object/objects/liveobject_check.h"
#include "support/class_standin.h"
#include "ui/inspector/inspector_box_fixture.h"
#include "ui/inspector/windows/inspectorcontroller.h"
#include "ui/inspector/windows/inspectorwindow.h"

namespace inspectorwindows_fixture {

/* The real tab bar class, its module loaded on first need as the runtime loads it. */
inline t_class *tabbox_class()
{
    static t_class *loaded = [] {
        t_object *probe = static_cast<t_object *>(
            object_new(gensym("box"), gensym("tab"), nullptr));
        if (probe) object_free(probe);
        t_object *filed = nullptr;
        hashtab_lookup(class_namespace_fromsym(gensym("box")), gensym("tab"), &filed);
        return reinterpret_cast<t_class *>(filed);
    }();
    return loaded;
}

/* Selects tab index of the bar as a user's "int" does. */
inline void tabbox_int(t_object *bar, t_atom_long index)
{
    t_atom a;
    atom_setlong(&a, index);
    typedmess(bar, gensym("int"), 1, &a);
}

/* While it lives, the "tab" class is missing from "box" and its module is not loaded again. */
class TabClassAway {
public:
    TabClassAway() : filed(tabbox_class()), loader(loader_hooks.loader_loadclass)
    {
        hashtab_chuckkey(class_namespace_fromsym(gensym("box")), gensym("tab"));
        loader_hooks.loader_loadclass = [](t_symbol *name) noexcept -> t_zol_err {
            if (name == gensym("tab")) return ZOL_ERR_GENERIC;
            return away_loader(name);
        };
        away_loader = loader;
    }
    ~TabClassAway()
    {
        loader_hooks.loader_loadclass = loader;
        if (filed) class_register_over("box", filed);
    }
    TabClassAway(const TabClassAway &) = delete;
    TabClassAway &operator=(const TabClassAway &) = delete;

private:
    static inline t_zol_err (*away_loader)(t_symbol *) = nullptr;
    t_class *filed;
    t_zol_err (*loader)(t_symbol *);
};

/* The stand-in patcher view. */
struct View {
    t_object ob;
    t_atom selection[16];
    t_atom_long count;
    t_object *patcher;
    t_object *holder;
    char visible;
    char locked;
    t_atom_long closes;  /* "closesidebar" received */
};

inline void *view_getholder(View *x) noexcept
{
    return x->holder;
}

inline void *view_closesidebar(View *x) noexcept
{
    ++x->closes;
    return nullptr;
}

inline t_class *view_class()
{
    static t_class *made = test_class_new("ztinspview", sizeof(View), [](t_class *c) {
        class_addattr(c, attr_offset_array_new("selectedboxes", gensym("atom"), 16, 0, nullptr,
                                               nullptr, static_cast<int32_t>(offsetof(View, count)),
                                               static_cast<int32_t>(offsetof(View, selection))));
        class_addattr(c, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                         static_cast<int32_t>(offsetof(View, patcher))));
        class_addattr(c, attr_offset_new("visible", gensym("char"), 0, nullptr, nullptr,
                                         static_cast<int32_t>(offsetof(View, visible))));
        class_addattr(c, attr_offset_new("locked", gensym("char"), 0, nullptr, nullptr,
                                         static_cast<int32_t>(offsetof(View, locked))));
        class_addcodemethod(c, as_method(view_getholder), "getholder");
        class_addmethod(c, as_method(view_closesidebar), "closesidebar", 0);
    });
    return made;
}

/* Sets the view's selection as the view does: its clients hear "selectedboxes". */
inline void select(View *v, const std::vector<t_object *> &boxes)
{
    std::vector<t_atom> atoms(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) atom_setobj(&atoms[i], boxes[i]);
    object_attr_setvalueof(v, gensym("selectedboxes"), static_cast<int32_t>(atoms.size()),
                           atoms.data());
}

/* The inspected object of the single inspector, with answers a test chooses. */
struct Subject {
    t_object ob;
    struct hashtab *obex;
    double alpha;
    double fontsize;
    double ownsize;
    t_symbol *ownfont;
};

struct Answers {
    bool rect = false;
    double r[4] = {0, 0, 0, 0};
    t_symbol *title = nullptr;
    bool fontattr = false;
    t_atom_long editors = 0;
};

inline Answers &answers()
{
    static Answers a;
    return a;
}

inline void *subject_rect(Subject *, double *x, double *y, double *w, double *h) noexcept
{
    if (!answers().rect) return nullptr;
    *x = answers().r[0];
    *y = answers().r[1];
    *w = answers().r[2];
    *h = answers().r[3];
    return nullptr;
}

inline void *subject_title(Subject *, t_symbol **out) noexcept
{
    if (out && answers().title) *out = answers().title;
    return nullptr;
}

inline void *subject_fontattr(Subject *, t_symbol **name, t_symbol **size, t_symbol **) noexcept
{
    if (!answers().fontattr) return nullptr;
    *name = gensym("ownfont");
    *size = gensym("ownsize");
    return nullptr;
}

inline void *subject_editor(Subject *, t_object *) noexcept
{
    ++answers().editors;
    return nullptr;
}

inline t_class *subject_class()
{
    static t_class *made = test_class_new("ztinspsubject", sizeof(Subject), [](t_class *c) {
        class_obexoffset_set(c, static_cast<int32_t>(offsetof(Subject, obex)));
        for (auto [name, offset] : {std::pair<const char *, size_t>{"alpha", offsetof(Subject, alpha)},
                                    {"fontsize", offsetof(Subject, fontsize)},
                                    {"ownsize", offsetof(Subject, ownsize)}})
            class_addattr(c, attr_offset_new(name, gensym("float64"), 0, nullptr, nullptr,
                                             static_cast<int32_t>(offset)));
        class_addattr(c, attr_offset_new("ownfont", gensym("symbol"), 0, nullptr, nullptr,
                                         static_cast<int32_t>(offsetof(Subject, ownfont))));
        class_addcodemethod(c, as_method(subject_rect), "inspector_rect");
        class_addcodemethod(c, as_method(subject_title), "inspector_title");
        class_addcodemethod(c, as_method(subject_fontattr), "inspector_fontattr");
        class_addcodemethod(c, as_method(subject_editor), "inspector_editor");
    });
    return made;
}

inline std::vector<double> rect_of(t_object *o, const char *attribute = "rect")
{
    double r[4] = {0, 0, 0, 0};
    if (o) object_attr_getdouble_array(o, gensym(attribute), 4, r);
    return {r[0], r[1], r[2], r[3]};
}

inline t_object *window_of(t_object *single)
{
    return static_cast<t_object *>(object_attr_getobj(single, gensym("inspector_patcher")));
}

class InspectorWindowsTest : public inspector_box_fixture::InspectorBoxTest {
protected:
    void SetUp() override
    {
        InspectorBoxTest::SetUp();
        inspector_initclasses();
        tabbox_class();
        answers() = Answers{};
        keep_prefs();
        forget_last_views();
    }
    void TearDown() override
    {
        for (t_object *o : singles)
            if (liveobject_check(o)) object_free(o);
        singles.clear();
        for (View *v : views) object_free(v);
        views.clear();
        // The window controller lives on: it starts the next test with nothing.
        t_inspectorcontroller *c = inspectorcontroller_window();
        if (c && c->window) object_free(c->window);
        if (c) {
            if (c->watchedview) object_detach_byptr(c, c->watchedview);
            c->watchedview = nullptr;
            c->holder = nullptr;
            c->shownpatcher = nullptr;
            if (c->inspectees) object_free(c->inspectees);
            c->inspectees = nullptr;
            c->currentview = 0;
        }
        for (t_object *o : subjects) object_free(o);
        subjects.clear();
        inspector_box_fixture::run_queue();
        InspectorBoxTest::TearDown();
        forget_last_views();
        restore_prefs();
    }
    // The preferences the windows write start each test at their first values and are put
    // back after, for the tests that read them.
    void keep_prefs()
    {
        int32_t ac = 0;
        t_atom *av = nullptr;
        inspector_pref_getrect(nullptr, nullptr, &ac, &av);
        for (int i = 0; i < 4 && i < ac; ++i) rect[i] = atom_getfloat(&av[i]);
        sysmem_freeptr(av);
        av = nullptr;
        inspector_pref_gettab(nullptr, nullptr, &ac, &av);
        tab = ac > 0 ? atom_getlong(av) : -1;
        sysmem_freeptr(av);
        pref_tab(-1);
    }
    void restore_prefs()
    {
        t_atom a[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(&a[i], rect[i]);
        inspector_pref_setrect(nullptr, nullptr, 4, a);
        pref_tab(tab);
    }
    static void forget_last_views()
    {
        if (t_hashtab *map = inspector_shared()->lastview_byclass) hashtab_clear(map);
    }
    double rect[4] = {0, 0, 0, 0};
    t_atom_long tab = -1;
    static void pref_tab(t_atom_long value)
    {
        t_atom a;
        atom_setlong(&a, value);
        inspector_pref_settab(nullptr, nullptr, 1, &a);
    }
    View *view(t_object *holder = nullptr)
    {
        auto *v = static_cast<View *>(object_alloc(view_class()));
        v->patcher = p;
        v->holder = holder;
        v->visible = 1;
        views.push_back(v);
        return v;
    }
    t_object *subject()
    {
        auto *s = static_cast<t_object *>(object_alloc(subject_class()));
        subjects.push_back(s);
        return s;
    }
    t_object *single(t_object *inspectee)
    {
        auto *s = static_cast<t_object *>(object_new(gensym("nobox"), gensym("singleinspector"),
                                                     inspectee));
        if (s) singles.push_back(s);
        return s;
    }
    // A box of the patcher whose object is a "ztboxthing" made apart from it.
    t_object *held_box() { return newobject_fromboxtext(p, "ztboxthing"); }
    juce::ScopedJuceInitialiser_GUI gui;
    std::vector<View *> views;
    std::vector<t_object *> subjects;
    std::vector<t_object *> singles;
};

inline t_object *tab_of(t_inspectorcontroller *c)
{
    return c ? c->tabbar : nullptr;
}

inline t_atom_long activetab_of(t_object *bar)
{
    return bar ? object_attr_getlong(bar, gensym("activetab")) : -2;
}

}  // namespace inspectorwindows_fixture
