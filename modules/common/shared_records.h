// SPDX-License-Identifier: GPL-3.0-or-later
/* Per-channel records that a signal box shares with its perform routine and its clock task
   without a lock. The main thread alone makes a new array (when the channel count changes),
   publishes it with one atomic pointer swap and frees the old one only once no reader holds
   it: a perform routine or a clock task takes a Reader for as long as it touches the records,
   and the swap waits for the readers that may have seen the old array to let go. Readers are
   counted by epoch: the swap moves later readers to the other count and waits only for the
   earlier ones, so readers that keep coming (an audio thread and a clock on two cores) cannot
   keep it waiting. Readers never wait and never allocate. Readers hold one only while they read or write record fields, never
   across an outlet call, so the main thread's wait is at most one vector or one field copy. */
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <thread>

template <class Record>
class SharedRecords {
public:
    struct Block {
        int32_t count;
        std::unique_ptr<Record[]> records;
    };

    // Any thread but the main one's own swaps: the array as published when it was taken.
    class Reader {
    public:
        explicit Reader(SharedRecords &shared) : shared_(shared)
        {
            // Counted in the epoch's count before the load (all sequentially consistent); a
            // swap that moved the epoch meanwhile may not wait for this count, so count again.
            for (;;) {
                const uint32_t epoch = shared_.epoch_.load(std::memory_order_seq_cst);
                slot_ = epoch & 1u;
                shared_.readers_[slot_].fetch_add(1, std::memory_order_seq_cst);
                if (shared_.epoch_.load(std::memory_order_seq_cst) == epoch) break;
                shared_.readers_[slot_].fetch_sub(1, std::memory_order_seq_cst);
            }
            block_ = shared_.current_.load(std::memory_order_seq_cst);
        }
        ~Reader() { shared_.readers_[slot_].fetch_sub(1, std::memory_order_release); }
        Reader(const Reader &) = delete;
        Reader &operator=(const Reader &) = delete;
        int32_t count() const { return block_ ? block_->count : 0; }
        Record *records() const { return block_ ? block_->records.get() : nullptr; }

    private:
        SharedRecords &shared_;
        Block *block_;
        uint32_t slot_ = 0;
    };

    SharedRecords() = default;
    ~SharedRecords() { delete current_.load(std::memory_order_acquire); }
    SharedRecords(const SharedRecords &) = delete;
    SharedRecords &operator=(const SharedRecords &) = delete;

    // Main thread: the records as last published; valid until this thread publishes again.
    int32_t count() const
    {
        Block *b = current_.load(std::memory_order_acquire);
        return b ? b->count : 0;
    }
    Record *records() const
    {
        Block *b = current_.load(std::memory_order_acquire);
        return b ? b->records.get() : nullptr;
    }

    /* Main thread: wanted records, the first ones copied from the current array, each new one
       made by fresh(index); false (nothing changed) when memory ran out. */
    template <class Fresh>
    bool resize(int32_t wanted, Fresh fresh)
    {
        return remake(wanted, std::min(std::max(wanted, 0), count()), fresh);
    }

    // Main thread: wanted records, every one made afresh.
    template <class Fresh>
    bool renew(int32_t wanted, Fresh fresh)
    {
        return remake(wanted, 0, fresh);
    }

    // Main thread: readers still on the old array hold it until they let go; readers that
    // come after the swap are counted apart and not waited for.
    void publish(Block *fresh)
    {
        Block *old = current_.exchange(fresh, std::memory_order_seq_cst);
        const uint32_t before = epoch_.fetch_add(1, std::memory_order_seq_cst) & 1u;
        while (readers_[before].load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
        delete old;
    }

private:
    template <class Fresh>
    bool remake(int32_t wanted, int32_t kept, Fresh fresh)
    {
        wanted = std::max(wanted, 0);
        auto block = std::unique_ptr<Block>(new (std::nothrow) Block{wanted, nullptr});
        if (!block) return false;
        block->records.reset(new (std::nothrow) Record[static_cast<size_t>(wanted)]);
        if (wanted && !block->records) return false;
        Record *old = records();
        for (int32_t i = 0; i < kept; ++i) block->records[i] = old[i];
        for (int32_t i = kept; i < wanted; ++i) block->records[i] = fresh(i);
        publish(block.release());
        return true;
    }

    std::atomic<Block *> current_{nullptr};
    std::atomic<uint32_t> epoch_{0};
    std::atomic<int32_t> readers_[2] = {0, 0};
};
