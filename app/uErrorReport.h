#pragma once

#include <exception>
#include <utility>

// The program's report of an error that no handler caught during a user
// action: a message box with the error's text, after which the program keeps
// running. Handlers of buttons and actions run guarded, so that an error
// never travels through the window toolkit's own code.
namespace uErrorReport {

void Show(const std::exception &error);

// Runs the handler; an error it raises ends only this action and is shown.
template<class Handler> void Guarded(Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception &error) {
        Show(error);
    }
}

} // namespace uErrorReport
