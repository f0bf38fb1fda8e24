// SPDX-License-Identifier: GPL-3.0-or-later
/* Threads and semaphores on Linux: pthreads, the thread's kernel id (gettid), per-thread nice
   values through setpriority, the stack region glibc reports, the SSE or FPCR flush-to-zero
   bits, CLOCK_MONOTONIC and POSIX named semaphores. The calls that can be cancellation points
   are in thread_os_wait.c. */
#include "platform/thread_os.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <linux/futex.h>
#include <linux/membarrier.h>
#include <mutex>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace {

// gettid is a system call; the id is asked for on every thread check, so each thread keeps it.
// Initial-exec: read straight off the thread pointer, with no lookup call.
__attribute__((tls_model("initial-exec"))) thread_local constinit uint32_t cached_tid = 0;

void forget_tid_after_fork()
{
    cached_tid = 0;  // the child's only thread has a new id
}

std::once_flag fork_handler_once;

#if defined(__x86_64__) || defined(__i386__)
constexpr unsigned mxcsr_flush_to_zero = 1u << 15;
constexpr unsigned mxcsr_denormals_are_zero = 1u << 6;
#elif defined(__aarch64__)
constexpr uint64_t fpcr_flush_to_zero = 1ull << 24;

uint64_t read_fpcr()
{
    uint64_t fpcr;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(fpcr));
    return fpcr;
}
#endif

// One lock for every post, so two posters in this process never both pass the maximum.
std::mutex sem_post_lock;

}  // namespace

int32_t os_thread_start(pthread_t *out_handle, t_os_thread_entry entry, void *argument,
                        size_t stacksize) noexcept
{
    if (!out_handle || !entry) return EINVAL;
    pthread_attr_t attributes;
    int32_t result = pthread_attr_init(&attributes);
    if (result != 0) return result;
    if (stacksize > 0) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        if (stacksize < static_cast<size_t>(PTHREAD_STACK_MIN)) stacksize = PTHREAD_STACK_MIN;
        if (stacksize > SIZE_MAX - page) {
            result = EINVAL;
        } else {
            stacksize = (stacksize + page - 1) / page * page;
            result = pthread_attr_setstacksize(&attributes, stacksize);
        }
    }
    // Every thread starts ordinary, also when made from a real-time one (the system timer's).
    sched_param ordinary{};
    if (result == 0) result = pthread_attr_setinheritsched(&attributes, PTHREAD_EXPLICIT_SCHED);
    if (result == 0) result = pthread_attr_setschedpolicy(&attributes, SCHED_OTHER);
    if (result == 0) result = pthread_attr_setschedparam(&attributes, &ordinary);
    if (result == 0) result = pthread_create(out_handle, &attributes, entry, argument);
    pthread_attr_destroy(&attributes);
    return result;
}

int32_t os_thread_detach(pthread_t handle) noexcept
{
    return pthread_detach(handle);
}

#if !defined(ZOL_TSAN)  // ThreadSanitizer builds stop a thread in thread_os_wait.c
int32_t os_thread_cancel(pthread_t handle) noexcept
{
    return pthread_cancel(handle);
}
#endif

pthread_t os_thread_handle(void) noexcept
{
    return pthread_self();
}

int32_t os_process_barrier_available(void) noexcept
{
    // Registered once; a system without the call (or a sandbox refusing it) answers 0.
    static const int32_t available =
        syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0 ? 1 : 0;
    return available;
}

void os_process_barrier(void) noexcept
{
    if (os_process_barrier_available()) {
        syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
    }
}

uint32_t os_thread_id(void) noexcept
{
    if (cached_tid == 0) {
        std::call_once(fork_handler_once,
                       [] { pthread_atfork(nullptr, nullptr, forget_tid_after_fork); });
        cached_tid = static_cast<uint32_t>(gettid());
    }
    return cached_tid;
}

int32_t os_thread_live(t_ptr_uint tid) noexcept
{
    if (tid == 0 || tid > static_cast<t_ptr_uint>(INT32_MAX)) return 0;
    char path[48];
    std::snprintf(path, sizeof path, "/proc/self/task/%u", static_cast<unsigned>(tid));
    struct stat info;
    return stat(path, &info) == 0 ? 1 : 0;
}

int32_t os_thread_setnice(uint32_t tid, int32_t nice) noexcept
{
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0 ? 0 : -1;
}

