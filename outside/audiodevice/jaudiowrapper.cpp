// SPDX-License-Identifier: GPL-3.0-or-later
/* The audio device wrapper classes. The wrapper keeps no lock: its messages come from the
   caller's threads, and the device's thread reads only the callbacks (atomics). */
#include "outside/audiodevice/jaudiowrapper_internal.h"

#include "outside/audiodevice/jaudiowrapper.h"

#include <memory>
#include <mutex>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// Wraps the JUCE audio devices in two object classes: a wrapper that drives one device, and a type
// list that hands out the names of the device types. jaw_initclasses registers both, and the
// device types are made once for the process and shared by the wrappers, which only borrow them. A
// wrapper picks its type and default device in jaw_new, opens the device on start, and closes and
// reopens it when the sample rate or vector size changes. The device indexes it reports count from
// 1, with 0 for "None", to match the lists of device names. jaw_quit drops the shared types, so
// wrappers have to be freed before it.
struct JawProcess {
    std::unique_ptr<juce::AudioDeviceManager> manager;
    juce::OwnedArray<juce::AudioIODeviceType> types;
    std::vector<t_symbol *> names;
};

JawProcess *jaw_process = nullptr;  // message thread

// The manager and the platform's types, made on first use (a start without sound makes none).
JawProcess *jaw_types()
{
    if (jaw_process) return jaw_process;
    try {
        auto process = std::make_unique<JawProcess>();
        process->manager = std::make_unique<juce::AudioDeviceManager>();
        process->manager->createAudioDeviceTypes(process->types);
        // The names run parallel to the types: jaw_new finds a name's position and takes the type
        // at the same index, so the two lists must grow together.
        for (auto *type : process->types)
            process->names.push_back(gensym(type->getTypeName().toRawUTF8()));
        // Published only when complete. After an exception the unique_ptr cleans up, the pointer
        // stays null and the next call tries again.
        jaw_process = process.release();
    } catch (...) {
    }
    return jaw_process;
}
t_class *jaw_wrapper_class = nullptr;
t_class *jaw_typelist_class = nullptr;

// The type is borrowed from the shared list; the device, the callbacks and the adapter belong to
// the wrapper and are deleted in jaw_free. The device may be null, and the methods that use it
// test for that.
struct JawWrapper {
    t_object ob;
    juce::AudioIODeviceType *type;
    juce::AudioIODevice *device;
    t_jaw_callbacks *callbacks;
    WrapperCallback *adapter;
    double samplerate;
    int32_t vectorsize;
    t_symbol *inputname;
    t_symbol *outputname;
};

template <class T>
T *jaw_block(size_t count)
{
    // Room for at least one element, so an empty list still asks for a block of nonzero size. The
    // memory comes from sysmem and is released with sysmem_freeptr.
    return reinterpret_cast<T *>(sysmem_newptr(t_ptr_size(sizeof(T) * (count ? count : 1))));
}

// The names as a new block of symbols, with "None" first when asked.
void jaw_symbols(const juce::StringArray &names, bool none_first, t_symbol ***out,
                 t_atom_long *count)
{
    // Cleared first, so a failed allocation leaves the caller with null and 0.
    if (out) *out = nullptr;
    if (count) *count = 0;
    const size_t n = size_t(names.size()) + (none_first ? 1 : 0);
    t_symbol **block = jaw_block<t_symbol *>(n);
    if (!block) return;
    size_t i = 0;
    if (none_first) block[i++] = gensym("None");
    for (const juce::String &name : names) block[i++] = gensym(name.toRawUTF8());
    if (out) *out = block;
    else sysmem_freeptr(block);
    // Set even when no block is wanted, so a caller can ask for the count alone. Two devices with
    // "None" in front give 3.
    if (count) *count = t_atom_long(n);
}

