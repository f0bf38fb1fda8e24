// SPDX-License-Identifier: GPL-3.0-or-later
/* What the chooser tests share: a real patcher view with a chooser box in it, recorders corded
   to its outlets that keep every message as text ("<outlet>: selector args"), and a recording
   stand-in of a media player ("vyx.movie") that links itself back when told "__controller__"
   and answers "getplaystate" with the state the test sets. */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/chooser/chooser_internal.h"
#include "kernel/sched/queue_internal.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"

namespace chooser_fixture {

// One log for the whole program: the inline function's static is shared by every source that
// includes it, so recorders and players append to the same list and it keeps the order of messages
// across outlets.
inline std::vector<std::string> &heard()
{
    static std::vector<std::string> log;
    return log;
}

/* Recorder: a box object named by its argument. */
struct Recorder {
    // Has to stay the first member, since the kernel handles a Recorder through its t_object
    // header.
    t_object ob;
    t_symbol *name;
};

inline void *recorder_anything(Recorder *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    heard().push_back(std::string(x->name->s_name) + ": " + message_words(s, ac, av));
    return nullptr;
}

// An int arrives as a plain number with no selector, so 3 sent to the recorder "out0" is logged as
// "out0: 3".
inline void *recorder_int(Recorder *x, t_atom_long n) noexcept
{
    heard().push_back(std::string(x->name->s_name) + ": " + std::to_string(n));
    return nullptr;
}

// Declared early because recorder_new allocates from the class while recorder_class needs the
// address of recorder_new.
inline t_class *recorder_class();

inline void *recorder_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Recorder *>(object_alloc(recorder_class()));
    // A missing or non-symbol argument gives the name "?", so the message methods can read
    // name->s_name without a check.
    if (x) x->name = ac > 0 && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : gensym("?");
    return x;
}

inline t_class *recorder_class()
{
    // The static's initialiser runs once a process, so calling this from every SetUp registers the
    // class a single time.
    static t_class *c = [] {
        t_class *made = class_new("zt_chrec", as_method(recorder_new), nullptr, sizeof(Recorder),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(recorder_anything), "anything", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(recorder_anything), "list", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(recorder_int), "int", ZOL_ARG_LONG, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

/* The player stand-in: records "player: <message>"; state and position are what
   "getplaystate" answers. */
struct Player {
    t_object ob;
    t_atom_long state;
    double position;
    t_atom_long automatic;
};

inline void *player_anything(Player *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    heard().push_back("player: " + message_words(s, ac, av));
    return nullptr;
}

// Logs first, so "__controller__" stands in the log ahead of anything the link causes. The sender
// has to be bound to the symbol's s_thing while it sends; with nothing bound, the message is only
// logged.
inline void *player_controller(Player *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    player_anything(x, s, ac, av);
    if (t_object *controller = gensym("__controller__")->s_thing)
        object_method(controller, gensym("link"), x);
    return nullptr;
}

// Called with C pointers, not atoms, hence ZOL_ARG_CANT at its registration. Either pointer may be
// null, and the call is logged even then.
inline void *player_getplaystate(Player *x, t_atom_long *state, double *position, void *) noexcept
{
    heard().push_back("player: getplaystate");
    if (state) *state = x->state;
    if (position) *position = x->position;
    return nullptr;
}

inline t_class *player_class();

inline void *player_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(player_class());
}

inline t_class *player_class()
{
    static t_class *c = [] {
        t_class *made = class_new("vyx.movie", as_method(player_new), nullptr, sizeof(Player),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(player_anything), "anything", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(player_controller), "__controller__", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(player_getplaystate), "getplaystate", ZOL_ARG_CANT, 0);
        // Tied to the field by its offset, so the field's type and the "long" named here have to
        // change together.
        class_addattr(made, attr_offset_new("automatic", gensym("long"), 0, nullptr, nullptr,
                                            long(offsetof(Player, automatic))));
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class ChooserTest : public textfield_fixture::TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it is checked
        // here before the patcher is used.
        if (HasFatalFailure()) return;
        // The three classes have to be registered before any box is made from their names.
        chooser_initclass();
        recorder_class();
        player_class();
        // The log outlives a test, so messages left by an earlier one are dropped here.
        heard().clear();
        box = boxOf("chooser", "", 20, 20);
        ASSERT_NE(nullptr, box);
        double r[4] = {20, 20, 160, 200};
        object_attr_setdouble_array(box, gensym("patching_rect"), 4, r);
        if (BoxComponent *c = comp(box)) c->updateBounds();
        x = reinterpret_cast<t_chooser *>(box);
        for (int i = 0; i < 6; ++i) {
            const std::string name = "out" + std::to_string(i);
            // For i = 2 this makes "zt_chrec out2" at x = 100, and what leaves outlet 2 is logged
            // with "out2: " in front.
            recorders[i] = patcher_fixture::make_box(p, "zt_chrec " + name, 20 + 40.0 * i, 260);
            ASSERT_NE(nullptr, recorders[i]);
            connect(box, i, recorders[i]);
        }
    }
    // A failed assertion leaves only this helper: the test is marked failed, but the caller goes
    // on.
    void connect(t_object *from, int outlet, t_object *to)
    {
        ASSERT_EQ(ZOL_ERR_NONE, patcher_fixture::send_typed(p, "connect",
                                                            {obj_atom(from), long_atom(outlet), obj_atom(to), long_atom(0)}));
    }
    void disconnect(t_object *from, int outlet, t_object *to)
    {
        patcher_fixture::send_typed(p, "disconnect", {obj_atom(from), long_atom(outlet), obj_atom(to), long_atom(0)});
    }
    // The result is dropped, so a message the box refuses does not fail the test by itself.
    void send(const char *selector, std::vector<t_atom> atoms = {})
    {
        object_method_typed(box, gensym(selector), int32_t(atoms.size()), atoms.data(), nullptr);
    }
    // Each item goes as one symbol, so a name with spaces stays one item. Whatever the box sends
    // out meanwhile stays in the log until take().
    void setItems(std::vector<std::string> items)
    {
        send("clear");
        for (const std::string &item : items) send("append", {sym_atom(item.c_str())});
        sched_dequeue();  // the rows are rebuilt on the main thread
    }
    std::vector<std::string> items()
    {
        std::vector<std::string> out;
        // Asks for items from 0 up until chooser_item refuses an index: with two items, index 2
        // ends the loop.
        for (size_t i = 0;; ++i) {
            std::string text;
            if (!chooser_item(x, int32_t(i), text)) break;
            out.push_back(text);
        }
        return out;
    }
    // The filter text, the types and whether dot files show, as the attributes set them.
    void filterBy(const char *filter, std::vector<t_atom> types, t_atom_long dots)
    {
        // Unlike setItems, this does not run the queue; work queued by these setters waits for a
        // sched_dequeue() by the caller.
        object_attr_setsym(box, gensym("filtertext"), gensym(filter));
        object_attr_setvalueof(box, gensym("types"), int32_t(types.size()), types.data());
        object_attr_setlong(box, gensym("showdotfiles"), dots);
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        // The swap empties the log as it is read, so a second take() returns only messages that
        // came after the first.
        out.swap(heard());
        return out;
    }
    t_object *box = nullptr;
    t_chooser *x = nullptr;
    t_object *recorders[6] = {};
};

}  // namespace chooser_fixture
