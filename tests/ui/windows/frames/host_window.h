// SPDX-License-Identifier: GPL-3.0-or-later
/* A plain X11 window standing for a host application's window, made on a connection of its
   own through the X library found at run time (no X headers here, so nothing of them leaks
   into the test files built with this one). Main thread. */
#pragma once

#include <dlfcn.h>

#include <cstdint>

namespace host_window {

class HostWindow {
public:
    HostWindow(int width, int height)
    {
        x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
        if (!x11) return;
        auto open = reinterpret_cast<void *(*)(const char *)>(dlsym(x11, "XOpenDisplay"));
        auto root = reinterpret_cast<unsigned long (*)(void *)>(dlsym(x11, "XDefaultRootWindow"));
        auto create = reinterpret_cast<unsigned long (*)(
            void *, unsigned long, int, int, unsigned, unsigned, unsigned, unsigned long,
            unsigned long)>(dlsym(x11, "XCreateSimpleWindow"));
        auto map = reinterpret_cast<int (*)(void *, unsigned long)>(dlsym(x11, "XMapWindow"));
        if (!open || !root || !create || !map) return;
        display = open(nullptr);
        if (!display) return;
        id = create(display, root(display), 0, 0, unsigned(width), unsigned(height), 0, 0, 0);
        map(display, id);
        sync();
    }
    ~HostWindow()
    {
        if (display && id) call<int (*)(void *, unsigned long)>("XDestroyWindow")(display, id);
        if (display) {
            sync();
            call<int (*)(void *)>("XCloseDisplay")(display);
        }
    }
    uint64_t getId() const { return id; }
    void *handle() const { return reinterpret_cast<void *>(static_cast<uintptr_t>(id)); }
    /* The parent of window w on the server, 0 when it cannot be had. */
    uint64_t parentOf(uint64_t w)
    {
        if (!display) return 0;
        sync();
        using Query = int (*)(void *, unsigned long, unsigned long *, unsigned long *,
                              unsigned long **, unsigned *);
        unsigned long root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (!call<Query>("XQueryTree")(display, w, &root, &parent, &children, &n)) return 0;
        if (children) call<int (*)(void *)>("XFree")(children);
        return parent;
    }
    void sync()
    {
        if (display) call<int (*)(void *, int)>("XSync")(display, 0);
    }

private:
    template <class F>
    F call(const char *name)
    {
        return reinterpret_cast<F>(dlsym(x11, name));
    }
    void *x11 = nullptr;
    void *display = nullptr;
    unsigned long id = 0;
};

}  // namespace host_window
