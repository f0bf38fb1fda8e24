// SPDX-License-Identifier: GPL-3.0-or-later
/* "jaudiowrapper" and "jaw_typelist" (in "nobox"): the toolkit's audio device types and devices
   for the C code that drives a sound device. One toolkit device manager and the list of device
   types it makes for this platform live from their first use to jaw_quit (jaudiowrapper.h).

   jaw_typelist, made with no arguments:
     "gettypes" (t_symbol ***names, t_atom_long *count)  the type names (the runtime's, valid
                 while it runs); answers the device manager
   jaudiowrapper, made with (void *user, t_symbol *type); the empty symbol takes the first type,
   an unknown name posts "unknown audio device type %s" and makes nothing. Device lists put
   "None" first: index n is the n-th device name counted from 1, 0 none. Arrays handed out are
   sysmem_newptr blocks the caller frees.
     "getdevicenames" (t_atom_long output, t_symbol ***names, t_atom_long *count)
     "getdefaultdeviceindex" (t_atom_long output, t_atom_long *index)
     "getcurrentinputdeviceindex", "getcurrentoutputdeviceindex" (t_atom_long *index)
     "createdevice" (t_symbol *input, t_symbol *output)
     "getnuminputchannels", "getnumoutputchannels" (t_atom_long *count)
     "getinputchannelnames", "getoutputchannelnames" (t_symbol ***names, t_atom_long *count)
     "getsamplerates" (double **rates, t_atom_long *count)
     "getvectorsizes" (int32_t **sizes, t_atom_long *count)
     "getdefaultsamplerate" (double *rate), "getdefaultvectorsize" (t_atom_long *size)
     "setsamplerate", "setvectorsize" (t_atom_long)  restart an open device on a change
     "setiocallback" (t_jaw_iocallback), "sethardwarecallback" (t_jaw_hardwarecallback)
     "start", "stop", "audiocaptureauth" () */
#pragma once

#include <atomic>

#include <juce_audio_devices/juce_audio_devices.h>

#include "platform/internal_api.h"
#include "zol_object.h"

typedef void (*t_jaw_iocallback)(void *user, const float *const *inputs, int inputcount,
                                 float *const *outputs, int outputcount, int frames);
typedef void (*t_jaw_hardwarecallback)(void *user);

/* What the wrapper's callbacks read: written by the caller's threads, read on the device's. */
struct t_jaw_callbacks {
    void *user = nullptr;
    std::atomic<t_jaw_iocallback> io{nullptr};
    std::atomic<t_jaw_hardwarecallback> hardware{nullptr};
};

/* The toolkit-side listener of one wrapper: forwards every buffer to the I/O callback and a
   changed device list to the hardware callback; starting and stopping do nothing. */
class ZOL_INTERNAL WrapperCallback : public juce::AudioIODeviceCallback,
                                     public juce::AudioIODeviceType::Listener {
public:
    explicit WrapperCallback(t_jaw_callbacks &owner) : owner(owner) {}

    void audioDeviceIOCallbackWithContext(const float *const *inputs, int inputcount,
                                          float *const *outputs, int outputcount, int frames,
                                          const juce::AudioIODeviceCallbackContext &) override
    {
        if (t_jaw_iocallback io = owner.io.load(std::memory_order_acquire))
            io(owner.user, inputs, inputcount, outputs, outputcount, frames);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice *) override {}
    void audioDeviceStopped() override {}
    void audioDeviceError(const juce::String &) override {}
    void audioDeviceListChanged() override
    {
        if (t_jaw_hardwarecallback hardware = owner.hardware.load(std::memory_order_acquire))
            hardware(owner.user);
    }

private:
    t_jaw_callbacks &owner;
};

/* Adds a further device type at the end of the list (the list owns it); for types that the
   toolkit does not make itself. Message thread, before wrappers of it are made. */
ZOL_INTERNAL void jaw_addtype(juce::AudioIODeviceType *type) noexcept;
