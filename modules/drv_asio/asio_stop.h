// SPDX-License-Identifier: GPL-3.0-or-later
/* The stop handshake of the ASIO driver: a stop request is acknowledged by the third buffer
   switch that sees it. The count is the module's, kept across requests: a request given up
   after its time limit leaves the count where it stood. */
#pragma once

#include <atomic>
#include <cstdint>

namespace asio_stop {

struct Countdown {
    std::atomic<int32_t> left{3};

    // Callback thread, on each switch while a stop is requested: true on the one that
    // acknowledges it, which sets the count back.
    bool tick()
    {
        if (left.fetch_sub(1, std::memory_order_relaxed) - 1 > 0) return false;
        left.store(3, std::memory_order_relaxed);
        return true;
    }
};

}  // namespace asio_stop
