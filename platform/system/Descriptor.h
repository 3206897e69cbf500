#pragma once

#include <utility>

#include <unistd.h>

// A file descriptor of the process's own (a socket, an eventfd, an open
// file), closed when it goes; -1 holds none.
class TDescriptor
{
public:
    explicit TDescriptor(int fd = -1) : FFd(fd) { }
    ~TDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TDescriptor(TDescriptor &&other) noexcept : FFd(std::exchange(other.FFd, -1)) { }
    TDescriptor &operator=(TDescriptor &&other) noexcept
    {
        std::swap(FFd, other.FFd);
        return *this;
    }
    TDescriptor(const TDescriptor &) = delete;
    TDescriptor &operator=(const TDescriptor &) = delete;

    int Get() const { return FFd; }

private:
    int FFd;
};
