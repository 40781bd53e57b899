// A writer for a FIFO, so that a reader that would wait for one gets it and
// goes on instead of hanging the test. The writer is held: it starts only
// when the test says the open is over (Release) or when `holdAtMost` has
// passed, whichever comes first. A writer that came at once would let an
// open that waits for it through after a millisecond, and the reader's
// later checks could hide the wait; a held one reaches such an open only
// from the deadline, which the test then sees (CameByDeadline).
//
// Once started, a thread tries to open the FIFO for writing, without
// waiting, every millisecond until it is stopped. Once a reader holds the
// FIFO open, it writes `bytes` once and closes. A reader that only looks at
// the FIFO and closes it may let the writer in for that instant, so whether
// it wrote says nothing of the reader: judge the reader by what it did with
// the FIFO.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>

class FifoWriter {
public:
    FifoWriter(std::string path, std::string bytes, std::chrono::seconds holdAtMost)
        : m_path(std::move(path)), m_bytes(std::move(bytes)), m_holdAtMost(holdAtMost), m_thread([this] { Run(); })
    {
    }
    ~FifoWriter() { Stop(); }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

    // The writer may start now.
    void Release()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_wake.notify_all();
    }

    void Stop()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_wake.notify_all();
        }
        if (m_thread.joinable()) m_thread.join();
    }

    // Whether the writer started because its deadline passed, before
    // Release came.
    bool CameByDeadline() const { return m_cameByDeadline; }

private:
    void Run()
    {
        // A reader that closed before the write makes it fail with EPIPE;
        // the signal that comes with it stays with this thread, blocked.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        if (!WaitForRelease()) return;
        while (!m_stop) {
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                const ssize_t written = ::write(fd, m_bytes.data(), m_bytes.size());
                (void)written;
                ::close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // False when stopped while held.
    bool WaitForRelease()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool woken = m_wake.wait_for(lock, m_holdAtMost, [this] { return m_released || m_stop; });
        m_cameByDeadline = !woken;
        return !m_stop;
    }

    const std::string m_path;
    const std::string m_bytes;
    const std::chrono::seconds m_holdAtMost;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_cameByDeadline{false};
    std::thread m_thread;  // last: it starts once the rest is set
};