int32_t os_thread_setrealtime(int32_t priority) noexcept
{
    sched_param parameters{};
    parameters.sched_priority = priority;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) == 0 ? 0 : -1;
}

int32_t os_thread_getnice(uint32_t tid, int32_t *out_nice) noexcept
{
    if (!out_nice) return -1;
    errno = 0;  // -1 is also a valid nice value: only errno tells a failure
    int value = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (value == -1 && errno != 0) return -1;
    *out_nice = value;
    return 0;
}

int32_t os_thread_stackregion(char **out_low, char **out_high) noexcept
{
    if (!out_low || !out_high) return -1;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return -1;
    void *low = nullptr;
    size_t size = 0;
    int result = pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
    if (result != 0 || !low || size == 0) return -1;
    *out_low = static_cast<char *>(low);
    *out_high = static_cast<char *>(low) + size;
    return 0;
}

void os_thread_flushdenormals(void) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_setcsr(_mm_getcsr() | mxcsr_flush_to_zero | mxcsr_denormals_are_zero);
#elif defined(__aarch64__)
    // The FPCR's FZ bit flushes both denormal inputs and results.
    uint64_t fpcr = read_fpcr() | fpcr_flush_to_zero;
    __asm__ __volatile__("msr fpcr, %0" : : "r"(fpcr));
#endif
}

int32_t os_thread_flushingdenormals(void) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    const unsigned both = mxcsr_flush_to_zero | mxcsr_denormals_are_zero;
    return (_mm_getcsr() & both) == both ? 1 : 0;
#elif defined(__aarch64__)
    return (read_fpcr() & fpcr_flush_to_zero) ? 1 : 0;
#else
    return 0;
#endif
}

void os_thread_yield(void) noexcept
{
    sched_yield();
}

void os_word_waituntil(uint32_t *word, uint32_t expected, double deadline_ms) noexcept
{
    if (deadline_ms <= 0.0) return;
    double whole_seconds = static_cast<double>(static_cast<int64_t>(deadline_ms / 1000.0));
    struct timespec deadline;
    deadline.tv_sec = static_cast<time_t>(whole_seconds);
    deadline.tv_nsec = static_cast<long>((deadline_ms - whole_seconds * 1000.0) * 1e6);
    if (deadline.tv_nsec >= 1000000000L) deadline.tv_nsec = 999999999L;
    // The bit-set form takes an absolute time on the monotonic clock, as the sleeps here do.
    syscall(SYS_futex, word, FUTEX_WAIT_BITSET_PRIVATE, expected, &deadline, nullptr,
            FUTEX_BITSET_MATCH_ANY);
}

