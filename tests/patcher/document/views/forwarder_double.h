// SPDX-License-Identifier: GPL-3.0-or-later
/* Stands in for the object that forwards messages to its own patcher: while it sends, it is
   the current forwarder, and it records what comes out of its first outlet as text lines
   ("window size 10 20 310 220"). Also a view double that owns a window or not and records the
   window commands and typed messages it is sent. Main thread. */
#pragma once

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/views/jpatcher_window_internal.h"
#include "support/atoms.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_inout.h"

namespace forwarder_double {

// Records messages as lines of text, so that a test can compare them with expected strings. A
// Forwarder makes itself the current forwarder, sends a typed message to a patcher, and collects
// in replies what its outlet passes to a Catcher. A View joins a patcher's views and collects in
// heard the messages it is sent. In both, the kernel object holds only a pointer to the wrapper's
// vector, so the wrapper must outlive any message its object can still receive.
struct Catcher {
    t_object ob;
    std::vector<std::string> *lines;
};

inline void *catcher_anything(Catcher *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    x->lines->push_back(message_words(s, ac, av));
    return nullptr;
}

inline t_class *catcher_class()
{
    // The initialiser runs on the first call only, so the class is registered once however many
    // Forwarders a test program makes.
    static t_class *c = [] {
        t_class *made = class_new("zptestcatcher", nullptr, nullptr, sizeof(Catcher), nullptr, 0);
        class_addmethod(made, as_method(catcher_anything), "anything", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class Forwarder {
public:
    Forwarder()
    {
        static t_class *c = [] {
            t_class *made = class_new("zptestforwarder", nullptr, nullptr, sizeof(t_object),
                                      nullptr, 0);
            class_register(gensym("nobox"), made);
            return made;
        }();
        self = static_cast<t_object *>(object_alloc(c));
        out = outlet_new(self, nullptr);
        catcher = static_cast<Catcher *>(object_alloc(catcher_class()));
        // The vector is set before the outlet is connected, because catcher_anything uses the
        // pointer without a check.
        catcher->lines = &replies;
        outlet_add(out, catcher);
    }
    ~Forwarder()
    {
        object_free(self);
        object_free(catcher);
    }
    // A copy would free the same two objects a second time, and its catcher would still write into
    // the replies of the source.
    Forwarder(const Forwarder &) = delete;
    Forwarder &operator=(const Forwarder &) = delete;
    void send(t_object *patcher, const char *selector, std::vector<t_atom> atoms)
    {
        // The forwarder in place before is kept and put back after the message, so a send made
        // inside another send leaves the outer one current again.
        t_object *previous = jpatcher_setforwarder(self);
        object_method_typed(patcher, gensym(selector), static_cast<int32_t>(atoms.size()),
                            atoms.data(), nullptr);
        jpatcher_setforwarder(previous);
    }
    std::vector<std::string> replies;

private:
    t_object *self;
    t_outlet *out;
    Catcher *catcher;
};

struct ViewObject {
    t_object ob;
    t_object *patcher;
    char ownswindow;
    std::vector<std::string> *heard;
};

inline void *view_anything(ViewObject *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    x->heard->push_back(message_words(s, ac, av));
    return nullptr;
}

inline void *view_window(ViewObject *x, t_object *, t_atom_long ac, t_atom *av) noexcept
{
    // A code method is not handed its selector, so the word is put back here. Atoms "size 10 20"
    // are recorded as "window size 10 20", the same form view_anything gives.
    x->heard->push_back(message_words(gensym("window"), static_cast<int32_t>(ac), av));
    return nullptr;
}

inline void *view_select(ViewObject *x) noexcept
{
    x->heard->push_back("select");
    return nullptr;
}

inline void *view_ignore(ViewObject *) noexcept
{
    return nullptr;
}

// A view told everything it hears except the patcher's notifications.
class View {
public:
    View(t_object *patcher, bool window) : patcher(patcher)
    {
        static t_class *c = [] {
            t_class *made = class_new("zptestwindowview", nullptr, nullptr, sizeof(ViewObject),
                                      nullptr, 0);
            class_addmethod(made, as_method(view_anything), "anything", ZOL_ARG_GIMME, 0);
            // Each of these selectors gets a method of its own that records nothing. Without them
            // the messages would fall through to "anything" and mix into heard.
            for (const char *name : {"patchernotify", "boxnotify", "linenotify"})
                class_addmethod(made, as_method(view_ignore), name, ZOL_ARG_GIMME, 0);
            class_addcodemethod(made, as_method(view_window), "window");
            class_addcodemethod(made, as_method(view_select), "select");
            // Both attributes read straight from the struct, so what the constructor stores in
            // patcher and ownswindow is what a query by attribute name returns.
            class_addattr(made, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                                offsetof(ViewObject, patcher)));
            class_addattr(made, attr_offset_new("viewownswindow", gensym("char"), 0, nullptr,
                                                nullptr, offsetof(ViewObject, ownswindow)));
            class_register(gensym("nobox"), made);
            return made;
        }();
        self = static_cast<ViewObject *>(object_alloc(c));
        self->patcher = patcher;
        self->ownswindow = window ? 1 : 0;
        self->heard = &heard;
        // Joining the patcher comes last: from here on messages can arrive, and the handlers use
        // heard without a check.
        jpatcher_addview(patcher, &self->ob);
    }
    ~View()
    {
        if (jpatcher_is(patcher)) jpatcher_removeview(patcher, &self->ob);
        object_free(self);
    }
    View(const View &) = delete;
    View &operator=(const View &) = delete;
    t_object *object() { return &self->ob; }
    std::vector<std::string> heard;

private:
    t_object *patcher;
    ViewObject *self;
};

}  // namespace forwarder_double
