// SPDX-License-Identifier: GPL-3.0-or-later
/* The main-thread pump. Wake-ups from any thread only mark a kind as pending and arrange one
   service: a posted message when something is due within 1 ms, else a one-shot toolkit timer
   for the shortest wait among the pending kinds. The service runs on the main thread, with the
   pump's lock released around every pass, and arranges the next one only while work is pending,
   so an idle main thread is never woken. A wake-up that finds a later service arranged brings it
   forward, so a waiting redraw never holds back the queue or a due clock. With overdrive on the
   timer thread runs the ticks, and a scheduler wake-up is only cleared. Locks: the hooks hold the
   instance lock (which keeps the pump alive) around the pump's own lock; the toolkit's calls
   that arrange a service are made with the pump's lock released. */
#include "app/shell/mainpump.h"

#include <cmath>

#include "kernel/sched/queue_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "kernel/sched/systimer_internal.h"

namespace {

constexpr double at_once_ms = 1.0;  // due this soon: post rather than time

std::mutex instance_lock;
MainThreadEventHandler *instance = nullptr;  // under instance_lock

void wake_current(int32_t which)
{
    std::scoped_lock guard(instance_lock);
    if (instance) instance->wake(which);
}

void wake_queue()
{
    wake_current(SCHED_WAKE_QUEUE);
}

void wake_sysqelem()
{
    wake_current(SCHED_WAKE_SYSQELEM);
}

void wake_scheduler()
{
    wake_current(SCHED_WAKE_SCHEDULER);
}

// The scheduler tick at the time the system timer last computed.
void scheduler_pass()
{
    double time = systimer_getticktime();
    sched_tick(1, &time);
}

constexpr MainThreadEventHandler::Passes real_passes = {sched_dequeue, sysqelem_service,
                                                        scheduler_pass};

}  // namespace

void mainpump_installhooks() noexcept
{
    sched_setwakehook(SCHED_WAKE_QUEUE, wake_queue);
    sched_setwakehook(SCHED_WAKE_SYSQELEM, wake_sysqelem);
    sched_setwakehook(SCHED_WAKE_SCHEDULER, wake_scheduler);
}

MainThreadEventHandler::MainThreadEventHandler() : MainThreadEventHandler(real_passes)
{
}

MainThreadEventHandler::MainThreadEventHandler(const Passes &passes) : passes(passes)
{
    std::scoped_lock guard(instance_lock);
    instance = this;
}

MainThreadEventHandler::~MainThreadEventHandler()
{
    {
        std::scoped_lock guard(instance_lock);
        if (instance == this) instance = nullptr;
    }
    stopTimer();  // messages still posted to this listener are dropped by the toolkit
}

MainThreadEventHandler *MainThreadEventHandler::current()
{
    std::scoped_lock guard(instance_lock);
    return instance;
}

void MainThreadEventHandler::wake(int32_t which)
{
    if (which < SCHED_WAKE_QUEUE || which > SCHED_WAKE_SCHEDULER) return;
    int32_t delay_ms = 0;
    Arrangement how = Arrangement::none;
    {
        std::scoped_lock guard(lock);
        if (pending[which]) return;
        pending[which] = true;
        how = scheduleNext(delay_ms);
    }
    arrange(how, delay_ms);
}

void MainThreadEventHandler::triggerAll()
{
    int32_t delay_ms = 0;
    Arrangement how = Arrangement::none;
    {
        std::scoped_lock guard(lock);
        pending[SCHED_WAKE_QUEUE] = true;
        pending[SCHED_WAKE_SYSQELEM] = true;
        how = scheduleNext(delay_ms);
    }
    arrange(how, delay_ms);
}

void MainThreadEventHandler::setInterval(double milliseconds)
{
    if (!(milliseconds > 0.0)) return;
    std::scoped_lock guard(lock);
    interval = milliseconds;
}

