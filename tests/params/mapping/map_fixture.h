// SPDX-License-Identifier: GPL-3.0-or-later
/* What the mapping tests share: a top patcher with its edit controller and a recording view,
   dials (boxes whose objects hold a registered parameter record of a long name, type and
   range, and show a value), the patcher's mapping store, and mappings made from a few
   fields. */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "params/mapping/parameter_map_internal.h"
#include "params/param_hub_internal.h"
#include "params/param_object_internal.h"
#include "patcher/document/controller_fixture.h"
#include "support/queue_fixture.h"
#include "support/recording_view.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_parameter.h"

namespace map_fixture {

struct Dial {
    t_object ob;
    double value;
    t_symbol *longname;  // shown as its "parameter_longname", as a parameter box's object does
};

inline t_zol_err dial_getvalueof(Dial *x, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setfloat(*av, x->value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

/* Run by every dial after its value was set, as patcher code reacting to the change would
   be; cleared by the fixture. */
inline std::function<void(Dial *)> &after_set()
{
    static std::function<void(Dial *)> fn;
    return fn;
}

inline t_zol_err dial_setvalueof(Dial *x, int32_t ac, t_atom *av) noexcept
{
    if (ac >= 1 && av) x->value = atom_getfloat(av);
    if (after_set()) after_set()(x);
    return ZOL_ERR_NONE;
}

inline t_zol_err dial_valueof(Dial *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return dial_getvalueof(x, ac, av);
}

inline t_zol_err dial_setvalue(Dial *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    return dial_setvalueof(x, ac, av);
}

inline t_class *dial_class();

inline void *dial_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(dial_class());
}

inline t_class *dial_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpmapdial", as_method(dial_new), nullptr, sizeof(Dial),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(dial_getvalueof), "getvalueof", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(dial_setvalueof), "setvalueof", ZOL_ARG_CANT, 0);
        class_addattr(made, attr_offset_new("valueof", gensym("atom"), 0,
                                            as_method(dial_valueof), as_method(dial_setvalue), 0));
        class_addattr(made, attr_offset_new("parameter_longname", gensym("symbol"), 0, nullptr,
                                            nullptr, offsetof(Dial, longname)));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

inline t_parameter_mapping mapping(t_object *top, const char *src, const char *dst, double min,
                                   double max, const char *type = "midi")
{
    return {top, gensym(type), gensym(src), gensym(dst), min, max, 1, 0, 2, 1, 0, 0, 0, 0};
}

class MapTest : public controller_fixture::ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        dial_class();
        param_object_initclass();
        ASSERT_NE(nullptr, param_hub_get(p, 1));
        store = parameter_map_get(p, 0);
        ASSERT_NE(nullptr, store);
        view = new RecordingView(p);
    }
    void TearDown() override
    {
        parameter_map_learn(p, gensym(""), 0);
        queue_fixture::drain();
        after_set() = nullptr;
        ControllerTest::TearDown();
    }
    // A dial box of the top patcher whose parameter has that name, type and range.
    t_object *dial(const char *name, double lo = 0, double hi = 127,
                   int32_t type = PARAM_TYPE_FLOAT, double value = 0)
    {
        return dial_in(p, name, lo, hi, type, value);
    }
    // The same in another patcher (a sub-patcher of the top one).
    t_object *dial_in(t_object *patcher, const char *name, double lo = 0, double hi = 127,
                      int32_t type = PARAM_TYPE_FLOAT, double value = 0)
    {
        t_object *box = patcher_fixture::make_box(patcher, "zpmapdial");
        if (!box) return nullptr;
        t_object *object = jbox_get_object(box);
        reinterpret_cast<Dial *>(object)->value = value;
        reinterpret_cast<Dial *>(object)->longname = gensym(name);
        t_param_object *r = param_object_new(object);
        if (!r) return nullptr;
        r->parameter_longname = gensym(name);
        r->parameter_type = type;
        r->parameter_mmin = lo;
        r->parameter_mmax = hi;
        object_obex_store(object, gensym("_parameter"), &r->ob);
        param_object_loadfn(r);
        object_method(param_hub_get(p, 0), gensym("gather"), nullptr);
        object_method(param_hub_get(p, 0), gensym("swap"));
        return box;
    }
    static double value_of(t_object *box)
    {
        return reinterpret_cast<Dial *>(jbox_get_object(box))->value;
    }
    static void set_value(t_object *box, double v)
    {
        reinterpret_cast<Dial *>(jbox_get_object(box))->value = v;
    }
    static t_param_object *record_of(t_object *box)
    {
        t_object *r = nullptr;
        object_obex_lookup(jbox_get_object(box), gensym("_parameter"), &r);
        return reinterpret_cast<t_param_object *>(r);
    }
    t_parameter_mapping *find(const char *name, const char *type = "midi")
    {
        return parameter_map_find(store, gensym(type), gensym(name));
    }
    // Adds a mapping as learning does, undoably.
    t_zol_err add(t_parameter_mapping m)
    {
        return parameter_map_add_undoable(store, &m);
    }
    t_object *store = nullptr;
};

}  // namespace map_fixture
