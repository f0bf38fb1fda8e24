// SPDX-License-Identifier: GPL-3.0-or-later
/* "soundout~" and "kx.soundout~": the boxes through which a patcher sends signals to the audio
   outputs and turns audio on and off. The engine does the work (channels, inlets, the signal
   path, start and stop); this module keeps the record, picks the flavour and describes the
   inlets. The file is named soundout~.zxt64 after the class. */
#include <cstdio>

#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_audio.h"
#include "zol_inout.h"
#include "zol_strutil.h"

namespace {

struct t_soundout {
    t_pxobject ob;
    t_dacimpl impl;
    int8_t flavour;  // 0 soundout~, 2 kx.soundout~
};

t_class *single_class = nullptr;
t_class *multi_class = nullptr;

void *soundout_new(t_symbol *name, int32_t ac, t_atom *av) noexcept
{
    bool multi = name != gensym("soundout~");
    auto *x = static_cast<t_soundout *>(object_alloc(multi ? multi_class : single_class));
    if (!x) return nullptr;
    x->flavour = multi ? 2 : 0;
    dacimpl_initwithargs(&x->impl, &x->ob.z_ob, ac, av, 0, x->flavour);
    return x;
}

void soundout_free(t_soundout *x) noexcept
{
    dacimpl_uninitialize(&x->impl);
}

t_dacimpl *soundout_getdacimpl(t_soundout *x) noexcept
{
    return &x->impl;
}

void soundout_assist(t_soundout *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text || io != ZOL_ASSIST_INLET) return;
    if (x->flavour == 2) {
        snprintf_zero(text, ZOL_ASSIST_SIZE, "(multi-channel signal) Audio Out, start (1) and stop (0)");
        return;
    }
    long channel = index >= 0 && index < x->impl.d_count ? x->impl.d_channels[index] : 0;
    if (index == 0)
        snprintf_zero(text, ZOL_ASSIST_SIZE, "(signal) Audio Out Ch %ld, start (1) and stop (0)",
                      channel);
    else
        snprintf_zero(text, ZOL_ASSIST_SIZE, "(signal) Audio Out Ch %ld", channel);
}

void soundout_saveprefs(t_soundout *, void *) noexcept {}

t_atom_long soundout_refpagename(t_soundout *, char *buffer) noexcept
{
    if (buffer) snprintf_zero(buffer, ZOL_ASSIST_SIZE, "kx.soundout~");
    return 0;
}

t_class *make_class(const char *name, bool multi)
{
    t_class *c = class_new(name, module_method(soundout_new), module_method(soundout_free),
                           sizeof(t_soundout), nullptr, ZOL_ARG_GIMME, 0);
    class_dspinit(c);
    dacimpl_initclass(c);
    class_addmethod(c, module_method(soundout_getdacimpl), "getdacimpl", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(soundout_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(soundout_saveprefs), "saveprefs", ZOL_ARG_CANT, 0);
    if (multi)
        class_addmethod(c, module_method(soundout_refpagename), "refpagename", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    return c;
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    z_sysinit();
    single_class = make_class("soundout~", false);
    multi_class = make_class("kx.soundout~", true);
}