void os_word_wakeall(uint32_t *word) noexcept
{
    syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void os_thread_namecut(const char *name, char *out) noexcept
{
    if (!out) return;
    size_t length = name ? std::strlen(name) : 0;
    if (length > OS_THREAD_NAME_MAX - 1) {
        length = OS_THREAD_NAME_MAX - 1;
        // Back off continuation bytes (10xxxxxx) and the lead byte they follow: the character
        // that straddles the cut is dropped whole.
        if ((static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
            while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
                --length;
        }
    }
    if (length) std::memcpy(out, name, length);
    out[length] = '\0';
}

int32_t os_thread_setname(const char *name) noexcept
{
    char cut[OS_THREAD_NAME_MAX];
    os_thread_namecut(name, cut);
    return pthread_setname_np(pthread_self(), cut);
}

double os_monotonic_ms(void) noexcept
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

int64_t os_realtime_ms(void) noexcept
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int32_t os_key_create(pthread_key_t *out_key) noexcept
{
    if (!out_key) return EINVAL;
    return pthread_key_create(out_key, nullptr);
}

int32_t os_key_delete(pthread_key_t key) noexcept
{
    return pthread_key_delete(key);
}

void *os_key_get(pthread_key_t key) noexcept
{
    return pthread_getspecific(key);
}

int32_t os_key_set(pthread_key_t key, const void *value) noexcept
{
    return pthread_setspecific(key, value);
}

int32_t os_mutex_initrecursive(pthread_mutex_t *mutex) noexcept
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    int32_t result = pthread_mutex_init(mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
    return result;
}

void os_mutex_destroy(pthread_mutex_t *mutex) noexcept
{
    pthread_mutex_destroy(mutex);
}

void os_mutex_lock(pthread_mutex_t *mutex) noexcept
{
    pthread_mutex_lock(mutex);
}

int32_t os_mutex_trylock(pthread_mutex_t *mutex) noexcept
{
    return pthread_mutex_trylock(mutex);
}

void os_mutex_unlock(pthread_mutex_t *mutex) noexcept
{
    pthread_mutex_unlock(mutex);
}

int32_t os_thread_iscurrent(pthread_t handle) noexcept
{
    return pthread_equal(handle, pthread_self()) ? 1 : 0;
}

int32_t os_cond_init(pthread_cond_t *cond) noexcept
{
    return pthread_cond_init(cond, nullptr);
}

void os_cond_destroy(pthread_cond_t *cond) noexcept
{
    pthread_cond_destroy(cond);
}

int32_t os_cond_signal(pthread_cond_t *cond) noexcept
{
    return pthread_cond_signal(cond);
}

int32_t os_cond_broadcast(pthread_cond_t *cond) noexcept
{
    return pthread_cond_broadcast(cond);
}

int32_t os_event_init(t_os_event *event) noexcept
{
    return sem_init(&event->semaphore, 0, 0) == 0 ? 0 : errno;
}

void os_event_destroy(t_os_event *event) noexcept
{
    sem_destroy(&event->semaphore);
}

void os_event_set(t_os_event *event) noexcept
{
    // glibc's sem_post no longer touches the semaphore once the waiter can see the count, so
    // the waiter may destroy it at once.
    sem_post(&event->semaphore);
}

void os_event_wait(t_os_event *event) noexcept
{
    int state;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
    while (sem_wait(&event->semaphore) != 0 && errno == EINTR) {
    }
    pthread_setcancelstate(state, nullptr);
}

int32_t os_sem_name(const char *name, char *out_mapped, size_t size) noexcept
{
    if (!name || !out_mapped || size == 0) return -1;
    static const char prefix[] = "/zol.";
    size_t length = sizeof prefix - 1;
    if (length >= size) return -1;
    std::memcpy(out_mapped, prefix, length);
    for (const char *c = name; *c; ++c) {
        const char *escape = *c == '/' ? "%2F" : *c == '%' ? "%25" : nullptr;
        size_t add = escape ? 3 : 1;
        if (length + add >= size || length + add >= OS_SEM_NAME_MAX) return -1;
        if (escape) {
            std::memcpy(out_mapped + length, escape, 3);
        } else {
            out_mapped[length] = *c;
        }
        length += add;
    }
    out_mapped[length] = '\0';
    return 0;
}

sem_t *os_sem_create(const char *name, uint32_t count) noexcept
{
    char mapped[OS_SEM_NAME_MAX];
    if (os_sem_name(name, mapped, sizeof mapped) != 0) return nullptr;
    sem_t *sem = sem_open(mapped, O_CREAT, S_IRUSR | S_IWUSR, count);
    return sem == SEM_FAILED ? nullptr : sem;
}

sem_t *os_sem_open(const char *name) noexcept
{
    char mapped[OS_SEM_NAME_MAX];
    if (os_sem_name(name, mapped, sizeof mapped) != 0) return nullptr;
    sem_t *sem = sem_open(mapped, 0);
    return sem == SEM_FAILED ? nullptr : sem;
}

int32_t os_sem_close(sem_t *sem) noexcept
{
    return sem_close(sem) == 0 ? 0 : -1;
}

int32_t os_sem_trywait(sem_t *sem) noexcept
{
    int result;
    while ((result = sem_trywait(sem)) != 0 && errno == EINTR) {
    }
    return result == 0 ? 0 : -1;
}

int32_t os_sem_post(sem_t *sem, int32_t max) noexcept
{
    // POSIX semaphores have no maximum of their own. Within this process the lock makes the
    // test and the post one step; a poster in another process may still pass max by one.
    std::scoped_lock guard(sem_post_lock);
    int value = 0;
    if (sem_getvalue(sem, &value) != 0 || value >= max) return -1;
    return sem_post(sem) == 0 ? 0 : -1;
}

int32_t os_sem_unlink(const char *name) noexcept
{
    char mapped[OS_SEM_NAME_MAX];
    if (os_sem_name(name, mapped, sizeof mapped) != 0) return -1;
    return sem_unlink(mapped) == 0 ? 0 : -1;
}
