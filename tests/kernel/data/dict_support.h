// SPDX-License-Identifier: GPL-3.0-or-later
/* Helpers of the named-dictionary and dict box tests: a receiver that logs every message it
   gets ("selector atoms...") and every notification ("notify <message>"), and small makers.
   One receiver class per test program, made on first use. */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary_support.h"
#include "kernel/object/classes/method_cast.h"
#include "support/atoms.h"
#include "zol_atom.h"
#include "zol_inout.h"

namespace dicttest {

struct Receiver {
    t_object ob;
    std::vector<std::string> *log;  /* made in make_receiver, deleted in receiver_free */
};

inline void receiver_anything(Receiver *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    x->log->push_back(message_words(s, ac, av));
}

inline void receiver_int(Receiver *x, t_atom_long n) noexcept
{
    x->log->push_back("int " + std::to_string(n));
}

inline void receiver_notify(Receiver *x, t_symbol *, t_symbol *message, t_object *,
                            void *) noexcept
{
    x->log->push_back(std::string("notify ") + message->s_name);
}

inline void receiver_free(Receiver *x) noexcept
{
    delete x->log;
}

inline t_class *receiver_class()
{
    static t_class *made = [] {
        t_class *c = class_new("dicttest_receiver", nullptr, as_method(receiver_free),
                               sizeof(Receiver), nullptr, 0);
        class_addmethod(c, as_method(receiver_anything), "anything", ZOL_ARG_GIMME, 0);
        class_addmethod(c, as_method(receiver_anything), "list", ZOL_ARG_GIMME, 0);
        class_addmethod(c, as_method(receiver_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(c, as_method(receiver_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

using ReceiverPtr = std::unique_ptr<Receiver, ObjectFree>;

inline ReceiverPtr make_receiver()
{
    auto *x = static_cast<Receiver *>(object_alloc(receiver_class()));
    x->log = new std::vector<std::string>();
    return ReceiverPtr(x);
}

}  // namespace dicttest
