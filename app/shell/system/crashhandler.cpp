// SPDX-License-Identifier: GPL-3.0-or-later
/* The crash handler. Everything that is not async-signal-safe (folder names from the
   environment, the version text, the zone offset, loading the unwinder) is done once at
   install; the handler itself only formats numbers into buffers and calls write, open, mkdir
   and backtrace. Only the first crash of the process writes: the busy flag is taken with one
   atomic exchange, a crash of another thread meanwhile waits for the report to be finished
   (its own signal then ends the process), and a crash inside the handler on the writing thread
   goes straight to the signal's default action. The report holds no memory contents. */
#include "app/shell/system/crashhandler_internal.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "app/shell/version_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"

namespace {

constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t name_size = 4096;
constexpr int backtrace_depth = 64;

// Prepared at install, read-only afterwards.
char log_folder[name_size];
char revision_tag[8] = "0000000";
char version_text[VERSION_STRING_MIN];
long zone_offset = 0;  // seconds east of UTC when installed
alignas(16) char alternate_stack[64 * 1024];

std::atomic<int> busy {0};        // 1 once a crash is being reported
std::atomic<long> writer {0};     // the reporting thread's id
std::atomic<int> finished {0};    // 1 once the report is written
std::atomic<bool> installed {false};

// A line built in place without allocating.
class Text {
public:
    void add(const char *text)
    {
        while (*text && length + 1 < sizeof buffer) buffer[length++] = *text++;
        buffer[length] = '\0';
    }
    void number(int64_t value, int width = 0)
    {
        char digits[24];
        int n = 0;
        bool negative = value < 0;
        uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude && n < 20);
        while (n < width && n < 20) digits[n++] = '0';
        if (negative) add("-");
        char out[2] = {0, 0};
        while (n > 0) {
            out[0] = digits[--n];
            add(out);
        }
    }
    void hex(uintptr_t value)
    {
        add("0x");
        char digits[2 * sizeof value + 1];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[value & 0xF];
            value >>= 4;
        } while (value);
        char out[2] = {0, 0};
        while (n > 0) {
            out[0] = digits[--n];
            add(out);
        }
    }
    void clear()
    {
        length = 0;
        buffer[0] = '\0';
    }
    const char *text() const { return buffer; }
    size_t size() const { return length; }

private:
    char buffer[name_size] = {};
    size_t length = 0;
};

const char *signal_name(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

// Year, month and day of a day count since 1970-01-01 (proleptic Gregorian).
void civil_date(int64_t days, int64_t *year, int *month, int *day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t day_of_era = days - era * 146097;
    const int64_t year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t shifted_month = (5 * day_of_year + 2) / 153;
    *day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
    *month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
    *year = year_of_era + era * 400 + (*month <= 2);
}

void write_all(int fd, const char *text, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, text, size);
        if (n <= 0) return;
        text += n;
        size -= static_cast<size_t>(n);
    }
}

// The report's path, lines and frames: only the thread that took the busy flag writes, and the
// handler may run on a small alternate stack (a sanitizer gives each thread one), so none of
// them lives on the stack.
Text report_path;
Text report_line;
void *report_frames[backtrace_depth];

// Writes what the line holds, then starts it again.
void write_line(int fd)
{
    write_all(fd, report_line.text(), report_line.size());
    write_all(fd, "\n", 1);
    report_line.clear();
}

