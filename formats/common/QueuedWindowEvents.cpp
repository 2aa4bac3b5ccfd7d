// Alone in its file: the framework's X declarations bring Xlib's macros.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "QueuedWindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

bool dispatchQueuedWindowEvents()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return false;

    auto& x11 = *juce::X11Symbols::getInstance();
    int queued = 0;

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        queued = x11.xEventsQueued (display, QueuedAlready);
    }

    if (queued <= 0)
        return false;

    // The framework's own handler for the connection, as if it were readable.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x11.xConnectionNumber (display));
    return true;
}
