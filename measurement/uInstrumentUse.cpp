/*
 * Keeps a window's lazily created instrument link and its claim on the shared HidBusy flag. A
 * Claim must succeed before answers reach the handler. Release undoes only this object's own
 * claim, and ReleaseLink releases and then frees the link, which the destructor also does.
 */
#include "uInstrumentUse.h"

#include "uAnemometerProtocol.h"

TInstrumentUse::~TInstrumentUse()
{
    ReleaseLink();
}

THidDeviceAccess *TInstrumentUse::Link()
{
    // The link is created on the first call, and later calls return the same one until
    // ReleaseLink.
    if (!FLink)
        FLink = THidDeviceAccess::Create();
    return FLink;
}

TInstrumentUse::TClaimResult TInstrumentUse::Claim(THidDeviceAccess::ReadDataEvent handler)
{
    // A repeated Claim reports success without replacing the handler or clearing the buffer.
    if (FClaimed)
        return crClaimed;
    // Link() may create the link here; disconnection is tested before busy.
    if (!Link()->HidDevice())
        return crDisconnected;
    if (uHidDeviceAccess::HidBusy)
        return crBusy;
    uHidDeviceAccess::HidBusy = true;
    FClaimed = true;
    // Stale data in Receive is cleared before the handler is installed.
    FLink->ClearReceive();
    FLink->SetOnReadData(std::move(handler));
    return crClaimed;
}

void TInstrumentUse::Release()
{
    if (!FClaimed)
        return;
    FClaimed = false;
    uHidDeviceAccess::HidBusy = false;
    if (FLink)
        FLink->SetOnReadData(nullptr);
}

void TInstrumentUse::ReleaseLink()
{
    Release();
    // exchange nulls FLink before Free, so a later Link() creates a new link.
    if (THidDeviceAccess *link = std::exchange(FLink, nullptr))
        link->Free();
}

void TInstrumentUse::Request(quint8 command)
{
    // Nothing is reported when the instrument is missing: the next request
    // goes out anyway, and answers resume when it is back.
    Link()->WriteDevice(uAnemometerProtocol::BuildRequest(command));
}
