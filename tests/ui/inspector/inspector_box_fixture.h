// SPDX-License-Identifier: GPL-3.0-or-later
/* What the inspector box tests share: inspected classes whose attributes carry categories
   (one an SVG file name), rgba styles and instance attributes, usable alone or held by an
   object box; a patcher with a few boxes; inspector boxes made from creation dictionaries and
   freed before the objects they inspect; the recent store emptied around each test; queue
   passes run on the test's thread. */
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "ui/inspector/inspector.h"
#include "ui/inspector/inspectorstate.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_classflags.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

namespace inspector_box_fixture {

struct BoxThing {
    t_object ob;
    struct hashtab *obex;
    double alpha;
    t_atom_long beta;
    double tint[4];
    double shade[4];
    double bgcolor[4];
    t_symbol *word;
    double left, right;
};

inline void *boxthing_new(t_symbol *, int32_t, t_atom *) noexcept;

inline void add_attr(t_class *c, const char *name, const char *type, size_t offset,
                     int32_t size = 1)
{
    if (size == 1)
        class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, nullptr,
                                         static_cast<int32_t>(offset)));
    else
        class_addattr(c, attr_offset_array_new(name, gensym(type), size, 0, nullptr, nullptr, 0,
                                               static_cast<int32_t>(offset)));
}

inline void category(t_class *c, const char *name, const char *value)
{
    class_attr_addattr_parse(c, name, "category", gensym("symbol"), 0, value);
}

inline void rgba(t_class *c, const char *name)
{
    class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "rgba");
}

/* "ztboxthing": categories "Shapes.svg" and "Look"; "ztboxpair": two plain attributes;
   "ztboxother": "alpha" and "word" of the first, and one of its own. */
inline t_class *boxthing_class(int which)
{
    static t_class *made[3] = {nullptr, nullptr, nullptr};
    if (made[which]) return made[which];
    const char *names[] = {"ztboxthing", "ztboxpair", "ztboxother"};
    t_class *c = class_new(names[which], as_method(boxthing_new), nullptr, sizeof(BoxThing),
                           nullptr, ZOL_ARG_GIMME, 0);
    class_obexoffset_set(c, static_cast<int32_t>(offsetof(BoxThing, obex)));
    if (which == 0) {
        add_attr(c, "alpha", "float64", offsetof(BoxThing, alpha));
        add_attr(c, "beta", "long", offsetof(BoxThing, beta));
        add_attr(c, "tint", "float64", offsetof(BoxThing, tint), 4);
        add_attr(c, "shade", "float64", offsetof(BoxThing, shade), 4);
        add_attr(c, "bgcolor", "float64", offsetof(BoxThing, bgcolor), 4);
        add_attr(c, "word", "symbol", offsetof(BoxThing, word));
        category(c, "alpha", "Shapes.svg");
        category(c, "beta", "Shapes.svg");
        category(c, "shade", "Shapes.svg");
        category(c, "tint", "Look");
        rgba(c, "tint");
        rgba(c, "shade");
        rgba(c, "bgcolor");
        class_attr_addattr_parse(c, "word", "label", gensym("symbol"), 0, "Spoken");
    } else if (which == 1) {
        add_attr(c, "left", "float64", offsetof(BoxThing, left));
        add_attr(c, "right", "float64", offsetof(BoxThing, right));
    } else {
        add_attr(c, "alpha", "float64", offsetof(BoxThing, alpha));
        add_attr(c, "word", "symbol", offsetof(BoxThing, word));
        add_attr(c, "left", "float64", offsetof(BoxThing, left));
    }
    class_register(gensym("box"), c);
    made[which] = c;
    return c;
}

inline void *boxthing_new(t_symbol *name, int32_t, t_atom *) noexcept
{
    for (int which = 0; which < 3; ++which) {
        t_class *c = boxthing_class(which);
        if (std::string(name ? name->s_name : "") == class_nameget(c)->s_name)
            return object_alloc(c);
    }
    return nullptr;
}

/* "ztuibox": a box of its own, not holding another object, with two attributes. */
struct UiThing {
    t_jbox box;
    double left, right;
};

inline void *uithing_new(t_symbol *, int32_t ac, t_atom *av) noexcept;

inline void uithing_free(UiThing *x) noexcept
{
    jbox_free(&x->box);
}

inline t_class *uithing_class()
{
    static t_class *made = [] {
        t_class *c = class_new("ztuibox", as_method(uithing_new), as_method(uithing_free),
                               sizeof(UiThing), nullptr, ZOL_ARG_GIMME, 0);
        class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
        jbox_initclass(c, ZOL_JBOX_COLOR);
        add_attr(c, "left", "float64", offsetof(UiThing, left));
        add_attr(c, "right", "float64", offsetof(UiThing, right));
        class_register(gensym("box"), c);
        return c;
    }();
    return made;
}

