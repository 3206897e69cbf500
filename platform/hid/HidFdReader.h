#pragma once

#include <QByteArray>

#include <atomic>
#include <memory>

// Reads input reports from the file descriptor of a hidraw node. A read
// waits in one poll() on the device and on a wake-up descriptor (an eventfd)
// together, so that Cancel() from another thread ends a waiting read at once,
// however long it was willing to wait; hidapi's own timed read cannot be
// woken.
class HidFdReader
{
public:
    // Takes over `fd`, which should be non-blocking.
    explicit HidFdReader(int fd);
    ~HidFdReader();
    HidFdReader(const HidFdReader &) = delete;
    HidFdReader &operator=(const HidFdReader &) = delete;

    // Opens the node for reading; null with errno's value in `error` when it
    // cannot be opened.
    static std::unique_ptr<HidFdReader> Open(const QByteArray &path, int *error);

    // One report into `buffer`. Returns the byte count; 0 when nothing came
    // within `timeoutMs` (negative: no limit), when the read is cancelled or
    // when the wait was interrupted; -1 when reading failed, after which
    // Attached() tells whether the device is gone.
    int Read(quint8 *buffer, int capacity, int timeoutMs);
    // Makes a waiting Read (and every later one) return 0 at once, until
    // Resume(). Any thread.
    void Cancel();
    void Resume();
    // False once the device has hung up (unplugged).
    bool Attached();

private:
    class Fd
    {
    public:
        explicit Fd(int fd = -1) : FFd(fd) { }
        ~Fd();
        Fd(const Fd &) = delete;
        Fd &operator=(const Fd &) = delete;
        int Get() const { return FFd; }

    private:
        int FFd;
    };

    Fd FDevice;
    Fd FWake;
    std::atomic<bool> FGone{false};
};
