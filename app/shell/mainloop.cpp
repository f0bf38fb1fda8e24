// SPDX-License-Identifier: GPL-3.0-or-later
/* The main-loop object. Kernel code that must wait on the main thread (a modal dialog, a
   debugger pause) sends it "run", which dispatches toolkit messages in 10 ms slices until a
   "quit" lowers the nesting depth below the loop's own level; a "quit" with no loop running
   stops the program's message loop. It owns the main-thread event handler, so the wake-up hooks
   reach a handler exactly while the object lives, and it follows the application receiver's
   "eventinterval". Main thread. */
#include "app/shell/mainloop_internal.h"

#include <memory>
#include <new>

#include <juce_events/juce_events.h>

#include "app/shell/mainpump.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"

namespace {

constexpr int dispatch_slice_ms = 10;

struct MainLoop {
    t_object ob;
    int32_t depth;                    /* "run" loops in progress */
    MainThreadEventHandler *handler;  /* owned: made in the constructor, deleted in the free */
};

t_class *mainloop_class = nullptr;
MainLoop *the_mainloop = nullptr;

struct Symbols {
    t_symbol *zolapplication;
    t_symbol *eventinterval;
    t_symbol *attr_modified;
    t_symbol *getname;
    t_symbol *nobox;
};
Symbols symbols;

void copy_interval(MainLoop *x)
{
    t_object *receiver = zol_receiver();
    if (!receiver || !x->handler) return;
    x->handler->setInterval(object_attr_getfloat(receiver, symbols.eventinterval));
}

void *mainloop_new() noexcept
{
    auto *x = static_cast<MainLoop *>(object_alloc(mainloop_class));
    if (!x) return nullptr;
    juce::MessageManager::getInstance();  // the handler listens on the toolkit's messages
    x->handler = new (std::nothrow) MainThreadEventHandler();
    symbols.zolapplication->s_thing = &x->ob;
    if (t_object *receiver = zol_receiver())
        object_attach_byptr_register(x, receiver, symbols.nobox);
    return x;
}

void mainloop_free(MainLoop *x) noexcept
{
    if (t_object *receiver = zol_receiver()) object_detach_byptr(x, receiver);
    if (symbols.zolapplication->s_thing == &x->ob) symbols.zolapplication->s_thing = nullptr;
    std::unique_ptr<MainThreadEventHandler> handler(x->handler);  // the hooks go quiet
    x->handler = nullptr;
    if (the_mainloop == x) the_mainloop = nullptr;
}

void *mainloop_run(MainLoop *x) noexcept
{
    int32_t mine = ++x->depth;
    juce::MessageManager *manager = juce::MessageManager::getInstance();
    while (x->depth == mine) {
        if (!manager->runDispatchLoopUntil(dispatch_slice_ms)) {
            // The program is stopping: this loop ends whatever its depth.
            if (x->depth == mine) --x->depth;
            break;
        }
        juce::Timer::callPendingTimersSynchronously();
    }
    return nullptr;
}

void *mainloop_quit(MainLoop *x, t_ptr_int flag) noexcept
{
    if (x->depth > 0) {
        --x->depth;
    } else if (flag) {
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }
    return nullptr;
}

void *mainloop_notify(MainLoop *x, t_symbol *, t_symbol *message, t_object *sender,
                      void *data) noexcept
{
    if (message != symbols.attr_modified || !sender || sender != zol_receiver()) return nullptr;
    auto *name = static_cast<t_symbol *>(object_method(data, symbols.getname));
    if (name == symbols.eventinterval) copy_interval(x);
    return nullptr;
}

bool make_class()
{
    if (mainloop_class) return true;
    symbols = {gensym("zolapplication"), gensym("eventinterval"), gensym("attr_modified"),
               gensym("getname"), gensym("nobox")};
    gensym("zol");
    t_class *c = class_new("zolapplication", as_method(mainloop_new), as_method(mainloop_free),
                           sizeof(MainLoop), nullptr, ZOL_ARG_NOTHING);
    if (!c) return false;
    class_addmethod(c, as_method(mainloop_run), "run", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(mainloop_quit), "quit", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(mainloop_notify), "notify", ZOL_ARG_CANT, 0);
    class_register(symbols.nobox, c);
    mainloop_class = c;
    return true;
}

}  // namespace

t_object *zolapplication_create(void) noexcept
{
    if (the_mainloop) return &the_mainloop->ob;
    if (!make_class()) return nullptr;
    auto *x = static_cast<MainLoop *>(object_new(symbols.nobox, symbols.zolapplication));
    if (!x) return nullptr;
    the_mainloop = x;
    copy_interval(x);
    if (x->handler) x->handler->triggerAll();
    return &x->ob;
}

void zolapplication_free(void) noexcept
{
    if (the_mainloop) object_free(the_mainloop);
}

t_object *zolapplication_get(void) noexcept
{
    return the_mainloop ? &the_mainloop->ob : nullptr;
}

int32_t zolapplication_getdepth(t_object *x) noexcept
{
    return x && x == zolapplication_get() ? the_mainloop->depth : 0;
}

double zolapplication_geteventinterval(void) noexcept
{
    return the_mainloop && the_mainloop->handler ? the_mainloop->handler->getInterval() : 0.0;
}
