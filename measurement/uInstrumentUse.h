#pragma once

#include "uHidDeviceAccess.h"

// One instrument window's use of the instrument link: its reference to the
// link, taken on first use and given back with the window, and its claim on
// the instrument (HidBusy and the link's answer handler). A window gives up
// only a claim it made itself, so stopping an idle window never takes the
// instrument away from the other window that is using it.
class TInstrumentUse
{
public:
    enum TClaimResult { crClaimed, crDisconnected, crBusy };

    TInstrumentUse() = default;
    ~TInstrumentUse();
    TInstrumentUse(const TInstrumentUse &) = delete;
    TInstrumentUse &operator=(const TInstrumentUse &) = delete;

    // The link, taking this window's reference on first use.
    THidDeviceAccess *Link();
    bool HasLink() const { return FLink != nullptr; }

    // Refused while no instrument is attached or another window uses it;
    // otherwise sets HidBusy, empties the link's last answer and hands every
    // answer from now on to `handler`.
    TClaimResult Claim(THidDeviceAccess::ReadDataEvent handler);
    bool Claimed() const { return FClaimed; }
    // Clears HidBusy and the answer handler when this window set them.
    void Release();
    // Gives the link reference back (releasing the claim first).
    void ReleaseLink();

    // Sends one request report with the command through the link; a request
    // that cannot be written is dropped.
    void Request(quint8 command);

private:
    THidDeviceAccess *FLink = nullptr;
    bool FClaimed = false;
};
