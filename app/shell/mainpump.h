// SPDX-License-Identifier: GPL-3.0-or-later
/* The main-thread pump: the one object that, woken from any thread, runs on the main thread the
   queue pass, the system queue pass and, with overdrive off, the scheduler tick, each no more
   often than its interval. It lives in the application shell, beside the main-loop object that
   owns it, because it rides the toolkit's message loop (a posted message or a one-shot toolkit
   timer brings the main thread back); the kernel only sees its three wake-up hooks. */
#pragma once

#include <cstdint>
#include <mutex>

#include <juce_events/juce_events.h>

#include "platform/internal_api.h"

/* Installs the pump's wake-ups as the kernel's three wake-up hooks (queue, system queue,
   scheduler); they reach whichever pump exists and do nothing while none does. Start-up. */
ZOL_INTERNAL void mainpump_installhooks() noexcept;

class ZOL_INTERNAL MainThreadEventHandler : private juce::MessageListener, private juce::Timer {
public:
    /* The three passes; the real ones unless a test counts its own. Main thread. */
    struct Passes {
        void (*queue)();
        void (*sysqelem)();
        void (*scheduler)();
    };

    /* Main thread, with the toolkit's message manager running. Becomes the pump the wake-up
       hooks reach. */
    MainThreadEventHandler();
    explicit MainThreadEventHandler(const Passes &passes);
    ~MainThreadEventHandler() override;

    /* The pump the hooks reach, or null. */
    static MainThreadEventHandler *current();

    /* Any thread. Marks the kind (a SCHED_WAKE_ value) as pending and arranges a service. */
    void wake(int32_t which);
    /* Any thread. Marks the queue and the system queue as pending. */
    void triggerAll();
    /* The queue and scheduler interval in ms ("eventinterval"); values of 0 or less are
       ignored. */
    void setInterval(double milliseconds);
    double getInterval();
    /* The wait in ms before the next service: the shortest among the pending kinds not yet due,
       0 when one is due (or none is pending). */
    double nextDelay();
    /* One service pass. Main thread. */
    void service();
    /* Nothing pending, arranged or running. */
    bool isIdle();
    /* Called on the main thread at the end of every service pass that leaves nothing pending,
       so a headless run can look whether anything is left without polling; null for none. */
    void setAfterIdlePass(void (*call)(void *context), void *context);

private:
    enum class Arrangement { none, post, timer };

    Arrangement scheduleNext(int32_t &delay_ms);  // lock held
    double nextDelayLocked(double now);           // lock held
    void arrange(Arrangement how, int32_t delay_ms);
    void handleMessage(const juce::Message &message) override;
    void timerCallback() override;

    std::mutex lock;
    Passes passes;
    bool pending[3] = {false, false, false};  /* by SCHED_WAKE_ value, under lock */
    bool scheduled = false;                   /* a service is arranged and has not run */
    double arrangedFor = 0.0;                 /* timer's time (ms) the arranged service is due */
    bool inService = false;
    double interval = 2.0;                    /* ms, queue and scheduler */
    double sysqelemInterval = 33.3333;        /* ms */
    double lastPass[3] = {0.0, 0.0, 0.0};     /* timer's time (ms) each pass last ended */
    void (*afterIdlePass)(void *) = nullptr;  /* main thread */
    void *afterIdleContext = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainThreadEventHandler)
};
