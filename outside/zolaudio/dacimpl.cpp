// SPDX-License-Identifier: GPL-3.0-or-later
/* The audio output object's behaviour: channel numbers from its arguments (1 and 2 when it has
   none), one signal inlet per channel (or one multichannel inlet), the perform routine that
   adds each channel it receives into the driver's output buffer of its channel, and audio on
   and off from numbers at its left inlet. The channels of a multichannel inlet past those its
   arguments name go on from the last one named: "kx.soundout~ 3" plays two channels on 3
   and 4. */
#include <atomic>

#include "outside/zolaudio/zolaudio_internal.h"
#include "zol_sysmem.h"

using namespace zolaudio;

namespace {

t_dacimpl *impl_of(t_object *x)
{
    return static_cast<t_dacimpl *>(object_method(x, gensym("getdacimpl")));
}

// The logical output (from 0) that received channel i goes to; -1 for none.
int32_t logical_of(const t_dacimpl *impl, int32_t i)
{
    if (i < impl->d_count) return impl->d_channels[i] - 1;
    if (impl->d_flavour != 2 || impl->d_count == 0) return -1;
    return impl->d_channels[impl->d_count - 1] + (i - impl->d_count);
}

// The driver's output (from 0) that received channel i plays on, through the DSP object's
// routing of logical outputs; -1 for none. Any thread.
int32_t output_of(const t_dacimpl *impl, int32_t i)
{
    int32_t logical = logical_of(impl, i);
    t_dspobject *dsp = zolaudio_dsp();
    if (logical < 0 || !dsp || !dsp->d_outrouting || logical >= dsp->d_numlogical) return logical;
    return std::atomic_ref<int16_t>(dsp->d_outrouting[logical]).load(std::memory_order_relaxed);
}

void dac_perform(t_object *, t_object *, double **ins, int32_t numins, double **, int32_t,
                 int32_t frames, int32_t, void *userparam) noexcept
{
    auto *impl = static_cast<t_dacimpl *>(userparam);
    t_drv_header *h = engine_running_driver();
    if (!h || !h->d_outputs) return;
    for (int32_t i = 0; i < numins; ++i) {
        int32_t channel = output_of(impl, i);
        if (channel < 0 || channel >= h->d_numoutputs) continue;
        double *out = h->d_outputs[channel];
        const double *in = ins[i];
        for (int32_t k = 0; k < frames; ++k) out[k] += in[k];
    }
}

void dac_dsp64(t_object *x, t_object *chain, int16_t *, double, int32_t, int32_t) noexcept
{
    t_dacimpl *impl = impl_of(x);
    if (!impl || !impl->d_count) return;
    int32_t received = impl->d_count;
    if (impl->d_flavour == 2)
        received = static_cast<int32_t>(reinterpret_cast<t_atom_long>(
            object_method(chain, gensym("getnuminputchannels"), x, nullptr)));
    if (t_drv_header *h = engine_running_driver(); h && h->d_outputused) {
        for (int32_t i = 0; i < received; ++i) {
            int32_t channel = output_of(impl, i);
            if (channel >= 0 && channel < h->d_numoutputs) h->d_outputused[channel] = 1;
        }
    }
    dsp_add64(chain, x, dac_perform, 0, impl);
}

void dac_int(t_object *, t_atom_long n) noexcept
{
    if (n) engine_start();
    else engine_stop();
}

void dac_start(t_object *) noexcept
{
    engine_start();
}

void dac_stop(t_object *) noexcept
{
    engine_stop();
}

}  // namespace

void dacimpl_initclass(t_class *c) noexcept
{
    if (!c) return;
    class_addmethod(c, reinterpret_cast<method>(dac_dsp64), "dsp64", ZOL_ARG_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(dac_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, reinterpret_cast<method>(dac_start), "start", 0);
    class_addmethod(c, reinterpret_cast<method>(dac_stop), "stop", 0);
}

void dacimpl_initwithargs(t_dacimpl *impl, t_object *x, int32_t ac, t_atom *av, int32_t,
                          int32_t flavour) noexcept
{
    if (!impl || !x) return;
    int32_t count = 0;
    for (int32_t i = 0; i < ac; ++i)
        if (atom_gettype(&av[i]) == atomtype_long || atom_gettype(&av[i]) == atomtype_float)
            ++count;
    bool defaults = count == 0;
    if (defaults) count = 2;
    impl->d_channels = reinterpret_cast<int32_t *>(sysmem_newptrclear(count * sizeof(int32_t)));
    if (!impl->d_channels) return;
    int32_t k = 0;
    for (int32_t i = 0; !defaults && i < ac; ++i)
        if (atom_gettype(&av[i]) == atomtype_long || atom_gettype(&av[i]) == atomtype_float)
            impl->d_channels[k++] = static_cast<int32_t>(atom_getlong(&av[i]));
    if (defaults) impl->d_channels[0] = 1, impl->d_channels[1] = 2;
    impl->d_count = count;
    impl->d_flavour = static_cast<int8_t>(flavour);
    impl->d_owner = x;
    auto *px = reinterpret_cast<t_pxobject *>(x);
    if (flavour == 2) {
        z_dsp_setup(px, 1);
        px->z_misc |= ZOL_SIGNAL_FLAG_MULTICHANNEL_INLETS;
    } else {
        z_dsp_setup(px, count);
    }
}

void dacimpl_uninitialize(t_dacimpl *impl) noexcept
{
    if (!impl) return;
    if (impl->d_owner) z_dsp_free(reinterpret_cast<t_pxobject *>(impl->d_owner));
    if (impl->d_channels) sysmem_freeptr(impl->d_channels);
    impl->d_channels = nullptr;
    impl->d_count = 0;
    impl->d_owner = nullptr;
}