void write_report(int signal, const siginfo_t *info, long thread)
{
    // The maker's folder is not made here: without it there is no "Logs" and no report.
    if (!log_folder[0] || (mkdir(log_folder, 0700) != 0 && errno != EEXIST)) return;
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    report_path.clear();
    report_path.add(log_folder);
    report_path.add("/");
    char name[256];
    crash_reportname(static_cast<int64_t>(now.tv_sec), name, sizeof name);
    report_path.add(name);
    int fd = open(report_path.text(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    fchmod(fd, 0600);  // a replaced file keeps its old mode otherwise
    report_line.clear();
    report_line.add("Zol crash report");
    write_line(fd);
    report_line.add("signal ");
    report_line.number(signal);
    report_line.add(" (");
    report_line.add(signal_name(signal));
    report_line.add(")");
    write_line(fd);
    report_line.add("fault address ");
    report_line.hex(info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0);
    write_line(fd);
    report_line.add("thread ");
    report_line.number(thread);
    write_line(fd);
    report_line.add(version_text);
    write_line(fd);
    report_line.add("backtrace:");
    write_line(fd);
    int depth = backtrace(report_frames, backtrace_depth);
    if (depth > 0) backtrace_symbols_fd(report_frames, depth, fd);
    close(fd);
}

// The signal's default action: it is blocked while this handler runs, so the raised signal is
// delivered, with the default action, as soon as the handler returns.
void end_with(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

void crash_exception_filter(int signal, siginfo_t *info, void *)
{
    const long self = static_cast<long>(syscall(SYS_gettid));
    int idle = 0;
    if (busy.compare_exchange_strong(idle, 1, std::memory_order_acq_rel)) {
        writer.store(self, std::memory_order_release);
        write_report(signal, info, self);
        finished.store(1, std::memory_order_release);
    } else if (writer.load(std::memory_order_acquire) != self) {
        // Another thread is writing the report; its own signal ends the process once done. The
        // wait is bounded, so a writer that never finishes cannot hold this crash forever.
        for (int round = 0; round < 1000 && !finished.load(std::memory_order_acquire); ++round) {
            timespec pause {0, 10 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
    }
    end_with(signal);
}

void prepare()
{
    char maker[name_size - 8];
    if (path_makerfoldername(maker, sizeof maker) == 0)
        std::snprintf(log_folder, sizeof log_folder, "%s/Logs", maker);
    zol_versionstring(version_text);
    // The tag is the first parenthesised part of the version text.
    const char *open_paren = std::strchr(version_text, '(');
    const char *close_paren = open_paren ? std::strchr(open_paren, ')') : nullptr;
    if (open_paren && close_paren && close_paren - open_paren - 1 == 7)
        std::memcpy(revision_tag, open_paren + 1, 7);
    tzset();
    std::time_t now = std::time(nullptr);
    std::tm local {};
    if (localtime_r(&now, &local)) zone_offset = local.tm_gmtoff;
    // Loads the unwinder now, as it may allocate on its first use. Asked for no frame, it walks
    // none: a walk would read the libraries' unwind tables in for the rest of the run.
    void *frame = nullptr;
    backtrace(&frame, 0);
}

}  // namespace

void crash_reportname(int64_t seconds, char *out, size_t size) noexcept
{
    if (!out || size == 0) return;
    int64_t local = seconds + zone_offset;
    int64_t days = local >= 0 ? local / 86400 : (local - 86399) / 86400;
    int64_t in_day = local - days * 86400;
    int64_t year = 0;
    int month = 0;
    int day = 0;
    civil_date(days, &year, &month, &day);
    Text name;
    name.add("Zol-");
    name.number(year);
    name.add("-");
    name.number(month, 2);
    name.add("-");
    name.number(day, 2);
    name.add("_");
    name.number(in_day / 3600, 2);
    name.add("-");
    name.number(in_day / 60 % 60, 2);
    name.add("-");
    name.number(in_day % 60, 2);
    name.add("-");
    name.add(revision_tag);
    name.add(".dmp");
    size_t n = name.size() < size - 1 ? name.size() : size - 1;
    std::memcpy(out, name.text(), n);
    out[n] = '\0';
}

void crash_install(void) noexcept
{
    if (installed.exchange(true, std::memory_order_acq_rel)) return;
    prepare();
    stack_t alternate {};
    alternate.ss_sp = alternate_stack;
    alternate.ss_size = sizeof alternate_stack;
    sigaltstack(&alternate, nullptr);
    struct sigaction action {};
    action.sa_sigaction = crash_exception_filter;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : crash_signals) sigaction(signal, &action, nullptr);
}