// 1 + the name's place in the list, 0 when it is not there.
t_atom_long jaw_index_of(const juce::StringArray &names, t_symbol *name)
{
    if (!name || !*name->s_name) return 0;
    const int at = names.indexOf(juce::String::fromUTF8(name->s_name));
    // Matches the lists that start with "None": for the devices A and B, B gives 2, its place in
    // None, A, B.
    return at < 0 ? 0 : t_atom_long(at) + 1;
}

void jaw_open(JawWrapper *x)
{
    // A device that is already open is left as it is, so callers can ask without checking first.
    if (!x->device || x->device->isOpen()) return;
    juce::BigInteger inputs, outputs;
    const int in = x->device->getInputChannelNames().size();
    const int out = x->device->getOutputChannelNames().size();
    // Turns on every channel the device names: two inputs set bits 0 and 1.
    if (in > 0) inputs.setRange(0, in, true);
    if (out > 0) outputs.setRange(0, out, true);
    x->device->open(inputs, outputs, x->samplerate, int(x->vectorsize));  // its error is ignored
}

void jaw_restart(JawWrapper *x)
{
    if (!x->device || !x->device->isOpen()) return;
    // Read before the device is stopped and closed, since afterwards it can no longer tell. A
    // device that was open but idle is reopened without being started.
    const bool playing = x->device->isPlaying();
    if (playing) x->device->stop();
    x->device->close();
    jaw_open(x);
    // Reopening with the new settings can fail, so the device is started only if it is open again.
    if (playing && x->device->isOpen()) x->device->start(x->adapter);
}

void jaw_delete_device(JawWrapper *x)
{
    delete x->device;
    x->device = nullptr;
}

void jaw_create(JawWrapper *x, t_symbol *input, t_symbol *output)
{
    // JUCE takes the output name first, then the input name. A null symbol is passed as an empty
    // name.
    x->device = x->type->createDevice(juce::String::fromUTF8(output ? output->s_name : ""),
                                      juce::String::fromUTF8(input ? input->s_name : ""));
}

t_symbol *jaw_default_name(juce::AudioIODeviceType &type, bool input)
{
    const juce::StringArray names = type.getDeviceNames(input);
    const int at = type.getDefaultDeviceIndex(input);
    if (names.isEmpty()) return gensym("");
    // A default index out of range, such as -1, falls back to the first device.
    return gensym(names[at >= 0 && at < names.size() ? at : 0].toRawUTF8());
}

void *jaw_new(void *user, t_symbol *typename_) noexcept
{
    if (!jaw_types()) return nullptr;
    juce::AudioIODeviceType *type = nullptr;
    // No name, or an empty one, takes the first type; otherwise the symbols are compared by
    // address, and the loop ends at the first match.
    const bool first = !typename_ || !*typename_->s_name;
    for (size_t i = 0; i < jaw_process->names.size() && !type; ++i)
        if (first || jaw_process->names[i] == typename_) type = jaw_process->types[int(i)];
    if (!type) {
        error("unknown audio device type %s", typename_ ? typename_->s_name : "");
        return nullptr;
    }
    auto *x = static_cast<JawWrapper *>(object_alloc(jaw_wrapper_class));
    if (!x) return nullptr;
    x->type = type;
    try {
        x->callbacks = new t_jaw_callbacks;
        x->callbacks->user = user;
        x->adapter = new WrapperCallback(*x->callbacks);
        // JUCE requires a scan before a type is asked for its device names or for a device.
        type->scanForDevices();
        x->inputname = jaw_default_name(*type, true);
        x->outputname = jaw_default_name(*type, false);
        jaw_create(x, x->inputname, x->outputname);
        type->addListener(x->adapter);
    } catch (...) {
        // Whatever was made before the exception is released along with the object.
        object_free(x);
        return nullptr;
    }
    return x;
}

