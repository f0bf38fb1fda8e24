// SPDX-License-Identifier: GPL-3.0-or-later
/* What the drop tests share: the controller fixture with a recording view that the patcher's
   handlers work in, the drag ended after each test, and the boxes a drop made read back as
   their saved entries (class, text, attributes), so a placeholder box tells what it was made
   from. */
#pragma once

#include <string>
#include <vector>

#include "patcher/document/controller_fixture.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/jpatcher_record.h"
#include "zol_dictobj.h"
#include "support/drag_items.h"
#include "zol_jdrag.h"

namespace drop_fixture {

using namespace controller_fixture;

// The value under key of a saved box entry as text: a string, or atoms joined by spaces.
inline std::string entry_value(t_dictionary *box, const char *key)
{
    if (!box || !dictionary_hasentry(box, gensym(key))) return "<none>";
    const char *text = nullptr;
    if (dictionary_getstring(box, gensym(key), &text) == ZOL_ERR_NONE && text && *text) return text;
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_atom one;
    if (dictionary_getatoms(box, gensym(key), &ac, &av) != ZOL_ERR_NONE || !av || ac < 1) {
        if (dictionary_getatom(box, gensym(key), &one) != ZOL_ERR_NONE) return "";
        ac = 1;
        av = &one;
    }
    char *words = nullptr;
    t_atom_long size = 0;
    std::string out;
    if (atom_gettext(ac, av, &size, &words, 0) == ZOL_ERR_NONE && words) out = words;
    if (words) sysmem_freeptr(words);
    return out;
}

class DropTest : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        installed = *jdrag_getsnippethooks();
        watch();
        view->setRect(400, 300);
    }
    void TearDown() override
    {
        drag_items::finish();
        jdrag_setsnippethooks(&installed);
        ControllerTest::TearDown();
    }
    // The saved entry of box ({"zolclass": ..., "text": ...}), kept until the test ends.
    t_dictionary *entry(t_object *box)
    {
        t_atom a;
        atom_setobj(&a, box);
        Dict copied(jpatchercontroller_copytodictionary(controller, 1, &a));
        if (!copied) return nullptr;
        int32_t ac = 0;
        t_atom *av = nullptr;
        t_object *inner = nullptr;
        if (dictionary_getatoms(copied.get(), gensym("boxes"), &ac, &av) != ZOL_ERR_NONE ||
            ac < 1 ||
            dictionary_getdictionary(static_cast<t_dictionary *>(atom_getobj(av)),
                                     gensym("box"), &inner) != ZOL_ERR_NONE)
            return nullptr;
        entries.push_back(Dict(dictionary_clone(reinterpret_cast<t_dictionary *>(inner))));
        return entries.back().get();
    }
    std::string value(t_object *box, const char *key) { return entry_value(entry(box), key); }
    // The boxes of the patcher made after a, b and c, in order.
    std::vector<t_object *> made_boxes()
    {
        std::vector<t_object *> out;
        t_linklist *list = jpatcher_boxlist(p);
        for (t_atom_long i = 0; list && i < linklist_getsize(list); ++i) {
            auto *box = static_cast<t_object *>(linklist_getindex(list, i));
            if (box != a && box != b && box != c) out.push_back(box);
        }
        return out;
    }
    // A handler run on the patcher for item index, as the drop runs it; the box it answers.
    t_object *handle(const char *handler, t_object *drag, t_ptr_int index = 0,
                     t_symbol *data = nullptr)
    {
        return static_cast<t_object *>(object_method(p, gensym(handler), drag,
                                                     reinterpret_cast<void *>(index),
                                                     view->object(), data));
    }
    t_atom_long accepts(t_object *drag, t_object *on = nullptr)
    {
        jdrag_clearactions(drag);
        return reinterpret_cast<t_ptr_int>(
            object_method(p, gensym("acceptsdrag"), drag, on ? on : view->object()));
    }
    std::vector<Dict> entries;
    t_jdrag_snippethooks installed{};  // the library's, put back after a test changes them
};

}  // namespace drop_fixture
