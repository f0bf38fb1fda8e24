// SPDX-License-Identifier: GPL-3.0-or-later
/* A least inspector for the tests of its rows: an object that holds the row state an
   inspector gives its rows and answers the table view's cell requests through them, with a
   table view whose client it is; and two classes of inspected objects whose attributes carry
   the styles, labels and marks the rows read. Everything a test makes leaves with the
   fixture. */
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "ui/inspector/attreditor.h"
#include "ui/inspector/attrqueries.h"
#include "ui/inspector/inspectorstate.h"
#include "ui/inspector/objectlist.h"
#include "zol_attr.h"
#include "zol_jdataview.h"
#include "zol_sysmem.h"

namespace inspector_fixture {

/* An inspected object: a field for each kind of value the rows show. */
struct Thing {
    t_object ob;
    struct hashtab *obex;
    double size;        /* float64, no style: derived "flonum" */
    int32_t count;      /* long, no style: derived "number" */
    t_atom list[3];     /* atoms, no style: derived "text" */
    double plain;       /* float64 without any style entry */
    double color[4];    /* style "rgba" */
    char onoff;         /* style "onoff" */
    t_symbol *mode;     /* style "enum", items "a" "b" "c" */
    t_atom_long which;  /* style "enumindex" */
    t_symbol *font;     /* style "font" */
    double fontsize;    /* style "enum": read as "fontsize" */
    t_symbol *word;     /* style "text_onesymbol" */
    t_symbol *text;     /* style "" on a symbol: derived "text" */
    t_symbol *unique;   /* "unique" 1 */
    int32_t ordered;    /* "order" set per test */
};

inline void add(t_class *c, const char *name, const char *type, size_t offset)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offset)));
}

inline void add_array(t_class *c, const char *name, const char *type, int32_t size,
                      size_t offset)
{
    class_addattr(c, attr_offset_array_new(name, gensym(type), size, 0, nullptr, nullptr, 0,
                                           static_cast<int32_t>(offset)));
}

inline void style(t_class *c, const char *name, const char *value)
{
    class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, value);
}

inline t_class *thing_class_named(const char *classname)
{
    t_class *c = class_new(classname, nullptr, nullptr, sizeof(Thing), nullptr, 0);
    class_obexoffset_set(c, static_cast<int32_t>(offsetof(Thing, obex)));
    add(c, "size", "float64", offsetof(Thing, size));
    add(c, "count", "long", offsetof(Thing, count));
    add_array(c, "list", "atom", 3, offsetof(Thing, list));
    add(c, "plain", "float64", offsetof(Thing, plain));
    add_array(c, "color", "float64", 4, offsetof(Thing, color));
    add(c, "onoff", "char", offsetof(Thing, onoff));
    add(c, "mode", "symbol", offsetof(Thing, mode));
    add(c, "which", "atom_long", offsetof(Thing, which));
    add(c, "font", "symbol", offsetof(Thing, font));
    add(c, "fontsize", "float64", offsetof(Thing, fontsize));
    add(c, "word", "symbol", offsetof(Thing, word));
    add(c, "text", "symbol", offsetof(Thing, text));
    add(c, "unique", "symbol", offsetof(Thing, unique));
    add(c, "ordered", "long", offsetof(Thing, ordered));
    for (const char *name : {"size", "count", "list", "text", "unique", "ordered"})
        style(c, name, "\"\"");
    style(c, "color", "rgba");
    style(c, "onoff", "onoff");
    style(c, "mode", "enum");
    class_attr_addattr_parse(c, "mode", "enumvals", gensym("atom"), 0, "a b c");
    style(c, "which", "enumindex");
    class_attr_addattr_parse(c, "which", "enumvals", gensym("atom"), 0, "x y");
    style(c, "font", "font");
    style(c, "fontsize", "enum");
    class_attr_addattr_parse(c, "fontsize", "enumvals", gensym("atom"), 0, "9 10 12");
    style(c, "word", "text_onesymbol");
    class_attr_addattr_parse(c, "color", "label", gensym("symbol"), 0, "Colour");
    class_attr_addattr_parse(c, "unique", "unique", gensym("long"), 0, "1");
    class_register(gensym("nobox"), c);
    return c;
}

inline t_class *thing_class()
{
    static t_class *made = thing_class_named("zt_inspectee");
    return made;
}

inline t_class *other_thing_class()
{
    static t_class *made = thing_class_named("zt_otherinspectee");
    return made;
}

/* The least inspector: its row state, answered to the row messages. */
struct Inspector {
    t_object ob;
    t_inspector_rowstate state;
};

inline void *inspector_rowstate(Inspector *x) noexcept
{
    return &x->state;
}

inline t_class *inspector_class()
{
    static t_class *made = test_class_new("zt_inspector", sizeof(Inspector), [](t_class *c) {
        class_addcodemethod(c, as_method(inspector_rowstate), "inspector_rowstate");
        inspector_addrowmethods(c);
    });
    return made;
}

/* The inspector with its table view ("name", "value" and "attrname" columns) and the
   inspected objects; rows are made on it with row(). */
class InspectorTest : public testing::Test {
protected:
    Inspector *inspector = nullptr;
    std::vector<t_object *> things;
    t_objectlist *list = nullptr;

    void SetUp() override
    {
        inspector = static_cast<Inspector *>(object_alloc(inspector_class()));
        ASSERT_NE(nullptr, inspector);
        inspector->state.rows = hashtab_new(0);
        inspector->state.dataview = jdataview_new();
        jdataview_setclient(inspector->state.dataview, &inspector->ob);
        for (const char *name : {"name", "value", "attrname"})
            jdataview_addcolumn(inspector->state.dataview, gensym(name), nullptr);
    }
    void TearDown() override
    {
        // The rows go before the view that shows them and the objects they stand for.
        if (inspector) {
            jdataview_clear(inspector->state.dataview);
            object_free(inspector->state.rows);
            object_free(inspector->state.dataview);
            object_free(inspector);
        }
        if (list) object_free(list);
        for (t_object *thing : things) object_free(thing);
    }
    t_object *make(t_class *c = thing_class())
    {
        auto *x = static_cast<t_object *>(object_alloc(c));
        things.push_back(x);
        return x;
    }
    /* The inspectees: n new things of the class. */
    void inspect(int n, t_class *c = thing_class())
    {
        std::vector<t_object *> made;
        for (int i = 0; i < n; ++i) made.push_back(make(c));
        if (list) object_free(list);
        list = objectlist_new(n, made.data());
        inspector->state.inspectees = list;
    }
    t_object *first() const { return objectlist_first(list); }
    /* A row for the attribute, shown in the table view. */
    t_attreditor *row(const char *name)
    {
        t_attreditor *x = attreditor_new(&inspector->state, list, gensym(name), 1, 0);
        if (x) jdataview_addrow(inspector->state.dataview, x);
        return x;
    }
    std::string text(const char *column, t_attreditor *x, t_ptr_int size = 512)
    {
        std::vector<char> buffer(static_cast<size_t>(size) + 8, 'Z');
        object_method(&inspector->ob, gensym("getcelltext"), gensym(column), x, buffer.data(),
                      size);
        for (size_t i = static_cast<size_t>(size); i < buffer.size(); ++i) {
            EXPECT_EQ('Z', buffer[i]) << "written past the buffer";
        }
        return buffer.data();
    }
    void set(t_object *x, const char *name, const char *value)
    {
        int32_t ac = 0;
        t_atom *av = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, atom_setparse(&ac, &av, value));
        object_attr_setvalueof(x, gensym(name), ac, av);
        sysmem_freeptr(av);
    }
};

}  // namespace inspector_fixture
