// SPDX-License-Identifier: GPL-3.0-or-later
/* What the autostate tests share: a value box class ("zol_autostate_value": one number through
   the value protocol, a user attribute "size", an invisible "secret" and "bigness", an alias
   of size), a class without attributes or values, a client that records the names an
   autostate announces as bound and freed, and patchers made from JSON. */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include <string>
#include <vector>

#include "kernel/object/classes/class_internal.h"
#include "kernel/sched/queue_internal.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_eventcontext.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"

namespace autostate_fixture {

using namespace message_fixture;

// Builds patchers from JSON text, puts small value boxes beside an autostate and reads back what
// both hold. The string helpers make the JSON, build() loads it, sends "loadbang" and runs the
// queue, and the lookup helpers then go from a box's name or id to its object. A test reaches a
// Value in two ways: directly, with number and set_number, or through the autostate, which ends in
// value_get and value_set. The classes have to be registered before a patcher's text names them,
// so SetUp makes them first.
struct Value {
    t_object ob;
    t_atom atoms[8];  // the value; none reads as 0.0
    int32_t count;
    int32_t size;
    int32_t secret;
    int32_t bigness;
    t_dictionary *dictionary;  // when set, the value is this dictionary (the test's own)
};

// Declared ahead because value_class takes its address, while its body calls value_class.
inline void *value_new(t_symbol *, int32_t, t_atom *);

// Uses the caller's array when there is one and it is long enough. Otherwise a new one comes from
// sysmem_newptr, and the caller releases it with sysmem_freeptr. On success *ac is the number of
// atoms written, at least 1.
inline t_zol_err value_get(Value *x, int32_t *ac, t_atom **av) noexcept
{
    if (x->dictionary) {
        if (!*av || *ac < 1) *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
        *ac = 1;
        // The atom refers to the test's own dictionary, not to a copy made here, so the test must
        // keep it alive while it is set.
        atom_setobj(*av, x->dictionary);
        return ZOL_ERR_NONE;
    }
    // An empty value still needs room for one atom, the 0.0 written below.
    int32_t n = x->count ? x->count : 1;
    if (!*av || *ac < n) *av = reinterpret_cast<t_atom *>(sysmem_newptr(n * sizeof(t_atom)));
    if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = n;
    if (!x->count) atom_setfloat(*av, 0.0);
    for (int32_t i = 0; i < x->count; ++i) (*av)[i] = x->atoms[i];
    return ZOL_ERR_NONE;
}

// Atoms are copied whole, so an int stays an int. Those past the eighth are dropped: ten atoms
// give a count of 8. No atoms give a count of 0. The dictionary is left alone, and while one is
// set value_get returns it instead of these atoms.
inline t_zol_err value_set(Value *x, int32_t ac, t_atom *av) noexcept
{
    x->count = ac < 8 ? ac : 8;
    for (int32_t i = 0; i < x->count; ++i) x->atoms[i] = av[i];
    return ZOL_ERR_NONE;
}

// Reads the first atom only and passes over the dictionary, so a test sees what was stored without
// going through the autostate.
inline double number(Value *x)
{
    return x->count ? atom_getfloat(x->atoms) : 0.0;
}

// Writes the fields directly and sends no message, so a test can prepare a value without the
// autostate taking part.
inline void set_number(Value *x, double f)
{
    x->count = 1;
    atom_setfloat(x->atoms, f);
}

inline t_class *value_class()
{
    // The lambda runs on the first call only, so the class is registered once however many tests
    // ask for it.
    static t_class *c = [] {
        t_class *made = class_new("zol_autostate_value", as_method(value_new), nullptr,
                                  sizeof(Value), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(value_get), "getvalueof", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(value_set), "setvalueof", ZOL_ARG_CANT, 0);
        t_symbol *lng = gensym("long");
        class_addattr(made, attr_offset_new("size", lng, 0, nullptr, nullptr,
                                            offsetof(Value, size)));
        class_addattr(made, attr_offset_new("secret", lng, 0, nullptr, nullptr,
                                            offsetof(Value, secret)));
        // Finds its attribute by name, so it has to follow the class_addattr that adds "secret";
        // the same holds for "bigness" below.
        class_attr_addattr_parse(made, "secret", "invisible", lng, 0, "1");
        class_addattr(made, attr_offset_new("bigness", lng, 0, nullptr, nullptr,
                                            offsetof(Value, bigness)));
        class_attr_addattr_parse(made, "bigness", "alias", gensym("symbol"), 0, "size");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Sets no field: count and dictionary must come as zero from object_alloc for a new box to read as
// 0.0.
inline void *value_new(t_symbol *, int32_t, t_atom *)
{
    return object_alloc(value_class());
}

// Objects of a class that carries no attributes and answers no value: nothing to bind.
inline void *bare_new(t_symbol *, int32_t, t_atom *);
inline t_class *bare_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zol_autostate_bare", as_method(bare_new), nullptr,
                                  sizeof(t_object), nullptr, ZOL_ARG_GIMME, 0);
        // Set before class_register, so the class already carries the flag when boxes can be made
        // from it.
        made->c_flags |= ZOL_CLASS_FLAG_NOATTRIBUTES;
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}
inline void *bare_new(t_symbol *, int32_t, t_atom *)
{
    return object_alloc(bare_class());
}

// Heard from an autostate: "new name" and "free name".
struct Client {
    t_object ob;
    std::vector<std::string> *heard;
};

// The data pointer is read as a symbol only for the two messages below; other notifications may
// carry something else and are ignored. Binding "s1" is recorded as "new s1".
inline void *client_notify(Client *x, t_symbol *, t_symbol *message, void *, void *data) noexcept
{
    auto *name = static_cast<t_symbol *>(data);
    if (message == gensym("autostate_notify_new"))
        x->heard->push_back(std::string("new ") + name->s_name);
    else if (message == gensym("autostate_notify_free"))
        x->heard->push_back(std::string("free ") + name->s_name);
    return nullptr;
}

inline t_class *client_class()
{
    static t_class *c = test_class_new("zol_autostate_client", sizeof(Client), [](t_class *m) {
        class_addmethod(m, as_method(client_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

// Runs the main thread's queue until it is empty.
inline void run_queue()
{
    // Twenty passes are made whatever is queued, which leaves room for work that queues more work.
    for (int i = 0; i < 20; ++i) sched_dequeue();
}

// The strings go in unescaped, so they must hold no quotes or backslashes of their own, and extra
// must be a whole "key" : value pair. A null varname leaves the key out, which is how a test gets
// a box without a name.
inline std::string box_json(const char *id, const char *text, const char *varname = nullptr,
                            const char *extra = nullptr)
{
    std::string out = std::string("{ \"box\" : { \"id\" : \"") + id +
                      "\", \"zolclass\" : \"newobj\", \"text\" : \"" + text +
                      "\", \"patching_rect\" : [ 0, 0, 50, 20 ]";
    if (varname) out += std::string(", \"varname\" : \"") + varname + "\"";
    if (extra) out += std::string(", ") + extra;
    return out + " } }";
}

// Takes box ids, not scripting names: line_json("a", 0, "b", 1) joins outlet 0 of box "a" to inlet
// 1 of box "b".
inline std::string line_json(const char *from, int outlet, const char *to, int inlet)
{
    return std::string("{ \"patchline\" : { \"source\" : [ \"") + from + "\", " +
           std::to_string(outlet) + " ], \"destination\" : [ \"" + to + "\", " +
           std::to_string(inlet) + " ] } }";
}

inline std::string patcher_json(const std::vector<std::string> &boxes,
                                const std::vector<std::string> &lines = {})
{
    std::string out = "{ \"patcher\" : { \"boxes\" : [ ";
    // The comma goes before each entry but the first, so an empty list still gives a valid array.
    for (size_t i = 0; i < boxes.size(); ++i) out += (i ? ", " : "") + boxes[i];
    out += " ], \"lines\" : [ ";
    for (size_t i = 0; i < lines.size(); ++i) out += (i ? ", " : "") + lines[i];
    return out + " ] } }";
}

class AutostateTest : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        value_class();
        bare_class();
        client_class();
        run_queue();
    }
    void TearDown() override
    {
        // Clients are freed here while heard_lists still owns the lists they write to, so no
        // client outlives its list.
        for (Client *c : clients) object_free(c);
        clients.clear();
        PatcherTest::TearDown();
        run_queue();
    }
    // A patcher from JSON as a file loads (a patcher restored from its dictionary is loading),
    // then loadbanged, which initialises its autostates.
    t_object *build(const std::vector<std::string> &boxes,
                    const std::vector<std::string> &lines = {})
    {
        t_object *p = from_text(patcher_json(boxes, lines));
        // Without this message an autostate in a loaded patcher stays unbound, even after the
        // queue has run.
        if (p) object_method(p, gensym("loadbang"));
        run_queue();
        return p;
    }
    static t_object *box(t_object *p, const char *name)
    {
        return static_cast<t_object *>(object_method(p, gensym("getnamedbox"), gensym(name)));
    }
    static t_object *object_named(t_object *p, const char *name)
    {
        t_object *b = box(p, name);
        return b ? jbox_get_object(b) : nullptr;
    }
    // The id comes from the JSON and does not depend on the scripting name, so it finds a box that
    // is unnamed or gets renamed.
    static t_object *box_with_id(t_object *p, const char *id)
    {
        return jpatcher_getboxfromid(p, gensym(id));
    }
    static t_object *object_with_id(t_object *p, const char *id)
    {
        t_object *b = box_with_id(p, id);
        return b ? jbox_get_object(b) : nullptr;
    }
    // The cast is unchecked: the name must belong to a box whose object is a Value. Gives null
    // when no box has the name.
    static Value *value_of(t_object *p, const char *name)
    {
        return reinterpret_cast<Value *>(object_named(p, name));
    }
    // The bound names, sorted, as "getattributes" dumps them.
    static std::vector<std::string> attributes(t_object *x)
    {
        Listener heard;
        // The label -1 leaves out the outlet prefix, so the line reads "attributes s1 s2" and not
        // "3: attributes s1 s2".
        heard.listen(x, 3, -1);
        object_method(x, gensym("getattributes"));
        std::vector<std::string> got = heard.take();
        return got;
    }
    std::vector<std::string> *listen_notifications(t_object *x)
    {
        auto *c = static_cast<Client *>(object_alloc(client_class()));
        // Set before the client is registered, because client_notify writes through the pointer
        // unchecked. heard_lists takes ownership, so the returned pointer stays good until the
        // fixture is destroyed.
        c->heard = new std::vector<std::string>();
        heard_lists.emplace_back(c->heard);
        clients.push_back(c);
        object_attach_byptr_register(c, x, gensym("nobox"));
        return c->heard;
    }
    static void connect(t_object *p, t_object *from, int outlet, t_object *to, int inlet)
    {
        send_typed(p, "connect", {obj_atom(from), long_atom(outlet), obj_atom(to),
                                  long_atom(inlet)});
    }
    static void disconnect(t_object *p, t_object *from, int outlet, t_object *to, int inlet)
    {
        send_typed(p, "disconnect", {obj_atom(from), long_atom(outlet), obj_atom(to),
                                     long_atom(inlet)});
    }
    static t_atom_long cords(t_object *p)
    {
        // Follows "firstline" and then "nextline" until null; a patcher without cords gives 0.
        t_atom_long n = 0;
        for (auto *line = static_cast<t_object *>(object_attr_getobj(p, gensym("firstline")));
             line; line = static_cast<t_object *>(object_attr_getobj(line, gensym("nextline"))))
            ++n;
        return n;
    }
    std::vector<Client *> clients;
    std::vector<std::unique_ptr<std::vector<std::string>>> heard_lists;
};

}  // namespace autostate_fixture
