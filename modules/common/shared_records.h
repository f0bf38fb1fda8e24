// SPDX-License-Identifier: GPL-3.0-or-later
/* Per-channel records that a signal box shares with its perform routine and its clock task
   without a lock. The main thread alone makes a new array (when the channel count changes),
   publishes it with one atomic pointer swap and frees the old one only once no reader holds
   it: a perform routine or a clock task takes a Reader for as long as it touches the records,
   and the swap waits for the readers that may have seen the old array to let go. Readers never
   wait and never allocate. Readers hold one only while they read or write record fields, never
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
            // Counted before the load (both sequentially consistent), so a swap that finds no
            // readers knows every later reader sees the new array.
            shared_.readers_.fetch_add(1, std::memory_order_seq_cst);
            block_ = shared_.current_.load(std::memory_order_seq_cst);
        }
        ~Reader() { shared_.readers_.fetch_sub(1, std::memory_order_release); }
        Reader(const Reader &) = delete;
        Reader &operator=(const Reader &) = delete;
        int32_t count() const { return block_ ? block_->count : 0; }
        Record *records() const { return block_ ? block_->records.get() : nullptr; }

    private:
        SharedRecords &shared_;
        Block *block_;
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

    // Main thread: readers still on the old array hold it until they let go.
    void publish(Block *fresh)
    {
        Block *old = current_.exchange(fresh, std::memory_order_seq_cst);
        while (readers_.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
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
    std::atomic<int32_t> readers_{0};
};
