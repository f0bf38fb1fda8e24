// SPDX-License-Identifier: GPL-3.0-or-later
/* A fake ReWire host for the tests: it loads the device library with dlopen and calls its
   exports with host records laid out at the offsets the library reads, from a thread of its
   own on its own timer, as a host's audio thread would. Each call's output (events, served
   channels, the first samples) is kept for the test, which waits for what it expects on a
   condition (the time given is only a hang guard). */
#pragma once

#include <dlfcn.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "rewire_bridge/rewire_bridge.h"

namespace rewire_host {

struct Exports {
    void *library = nullptr;
    int32_t (*open)(const void *) = nullptr;
    int32_t (*close)() = nullptr;
    int32_t (*set_audio_info)(const void *) = nullptr;
    int32_t (*device_info)(void *) = nullptr;
    int32_t (*name_and_version)(int32_t *, char *) = nullptr;
    int32_t (*event_info)(void *) = nullptr;
    int32_t (*bus_info)(uint16_t, void *) = nullptr;
    int32_t (*channel_info)(const void *, void *) = nullptr;
    int32_t (*controller_info)(const void *, uint16_t, void *) = nullptr;
    int32_t (*note_info)(const void *, uint16_t, void *) = nullptr;
    int32_t (*idle)() = nullptr;
    int32_t (*launched)() = nullptr;
    int32_t (*launch)() = nullptr;
    int32_t (*quit)() = nullptr;
    int32_t (*close_ok)() = nullptr;
    int32_t (*drive)(const void *, void *) = nullptr;

    bool load(const std::string &path)
    {
        library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) return false;
        auto get = [this](auto &to, const char *name) {
            to = reinterpret_cast<std::remove_reference_t<decltype(to)>>(dlsym(library, name));
            return to != nullptr;
        };
        return get(open, "RWDEFOpenDevice") && get(close, "RWDEFCloseDevice") &&
               get(set_audio_info, "RWDEFSetAudioInfo") && get(device_info, "RWDEFGetDeviceInfo") &&
               get(name_and_version, "RWDEFGetDeviceNameAndVersion") &&
               get(event_info, "RWDEFGetEventInfo") && get(bus_info, "RWDEFGetEventBusInfo") &&
               get(channel_info, "RWDEFGetEventChannelInfo") &&
               get(controller_info, "RWDEFGetEventControllerInfo") &&
               get(note_info, "RWDEFGetEventNoteInfo") && get(idle, "RWDEFIdle") &&
               get(launched, "RWDEFIsPanelAppLaunched") && get(launch, "RWDEFLaunchPanelApp") &&
               get(quit, "RWDEFQuitPanelApp") && get(close_ok, "RWDEFIsCloseOK") &&
               get(drive, "RWDEFDriveAudio");
    }
};

template <class T>
T get_at(const void *record, int32_t offset)
{
    T v {};
    std::memcpy(&v, static_cast<const char *>(record) + offset, sizeof v);
    return v;
}

template <class T>
void put_at(void *record, int32_t offset, T v)
{
    std::memcpy(static_cast<char *>(record) + offset, &v, sizeof v);
}

struct HostEvent {
    int16_t type;
    int32_t a;  // byte 4
    int32_t b;  // byte 8
    int64_t call;
    std::array<unsigned char, 24> bytes;  // the whole event
};

// What the host plays and sends; the test changes it between calls.
struct Transport {
    int32_t position = 0;  // ticks
    int32_t frames = 512;
    int32_t playing = 0;
    int32_t tempo = 120000;
    int32_t numerator = 4;
    int32_t denominator = 4;
    int32_t channels = 2;  // wanted: 0 .. channels - 1
    int32_t capacity = 64;  // events the host takes back from a call
    std::vector<std::array<unsigned char, 24>> events;  // sent with the next call only
};

class Host {
public:
    static constexpr int32_t buffer_frames = 4096;

    explicit Host(Exports &x) : x_(x), buffers_(256, std::vector<float>(buffer_frames, 7.0f)) {}
    ~Host() { stop(); }

