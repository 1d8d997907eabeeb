// SPDX-FileCopyrightText: 2026 the Frischblatt developers <frischblatt@users.noreply.invalid>
// SPDX-License-Identifier: GPL-3.0-or-later

// Counting the system calls of a stretch of code on the calling thread, with the
// kernel's raw_syscalls:sys_enter tracepoint as a perf counter. Needs a readable tracefs
// and the right to count tracepoints (root, or kernel.perf_event_paranoid of -1). While
// the counter is open every system call of the process costs a little more, so
// benchmarks count in a pass of their own and time with the counter closed.
#pragma once

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace frischblatt::bench {

class Systemaufrufe {
  public:
    Systemaufrufe() {
        for (const char* ort : {"/sys/kernel/tracing/events/raw_syscalls/sys_enter/id",
                                "/sys/kernel/debug/tracing/events/raw_syscalls/sys_enter/id"}) {
            std::ifstream datei(ort);
            std::uint64_t kennung = 0;
            if (datei >> kennung) {
                perf_event_attr attr{};
                attr.type = PERF_TYPE_TRACEPOINT;
                attr.size = sizeof attr;
                attr.config = kennung;
                attr.disabled = 1;
                fd_ = static_cast<int>(
                    ::syscall(SYS_perf_event_open, &attr, 0, -1, -1, PERF_FLAG_FD_CLOEXEC));
                break;
            }
        }
        // Switching the counter off is itself counted; nothing else in between is.
        leer_ = roh([] {});
    }
    ~Systemaufrufe() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Systemaufrufe(const Systemaufrufe&) = delete;
    Systemaufrufe& operator=(const Systemaufrufe&) = delete;

    bool bereit() const { return fd_ >= 0; }

    // The system calls `f()` enters on this thread.
    template <class F>
    std::uint64_t zaehlen(F&& f) {
        return roh(f) - leer_;
    }

  private:
    template <class F>
    std::uint64_t roh(F&& f) {
        if (fd_ < 0) {
            return 0;
        }
        ::ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
        ::ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
        f();
        ::ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
        std::uint64_t wert = 0;
        if (::read(fd_, &wert, sizeof wert) != static_cast<ssize_t>(sizeof wert)) {
            return 0;
        }
        return wert;
    }

    int fd_ = -1;
    std::uint64_t leer_ = 0;
};

}  // namespace frischblatt::bench