double MainThreadEventHandler::getInterval()
{
    std::scoped_lock guard(lock);
    return interval;
}

double MainThreadEventHandler::nextDelay()
{
    std::scoped_lock guard(lock);
    return nextDelayLocked(systimer_gettime());
}

double MainThreadEventHandler::nextDelayLocked(double now)
{
    const double intervals[3] = {interval, sysqelemInterval, interval};
    double delay = 0.0;
    for (int32_t which = SCHED_WAKE_QUEUE; which <= SCHED_WAKE_SCHEDULER; ++which) {
        if (!pending[which]) continue;
        double elapsed = std::max(0.0, now - lastPass[which]);
        if (intervals[which] <= elapsed) return 0.0;  // this one is due now
        double wait = intervals[which] - elapsed;
        if (delay == 0.0 || wait < delay) delay = wait;
    }
    return delay;
}

MainThreadEventHandler::Arrangement MainThreadEventHandler::scheduleNext(int32_t &delay_ms)
{
    if (inService) return Arrangement::none;  // the running pass arranges the next one
    double now = systimer_gettime();
    double delay = nextDelayLocked(now);
    if (scheduled && now + delay >= arrangedFor - at_once_ms) return Arrangement::none;
    scheduled = true;
    arrangedFor = now + delay;
    if (delay <= at_once_ms) return Arrangement::post;
    delay_ms = static_cast<int32_t>(delay);
    return Arrangement::timer;
}

void MainThreadEventHandler::arrange(Arrangement how, int32_t delay_ms)
{
    if (how == Arrangement::post) postMessage(new juce::Message());
    else if (how == Arrangement::timer) startTimer(delay_ms);
}

void MainThreadEventHandler::service()
{
    std::unique_lock guard(lock);
    scheduled = false;
    inService = true;
    if (pending[SCHED_WAKE_QUEUE]) {
        pending[SCHED_WAKE_QUEUE] = false;
        guard.unlock();
        passes.queue();
        double end = systimer_gettime();
        guard.lock();
        lastPass[SCHED_WAKE_QUEUE] = end;
    }
    if (pending[SCHED_WAKE_SYSQELEM]) {
        pending[SCHED_WAKE_SYSQELEM] = false;
        guard.unlock();
        passes.sysqelem();
        double end = systimer_gettime();
        guard.lock();
        lastPass[SCHED_WAKE_SYSQELEM] = end;
    }
    if (pending[SCHED_WAKE_SCHEDULER]) {
        pending[SCHED_WAKE_SCHEDULER] = false;  // with overdrive on, the timer thread ticks
        if (!sched_getoverdrive()) {
            guard.unlock();
            passes.scheduler();
            double end = systimer_gettime();
            guard.lock();
            lastPass[SCHED_WAKE_SCHEDULER] = end;
        }
    }
    inService = false;
    int32_t delay_ms = 0;
    Arrangement how = Arrangement::none;
    const bool more = pending[SCHED_WAKE_QUEUE] || pending[SCHED_WAKE_SYSQELEM] ||
                      pending[SCHED_WAKE_SCHEDULER];
    if (more) how = scheduleNext(delay_ms);
    guard.unlock();
    arrange(how, delay_ms);
    if (!more && afterIdlePass) afterIdlePass(afterIdleContext);
}

void MainThreadEventHandler::setAfterIdlePass(void (*call)(void *), void *context)
{
    afterIdlePass = call;
    afterIdleContext = context;
}

bool MainThreadEventHandler::isIdle()
{
    std::scoped_lock guard(lock);
    return !pending[SCHED_WAKE_QUEUE] && !pending[SCHED_WAKE_SYSQELEM] &&
           !pending[SCHED_WAKE_SCHEDULER] && !scheduled && !inService;
}

void MainThreadEventHandler::handleMessage(const juce::Message &)
{
    service();
}

void MainThreadEventHandler::timerCallback()
{
    stopTimer();
    service();
}