void jaw_free(JawWrapper *x) noexcept
{
    // The device goes first, because while it runs it calls the adapter. The adapter is then taken
    // off the type's listeners before it is deleted, since the type outlives this wrapper, and the
    // callbacks it was built on go last.
    if (x->device) {
        x->device->stop();
        x->device->close();
    }
    jaw_delete_device(x);
    if (x->adapter && x->type) x->type->removeListener(x->adapter);
    delete x->adapter;
    x->adapter = nullptr;
    delete x->callbacks;
    x->callbacks = nullptr;
}

void jaw_getdevicenames(JawWrapper *x, t_atom_long output, t_symbol ***names,
                        t_atom_long *count) noexcept
{
    try {
        // Scans again on each request, so devices plugged in or removed since the last one are
        // taken into account.
        x->type->scanForDevices();
        jaw_symbols(x->type->getDeviceNames(output == 0), true, names, count);
    } catch (...) {
        if (names) *names = nullptr;
        if (count) *count = 0;
    }
}

void jaw_getdefaultdeviceindex(JawWrapper *x, t_atom_long output, t_atom_long *index) noexcept
{
    if (!index) return;
    const bool input = output == 0;
    *index = x->type->getDeviceNames(input).isEmpty()
                 ? 0
                 : t_atom_long(juce::jmax(0, x->type->getDefaultDeviceIndex(input))) + 1;
}

void jaw_currentindex(JawWrapper *x, bool input, t_atom_long *index)
{
    if (!index) return;
    *index = 0;
    // Without a device the answer is 0, even though the names last asked for are still stored.
    if (!x->device) return;
    try {
        x->type->scanForDevices();
        *index = jaw_index_of(x->type->getDeviceNames(input), input ? x->inputname : x->outputname);
    } catch (...) {
    }
}

void jaw_getcurrentinputdeviceindex(JawWrapper *x, t_atom_long *index) noexcept
{
    jaw_currentindex(x, true, index);
}

void jaw_getcurrentoutputdeviceindex(JawWrapper *x, t_atom_long *index) noexcept
{
    jaw_currentindex(x, false, index);
}

void jaw_createdevice(JawWrapper *x, t_symbol *input, t_symbol *output) noexcept
{
    // The old device is deleted before the new one is made, so the two never exist side by side.
    // The new one is not opened here; jaw_start does that.
    jaw_delete_device(x);
    x->inputname = input;
    x->outputname = output;
    try {
        jaw_create(x, input, output);
    } catch (...) {
        x->device = nullptr;
    }
}

void jaw_channelcount(JawWrapper *x, bool input, t_atom_long *count)
{
    if (!count) return;
    *count = !x->device ? 0
             : input    ? x->device->getInputChannelNames().size()
                        : x->device->getOutputChannelNames().size();
}

void jaw_getnuminputchannels(JawWrapper *x, t_atom_long *count) noexcept
{
    jaw_channelcount(x, true, count);
}

void jaw_getnumoutputchannels(JawWrapper *x, t_atom_long *count) noexcept
{
    jaw_channelcount(x, false, count);
}

void jaw_channelnames(JawWrapper *x, bool input, t_symbol ***names, t_atom_long *count)
{
    if (!x->device) {
        // No device gives an empty list rather than an error. Channel lists carry no "None",
        // unlike the device lists.
        if (names) *names = nullptr;
        if (count) *count = 0;
        return;
    }
    try {
        jaw_symbols(input ? x->device->getInputChannelNames()
                          : x->device->getOutputChannelNames(),
                    false, names, count);
    } catch (...) {
    }
}

void jaw_getinputchannelnames(JawWrapper *x, t_symbol ***names, t_atom_long *count) noexcept
{
    jaw_channelnames(x, true, names, count);
}

void jaw_getoutputchannelnames(JawWrapper *x, t_symbol ***names, t_atom_long *count) noexcept
{
    jaw_channelnames(x, false, names, count);
}

