#pragma once

// Modal results: what ended a window shown modally.
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

// A window that can be shown modally: setting a modal result other than
// mrNone ends its modal showing once the running handler has returned.
class IModalForm
{
public:
    virtual ~IModalForm() = default;
    virtual int ModalResult() const = 0;
    virtual void SetModalResult(int value) = 0;
};
