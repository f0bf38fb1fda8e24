// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour proxy (colorpanel.h): a client of the panel that turns its notifications into
   callback phases. Phase 1 starts a gesture; the first colour of it arms the panel's mouse
   tracking, whose "colormouseup" ends it (3); the panel leaving ends a gesture still running
   (3) and then the proxy's share (4). */
#include "kernel/files/dialogs/dialogsuppress.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/colors/colorpanel.h"
#include "ui/colors/colors_internal.h"

namespace {

struct t_colorproxy {
    t_object ob;
    t_colorproxy_callback callback;
    void *userdata;
    int32_t phase;
};

t_class *proxy_class = nullptr;

void call(t_colorproxy *x, int32_t phase, double *rgba)
{
    if (x->callback) x->callback(x->userdata, phase, rgba);
}

void *colorproxy_make(void *callback, void *userdata) noexcept
{
    auto *x = static_cast<t_colorproxy *>(object_alloc(proxy_class));
    if (!x) return nullptr;
    x->callback = reinterpret_cast<t_colorproxy_callback>(callback);
    x->userdata = userdata;
    x->phase = 1;
    return x;
}

void colorproxy_free(t_colorproxy *x) noexcept
{
    colorpanel_stoptracking();
    if (colorpanel_client() == &x->ob) colorpanel_attach(&x->ob, nullptr, 0);
}

void *colorproxy_notify(t_colorproxy *x, t_symbol *, t_symbol *msg, void *, void *data) noexcept
{
    if (msg == gensym("panelattaching")) {
        x->phase = 1;
    } else if (msg == gensym("colorchanged")) {
        if (x->phase > 2) x->phase = 1;
        call(x, x->phase, static_cast<double *>(data));
        if (x->phase == 1) {
            colorpanel_starttracking();
            x->phase = 2;
        }
    } else if (msg == gensym("paneldetaching")) {
        if (x->phase == 2) {
            call(x, 3, nullptr);
            x->phase = 3;
        }
        call(x, 4, nullptr);
    } else if (msg == gensym("colormouseup")) {
        if (x->phase == 1 || x->phase == 2) {
            call(x, 3, nullptr);
            x->phase = 3;
        }
    }
    return nullptr;
}

// Attaches the proxy to the panel with the colour, unless dialogs are suppressed for testing.
void *colorproxy_enable(t_colorproxy *x, double *rgba, t_atom_long show) noexcept
{
    if (dialog_getsuppressed()) return nullptr;
    colorpanel_attach(&x->ob, rgba, static_cast<int32_t>(show));
    return nullptr;
}

}  // namespace

t_object *colorproxy_new(t_colorproxy_callback callback, void *userdata) noexcept
{
    colorproxy_initclass();
    return static_cast<t_object *>(object_new(gensym("nobox"), gensym("colorproxy"),
                                              reinterpret_cast<void *>(callback), userdata));
}

void colorproxy_initclass(void) noexcept
{
    if (proxy_class) return;
    t_class *c = class_new("colorproxy", as_method(colorproxy_make), as_method(colorproxy_free),
                           sizeof(t_colorproxy), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addmethod(c, as_method(colorproxy_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(colorproxy_enable), "enable", ZOL_ARG_CANT, 0);
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) proxy_class = c;
}
