// SPDX-License-Identifier: GPL-3.0-or-later
/* What the box tests share: user-interface box classes of "box" made from a dictionary, each
   with its own pair of creation flag words (one for jbox_initclass, one for jbox_new), a box
   that holds itself as a module's box does, and helpers that make such boxes in a patcher. */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/boxes/fixed_textfield.h"
#include "patcher/document/patcher_fixture.h"
#include "support/class_standin.h"
#include "support/recording_view.h"
#include "support/test_class.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_jbox.h"

namespace box_fixture {

using namespace patcher_fixture;

/* A box of the tests: the record, then a field of its own as a module's box has. */
struct TestBox {
    t_jbox box;
    t_atom_long own;
};

struct Spec {
    t_class *c;
    int32_t newflags;
};

/* Every test of this program sees the same classes, whatever ran first. */
inline void box_classes()
{
    fixed_textfield::install();
}

inline std::map<std::string, Spec> &specs()
{
    static std::map<std::string, Spec> made;
    return made;
}

inline void *testbox_new(t_dictionary *d) noexcept
{
    t_symbol *name = nullptr;
    dictionary_getsym(d, gensym("zolclass"), &name);
    auto found = name ? specs().find(name->s_name) : specs().end();
    if (found == specs().end()) return nullptr;
    auto *x = static_cast<TestBox *>(object_alloc(found->second.c));
    if (!x) return nullptr;
    t_atom a;
    atom_setobj(&a, d);
    if (jbox_new(&x->box, found->second.newflags, 1, &a) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    x->own = 77;
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

inline void testbox_free(TestBox *x) noexcept
{
    jbox_free(&x->box);
}

/* A box class of "box" named name; extra adds methods or attributes before registration. */
inline t_class *box_class(const std::string &name, int32_t classflags, int32_t newflags,
                          void (*extra)(t_class *) = nullptr)
{
    auto found = specs().find(name);
    if (found != specs().end()) return found->second.c;
    t_class *c = class_new(name.c_str(), as_method(testbox_new), as_method(testbox_free),
                           sizeof(TestBox), nullptr, ZOL_ARG_OBJ, 0);
    c->c_flags |= ZOL_CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, classflags);
    if (extra) extra(c);
    class_register_over("box", c);
    specs()[name] = {c, newflags};
    return c;
}

inline t_dictionary *box_dictionary(const char *zolclass)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("zolclass"), gensym(zolclass));
    return d;
}

inline void put_numbers(t_dictionary *d, const char *key, std::vector<double> values)
{
    std::vector<t_atom> atoms = float_atoms(values);
    dictionary_appendatoms(d, gensym(key), static_cast<t_atom_long>(atoms.size()), atoms.data());
}

/* Makes a box of class zolclass in patcher from d (which it frees). */
inline TestBox *make_ui(t_object *patcher, t_dictionary *d)
{
    t_object *made = newobject_fromdictionary(patcher, d);
    object_free(d);
    return reinterpret_cast<TestBox *>(made);
}

inline std::vector<double> rect_of(void *box, const char *name)
{
    double r[4] = {-1, -1, -1, -1};
    object_attr_getdouble_array(box, gensym(name), 4, r);
    return {r[0], r[1], r[2], r[3]};
}

inline t_zol_err set_numbers(void *box, const char *name, std::vector<double> values)
{
    std::vector<t_atom> atoms = float_atoms(values);
    return object_attr_setvalueof(box, gensym(name), static_cast<int32_t>(atoms.size()),
                                  atoms.data());
}

/* The entry box writes of itself when its patcher is saved. */
inline Dict saved_entry(t_object *box)
{
    Dict d(dictionary_new());
    object_method(box, gensym("appendtodictionary"), d.get());
    return d;
}

/* A stand-in view: only the attributes boxes read of a view. */
struct FakeView {
    t_object ob;
    t_atom_long locked;
    t_atom_long unlockedinteraction;
    t_atom_long presentation;
    t_atom_long autolockunselected;
    double zoomfactor;
};

inline t_class *view_class()
{
    static t_class *c = test_class_new("zbview", sizeof(FakeView), [](t_class *made) {
        t_symbol *lng = gensym("long");
        class_addattr(made, attr_offset_new("locked", lng, 0, nullptr, nullptr,
                                            offsetof(FakeView, locked)));
        class_addattr(made, attr_offset_new("unlockedinteraction", lng, 0, nullptr, nullptr,
                                            offsetof(FakeView, unlockedinteraction)));
        class_addattr(made, attr_offset_new("presentation", lng, 0, nullptr, nullptr,
                                            offsetof(FakeView, presentation)));
        class_addattr(made, attr_offset_new("autolockunselected", lng, 0, nullptr, nullptr,
                                            offsetof(FakeView, autolockunselected)));
        class_addattr(made, attr_offset_new("zoomfactor", gensym("float64"), 0, nullptr, nullptr,
                                            offsetof(FakeView, zoomfactor)));
    });
    return c;
}

/* A patcher whose one view is visible, so boxes lay out at once. */
class VisibleView {
public:
    explicit VisibleView(t_object *patcher) : view(patcher), patcher(patcher)
    {
        jpatcher_setvisviews(patcher, 1);
    }
    ~VisibleView() { jpatcher_setvisviews(patcher, 0); }
    RecordingView view;

private:
    t_object *patcher;
};

}  // namespace box_fixture