    // The host's main-thread calls take the same lock, so they never cross an audio call.
    template <class F>
    auto main_thread(F f)
    {
        std::lock_guard guard(mutex_);
        return f();
    }

    void start(int32_t period_ms = 1)
    {
        period_ = period_ms;
        thread_ = std::thread([this] { run(); });
    }
    void stop()
    {
        {
            std::lock_guard guard(mutex_);
            over_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    // No calls while paused, as a host that hangs.
    void pause(bool on)
    {
        {
            std::lock_guard guard(mutex_);
            paused_ = on;
        }
        changed_.notify_all();
    }
    void change(const std::function<void(Transport &)> &f)
    {
        std::lock_guard guard(mutex_);
        f(transport_);
    }
    // Waits until pred (called under the lock) holds; false past the guard.
    bool until(const std::function<bool()> &pred, int ms = 30000)
    {
        std::unique_lock guard(mutex_);
        return changed_.wait_for(guard, std::chrono::milliseconds(ms), pred);
    }
    int64_t calls() const { return calls_; }
    const std::vector<HostEvent> &events() const { return events_; }
    bool served(int32_t channel) const { return served_[channel / 8] >> (channel % 8) & 1; }
    float sample(int32_t channel, int32_t k) const { return buffers_[channel][k]; }
    int32_t launched = 0;

private:
    void run()
    {
        std::unique_lock guard(mutex_);
        while (!over_) {
            changed_.wait_for(guard, std::chrono::milliseconds(period_));
            if (over_) break;
            if (paused_) continue;
            call();
            changed_.notify_all();
        }
    }
    void call()
    {
        std::vector<unsigned char> in(rwdef_in_size, 0), out(rwdef_out_size, 0);
        std::vector<std::array<unsigned char, 24>> sent = transport_.events;
        transport_.events.clear();
        put_at<int32_t>(in.data(), rwdef_in_event_count, static_cast<int32_t>(sent.size()));
        put_at<const void *>(in.data(), rwdef_in_events, sent.data());
        for (int32_t c = 0; c < transport_.channels; ++c) in[rwdef_in_wanted + c / 8] |= 1 << (c % 8);
        for (int32_t c = 0; c < 256; ++c)
            put_at<float *>(in.data(), rwdef_in_buffers + 8 * c, buffers_[c].data());
        put_at<int32_t>(in.data(), rwdef_in_position, transport_.position);
        put_at<int32_t>(in.data(), rwdef_in_frames, transport_.frames);
        put_at<int32_t>(in.data(), rwdef_in_playing, transport_.playing);
        put_at<int32_t>(in.data(), rwdef_in_tempo, transport_.tempo);
        put_at<int32_t>(in.data(), rwdef_in_numerator, transport_.numerator);
        put_at<int32_t>(in.data(), rwdef_in_denominator, transport_.denominator);
        std::vector<std::array<unsigned char, 24>> got(64);
        put_at<int32_t>(out.data(), rwdef_out_event_capacity, transport_.capacity);
        put_at<void *>(out.data(), rwdef_out_events, got.data());
        x_.drive(in.data(), out.data());
        ++calls_;
        int32_t n = get_at<int32_t>(out.data(), rwdef_out_event_count);
        for (int32_t i = 0; i < n && i < 64; ++i)
            events_.push_back({get_at<int16_t>(got[i].data(), 0), get_at<int32_t>(got[i].data(), 4),
                               get_at<int32_t>(got[i].data(), 8), calls_, got[i]});
        std::memcpy(served_, out.data() + rwdef_out_served, sizeof served_);
        launched = x_.launched();
        x_.idle();
    }

    Exports &x_;
    std::vector<std::vector<float>> buffers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
    Transport transport_;
    std::vector<HostEvent> events_;
    unsigned char served_[32] = {};
    int64_t calls_ = 0;
    int period_ = 1;
    bool over_ = false;
    bool paused_ = false;
};

}  // namespace rewire_host
