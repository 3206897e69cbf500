/*
 * Wraps a hidraw descriptor and an eventfd, both closed by Fd on destruction. Read polls the two
 * together: a non-zero eventfd counter, set by Cancel and drained by Resume, makes every Read
 * return 0 at once, and a hang-up or EIO/ENODEV marks the device gone, which Attached then
 * reports.
 */
#include "HidFdReader.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr short kHangUp = POLLHUP | POLLERR | POLLNVAL;

bool Transient(int error)
{
    return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

HidFdReader::Fd::~Fd()
{
    if (FFd >= 0)
        ::close(FFd);
}

// Non-blocking, so Resume's read on a counter already at zero returns at once instead of waiting.
HidFdReader::HidFdReader(int fd) : FDevice(fd), FWake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) { }

HidFdReader::~HidFdReader() = default;

std::unique_ptr<HidFdReader> HidFdReader::Open(const QByteArray &path, int *error)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = errno;
        return nullptr;
    }
    auto reader = std::make_unique<HidFdReader>(fd);
    // When the eventfd could not be made, the device descriptor is closed by the reader's
    // destructor as `reader` goes out of scope.
    if (reader->FWake.Get() < 0) {
        if (error)
            *error = errno;
        return nullptr;
    }
    return reader;
}

int HidFdReader::Read(quint8 *buffer, int capacity, int timeoutMs)
{
    if (capacity < 1)
        return 0;
    pollfd fds[2] = {{FDevice.Get(), POLLIN, 0}, {FWake.Get(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeoutMs < 0 ? -1 : timeoutMs);
    if (ready < 0)
        return Transient(errno) ? 0 : -1;
    // The wake-up descriptor is looked at before the device, so a cancelled read returns 0 even
    // when a report is waiting.
    if (ready == 0 || fds[1].revents != 0)
        return 0;
    if (fds[0].revents & kHangUp) {
        FGone = true;
        return -1;
    }
    if (!(fds[0].revents & POLLIN))
        return 0;
    const ssize_t count = ::read(FDevice.Get(), buffer, static_cast<size_t>(capacity));
    if (count > 0)
        return static_cast<int>(count);
    // A transient error counts as nothing received, like a timeout.
    if (count == 0 || Transient(errno))
        return 0;
    // hidraw answers a read of an unplugged device with EIO.
    if (errno == EIO || errno == ENODEV)
        FGone = true;
    return -1;
}

void HidFdReader::Cancel()
{
    const std::uint64_t one = 1;
    // The counter only has to be non-zero; a full one is woken already.
    [[maybe_unused]] const ssize_t written = ::write(FWake.Get(), &one, sizeof one);
}

void HidFdReader::Resume()
{
    // One read of an eventfd made without EFD_SEMAPHORE takes the whole counter, setting it back
    // to zero.
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t taken = ::read(FWake.Get(), &count, sizeof count);
}

bool HidFdReader::Attached()
{
    if (FGone)
        return false;
    // Hang-up and error are reported whatever is asked for.
    pollfd device{FDevice.Get(), 0, 0};
    if (::poll(&device, 1, 0) > 0 && (device.revents & kHangUp))
        FGone = true;
    return !FGone;
}
