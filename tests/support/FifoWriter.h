// A writer for a FIFO, so that a reader that would wait for one gets it and
// goes on instead of hanging the test: a thread tries to open the FIFO for
// writing, without waiting, every millisecond until it is stopped. Once a
// reader holds the FIFO open, it writes `bytes` once and closes.
//
// A reader that only looks at the FIFO and closes it may let the writer in
// for that instant, so whether it wrote says nothing of the reader: judge
// the reader by what it did with the FIFO.
#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

class FifoWriter {
public:
    FifoWriter(std::string path, std::string bytes)
        : m_path(std::move(path)), m_bytes(std::move(bytes)), m_thread([this] { Run(); })
    {
    }
    ~FifoWriter() { Stop(); }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
    }

private:
    void Run()
    {
        // A reader that closed before the write makes it fail with EPIPE;
        // the signal that comes with it stays with this thread, blocked.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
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

    const std::string m_path;
    const std::string m_bytes;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;  // last: it starts once the rest is set
};