void jaw_getsamplerates(JawWrapper *x, double **rates, t_atom_long *count) noexcept
{
    if (rates) *rates = nullptr;
    if (count) *count = 0;
    if (!x->device) return;
    const juce::Array<double> offered = x->device->getAvailableSampleRates();
    // Copied into a block of its own, because the array from JUCE ends with this call.
    double *block = jaw_block<double>(size_t(offered.size()));
    if (!block) return;
    for (int i = 0; i < offered.size(); ++i) block[i] = offered[i];
    if (rates) *rates = block;
    else sysmem_freeptr(block);
    if (count) *count = offered.size();
}

void jaw_getvectorsizes(JawWrapper *x, int32_t **sizes, t_atom_long *count) noexcept
{
    if (sizes) *sizes = nullptr;
    if (count) *count = 0;
    if (!x->device) return;
    const juce::Array<int> offered = x->device->getAvailableBufferSizes();
    int32_t *block = jaw_block<int32_t>(size_t(offered.size()));
    if (!block) return;
    for (int i = 0; i < offered.size(); ++i) block[i] = int32_t(offered[i]);
    if (sizes) *sizes = block;
    else sysmem_freeptr(block);
    if (count) *count = offered.size();
}

void jaw_getdefaultsamplerate(JawWrapper *x, double *rate) noexcept
{
    if (!rate) return;
    *rate = 44100.0;
    if (!x->device) return;
    const juce::Array<double> offered = x->device->getAvailableSampleRates();
    // 44100 is kept when the device offers it or lists no rates at all; a device offering only
    // 48000 and 96000 gives 48000.
    if (!offered.isEmpty() && !offered.contains(44100.0)) *rate = offered[0];
}

void jaw_getdefaultvectorsize(JawWrapper *x, t_atom_long *size) noexcept
{
    // With no device to ask, 512 is the answer.
    if (size) *size = x->device ? x->device->getDefaultBufferSize() : 512;
}

void jaw_setsamplerate(JawWrapper *x, t_atom_long rate) noexcept
{
    // An unchanged rate returns early, so playing audio is not interrupted for nothing. If the
    // device is closed, the new rate is only stored and used at the next open.
    if (double(rate) == x->samplerate) return;
    x->samplerate = double(rate);
    jaw_restart(x);
}

void jaw_setvectorsize(JawWrapper *x, t_atom_long size) noexcept
{
    // The range is checked before the cast, so the value always fits in 32 bits. Sizes from 0 to
    // 16777216 are accepted.
    if (size < 0 || size > (t_atom_long(1) << 24) || int32_t(size) == x->vectorsize) return;
    x->vectorsize = int32_t(size);
    jaw_restart(x);
}

void jaw_setiocallback(JawWrapper *x, t_jaw_iocallback io) noexcept
{
    // The release order makes what the caller wrote beforehand visible to a thread that loads the
    // pointer with acquire.
    x->callbacks->io.store(io, std::memory_order_release);
}

void jaw_sethardwarecallback(JawWrapper *x, t_jaw_hardwarecallback hardware) noexcept
{
    x->callbacks->hardware.store(hardware, std::memory_order_release);
}

void jaw_start(JawWrapper *x) noexcept
{
    jaw_open(x);
    // jaw_open does not report a failure, so the state of the device is checked before it is
    // started.
    if (x->device && x->device->isOpen()) x->device->start(x->adapter);
}

void jaw_stop(JawWrapper *x) noexcept
{
    // The device is stopped but stays open, so a later start need not open it again.
    if (x->device && x->device->isOpen()) x->device->stop();
}

// Accepts the message and does nothing.
void jaw_audiocaptureauth(JawWrapper *) noexcept {}

void *jaw_typelist_new() noexcept
{
    return jaw_typelist_class ? object_alloc(jaw_typelist_class) : nullptr;
}