/* A box of a test's class whose record starts with its box, made from the creation dictionary
   of ac and av; null when there is none. */
inline t_jbox *dictionary_box_new(t_class *c, int32_t ac, t_atom *av)
{
    t_dictionary *d = object_dictionaryarg(ac, av);
    auto *x = static_cast<t_jbox *>(object_alloc(c));
    if (!x || !d || jbox_new(x, 0, ac, av) != ZOL_ERR_NONE) {
        if (x) object_free(x);
        return nullptr;
    }
    x->b_firstin = &x->b_ob;
    attr_dictionary_process(x, d);
    jbox_ready(x);
    return x;
}

inline void *uithing_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    return dictionary_box_new(uithing_class(), ac, av);
}

// Runs queue passes on this thread until one leaves nothing behind.
inline void run_queue()
{
    int32_t saved = 0;
    sched_setqueuethrottle(1 << 20, &saved);
    for (int pass = 0; pass < 50; ++pass) sched_dequeue();
    sched_setqueuethrottle(saved, nullptr);
}

inline std::set<std::string> row_names(t_inspector *x, bool shown_only)
{
    std::set<std::string> names;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(x->rowstate.rows, &count, &keys);
    for (t_atom_long i = 0; i < count; ++i) {
        t_attreditor *row = inspector_findrow(x, keys[i]);
        if (row && (!shown_only || row->shown)) names.insert(keys[i]->s_name);
    }
    sysmem_freeptr(keys);
    return names;
}

// Rows the table view holds, section by section: "section:row".
inline std::vector<std::string> table_rows(t_inspector *x)
{
    std::vector<std::string> out;
    t_object *dv = x->rowstate.dataview;
    for (int32_t s = 0; s < jdataview_numsections(dv); ++s) {
        t_jdataview_section *section = jdataview_getnthsection(dv, s);
        for (int32_t r = 0; r < jdataview_section_getnumrows(dv, section); ++r) {
            auto *row = static_cast<t_attreditor *>(jdataview_section_getrowid(dv, section, r));
            out.push_back(std::string(jdataview_section_getname(dv, section)->s_name) + ":" +
                          row->name->s_name);
        }
    }
    return out;
}

inline void empty_recent_store()
{
    t_inspector_shared *state = inspector_shared();
    if (state->recent_boxattrs) fifo_clear(state->recent_boxattrs);
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(state->recent_byclass, &count, &keys);
    for (t_atom_long i = 0; i < count; ++i) {
        t_object *found = nullptr;
        hashtab_lookup(state->recent_byclass, keys[i], &found);
        hashtab_chuckkey(state->recent_byclass, keys[i]);
        if (found) object_free(found);
    }
    sysmem_freeptr(keys);
}

class InspectorBoxTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        inspector_initclass();
        for (int which = 0; which < 3; ++which) boxthing_class(which);
        uithing_class();
        empty_recent_store();
        p = patcher();
    }
    void TearDown() override
    {
        // The patcher takes its inspectors along before the objects they inspect go.
        PatcherTest::TearDown();
        run_queue();
        for (t_object *o : loose) object_free(o);
        loose.clear();
        empty_recent_store();
    }
    // An object of the class, not in a patcher, freed after the inspectors.
    t_object *thing(int which = 0)
    {
        auto *o = static_cast<t_object *>(object_alloc(boxthing_class(which)));
        loose.push_back(o);
        return o;
    }
    t_dictionary *creation(const std::vector<t_object *> &objects)
    {
        t_dictionary *d = dictionary_new();
        std::vector<t_atom> atoms(objects.size());
        for (size_t i = 0; i < objects.size(); ++i)
            atom_setlong(&atoms[i],
                         static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(objects[i])));
        dictionary_appendatoms(d, gensym("inspectees"), static_cast<int32_t>(atoms.size()),
                               atoms.data());
        return d;
    }
    // The box the dictionary makes in the patcher (freed with it), when it is an inspector.
    t_inspector *made(t_dictionary *d)
    {
        dictionary_appendsym(d, gensym("zolclass"), gensym("inspector"));
        const double rect[4] = {300, 20, 340, 300};
        t_atom r[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(&r[i], rect[i]);
        dictionary_appendatoms(d, gensym("patching_rect"), 4, r);
        t_object *box = newobject_fromdictionary(p, d);
        object_free(d);
        return inspector_check(box);
    }
    t_inspector *inspect(const std::vector<t_object *> &objects, t_atom_long boxtarget = 0)
    {
        t_dictionary *d = creation(objects);
        if (boxtarget) dictionary_appendlong(d, gensym("boxtarget"), boxtarget);
        return made(d);
    }
    t_object *p = nullptr;
    std::vector<t_object *> loose;
};

}  // namespace inspector_box_fixture
