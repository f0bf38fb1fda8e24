// SPDX-License-Identifier: GPL-3.0-or-later
/* The device change detector and the "jdevicechangedetector" object that owns one for a
   client. */
#include "ui/windows/DeviceChangeDetector.h"

#include "kernel/object/classes/method_cast.h"
#include "platform/devicewatch_os.h"
#include "zol_atom.h"

// Opens the watch and hears it through the event loop. If opening fails, descriptor stays negative
// and isWatching() is false, but a direct deviceEvent() still starts the count.
DeviceChangeDetector::DeviceChangeDetector(const juce::String &name) : className(name)
{
    descriptor = devicewatch_os_open("/dev");
    if (descriptor < 0) return;  // nothing to hear: no call ever comes
    const int32_t fd = descriptor;
    // The callback holds this, so the destructor has to unregister it. A wake-up whose drain gives
    // 0 or less starts no count.
    juce::LinuxEventLoop::registerFdCallback(fd, [this, fd](int) {
        if (devicewatch_os_drain(fd) > 0) deviceEvent();
    });
}

DeviceChangeDetector::~DeviceChangeDetector()
{
    if (descriptor >= 0) {
        // Unregistered before the close, so the loop never polls a closed descriptor or a reused
        // number.
        juce::LinuxEventLoop::unregisterFdCallback(descriptor);
        devicewatch_os_close(descriptor);
    }
    stopTimer();
}

void DeviceChangeDetector::deviceEvent()
{
    // Events at 0, 200 and 400 ms give one call at about 900 ms.
    startTimer(settleMs);  // a running count starts again
}

void DeviceChangeDetector::timerCallback()
{
    // Toolkit timers repeat, so this one is stopped to give one call per burst. Stopping comes
    // first: an event during the call may start a new count, which must survive.
    stopTimer();
    systemDeviceChanged();
}

ZolDeviceChangeDetector::ZolDeviceChangeDetector(const juce::String &name, t_object *d)
    : DeviceChangeDetector(name), detector(d)
{
}

namespace {

struct t_jdevicechangedetector {
    // Must stay first: systemDeviceChanged() casts the pointer to ob back to the whole struct.
    t_object ob;
    t_object *client;                   // told of changes; not owned
    ZolDeviceChangeDetector *detector;  // owned
};

t_class *devicechange_class = nullptr;

void *devicechange_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_object *client = ac > 0 && av && atom_gettype(av) == atomtype_obj
                           ? static_cast<t_object *>(atom_getobj(av))
                           : nullptr;
    if (!client) return nullptr;
    t_symbol *name = ac > 1 && atom_gettype(av + 1) == atomtype_sym ? atom_getsym(av + 1)
                                                                    : gensym("");
    auto *x = static_cast<t_jdevicechangedetector *>(object_alloc(devicechange_class));
    if (!x) return nullptr;
    x->client = client;
    try {
        x->detector = new ZolDeviceChangeDetector(juce::String(name->s_name), &x->ob);
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void devicechange_free(t_jdevicechangedetector *x) noexcept
{
    // Deleting the detector also ends a pending count, so the client hears nothing afterwards.
    delete x->detector;
    x->detector = nullptr;
}

}  // namespace

void ZolDeviceChangeDetector::systemDeviceChanged()
{
    auto *x = reinterpret_cast<t_jdevicechangedetector *>(detector);
    if (x && x->client) object_method(x->client, gensym("devicechangedetected"));
}

void jdevicechangedetector_initclass(void) noexcept
{
    if (devicechange_class) return;
    t_class *c = class_new("jdevicechangedetector", as_method(devicechange_new),
                           as_method(devicechange_free), sizeof(t_jdevicechangedetector),
                           nullptr, ZOL_ARG_GIMME, 0);
    class_register(gensym("nobox"), c);
    devicechange_class = c;
}

DeviceChangeDetector *jdevicechangedetector_detector(t_object *x) noexcept
{
    // The class is checked before the cast: null, an object of another class or a call before
    // registration gives null.
    return x && devicechange_class && object_class(x) == devicechange_class
               ? reinterpret_cast<t_jdevicechangedetector *>(x)->detector
               : nullptr;
}