void *jaw_gettypes(t_object *, t_symbol ***names, t_atom_long *count) noexcept
{
    if (!jaw_types()) return nullptr;
    // Unlike the other lists this is not a copy: the array belongs to the shared record, must not
    // be freed by the caller, and can move when jaw_addtype adds a name. The returned manager is
    // borrowed too.
    if (names) *names = jaw_process->names.empty() ? nullptr : jaw_process->names.data();
    if (count) *count = t_atom_long(jaw_process->names.size());
    return jaw_process->manager.get();
}

void jaw_register(t_class *c)
{
// Each line registers jaw_<name> under the message <name>. The listed types become template
// arguments, so they must match the parameters of that function after the wrapper.
#define JAW_METHOD(name, ...) \
    class_addcodemethod(c, as_method(answer_null<jaw_##name, JawWrapper *, ##__VA_ARGS__>), #name)
    JAW_METHOD(getdevicenames, t_atom_long, t_symbol ***, t_atom_long *);
    JAW_METHOD(getdefaultdeviceindex, t_atom_long, t_atom_long *);
    JAW_METHOD(getcurrentinputdeviceindex, t_atom_long *);
    JAW_METHOD(getcurrentoutputdeviceindex, t_atom_long *);
    JAW_METHOD(createdevice, t_symbol *, t_symbol *);
    JAW_METHOD(getnuminputchannels, t_atom_long *);
    JAW_METHOD(getnumoutputchannels, t_atom_long *);
    JAW_METHOD(getinputchannelnames, t_symbol ***, t_atom_long *);
    JAW_METHOD(getoutputchannelnames, t_symbol ***, t_atom_long *);
    JAW_METHOD(getsamplerates, double **, t_atom_long *);
    JAW_METHOD(getvectorsizes, int32_t **, t_atom_long *);
    JAW_METHOD(getdefaultsamplerate, double *);
    JAW_METHOD(getdefaultvectorsize, t_atom_long *);
    JAW_METHOD(setsamplerate, t_atom_long);
    JAW_METHOD(setvectorsize, t_atom_long);
    JAW_METHOD(setiocallback, t_jaw_iocallback);
    JAW_METHOD(sethardwarecallback, t_jaw_hardwarecallback);
    JAW_METHOD(start);
    JAW_METHOD(stop);
    JAW_METHOD(audiocaptureauth);
#undef JAW_METHOD
}

}  // namespace

void jaw_initclasses(void) noexcept
{
    static std::once_flag once;
    try {
        // An exception leaves the flag unset and the next call tries again, while a null class
        // returns normally and counts as done.
        std::call_once(once, [] {
            t_class *w = class_new("jaudiowrapper", as_method(jaw_new), as_method(jaw_free),
                                   sizeof(JawWrapper), nullptr, ZOL_ARG_CANT, 0);
            t_class *t = class_new("jaw_typelist", as_method(jaw_typelist_new), nullptr,
                                   sizeof(t_object), nullptr, 0);
            if (!w || !t) return;
            jaw_register(w);
            class_addcodemethod(t, as_method(jaw_gettypes), "gettypes");
            class_register(gensym("nobox"), w);
            class_register(gensym("nobox"), t);
            // Set after both classes are registered; until then jaw_typelist_new answers null.
            jaw_wrapper_class = w;
            jaw_typelist_class = t;
        });
    } catch (...) {  // the classes stay unknown
    }
}

void jaw_addtype(juce::AudioIODeviceType *type) noexcept
{
    if (!jaw_types() || !type) return;
    try {
        // The owned array takes over the type and deletes it with the shared record, so the caller
        // must not delete it after this.
        jaw_process->types.add(type);
        jaw_process->names.push_back(gensym(type->getTypeName().toRawUTF8()));
    } catch (...) {
    }
}

void jaw_quit(void) noexcept
{
    // Deletes the types that the wrappers point to. jaw_free still uses its type to remove the
    // listener, so it has to run before this. A later call to jaw_types would build a new record.
    delete jaw_process;
    jaw_process = nullptr;
}
