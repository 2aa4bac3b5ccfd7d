#pragma once

// The framework's message thread inside a host's process (Linux).
//
// A plug-in does not own the process's main loop, and hosts drive editors
// differently: most call an idle entry from their GUI thread every few
// milliseconds, some seldom, some never. So "the message thread" is a role
// that moves between threads:
//
//  - while no host call is working with an editor, a private thread of ours
//    runs the framework's dispatch loop (timers, asynchronous messages, X
//    events, repaints), so an editor stays alive in any host;
//  - a host thread inside an editor call (open, close, idle...) takes the
//    role for the length of the call (ScopedRole); the private thread
//    finishes the message it is dispatching and waits meanwhile.
//
// One lock guards the role, so the framework's GUI objects are only ever
// touched by one thread at a time, and the framework's own checks see the
// thread that holds it as the message thread. The private thread holds the
// role only while it dispatches; it waits for work without it.
//
// The framework must be initialised (a JuceLibraryReference, or the
// framework's own initialiser) while any of this is in use.
#include <memory>

class PluginMessageThread
{
public:
    // Any thread. The first live object starts the private thread.
    PluginMessageThread();

    // Any thread, the role held or not. The last live object stops the
    // private thread (the message it is dispatching finishes first); the
    // calling thread is the message thread afterwards.
    ~PluginMessageThread();

    PluginMessageThread (const PluginMessageThread&) = delete;
    PluginMessageThread& operator= (const PluginMessageThread&) = delete;

    // The calling thread holds the message-thread role for the scope: it
    // waits until the private thread has finished the message it is
    // dispatching. Re-entrant on one thread. Works with or without a
    // private thread running.
    class ScopedRole
    {
    public:
        ScopedRole();
        ~ScopedRole();

        ScopedRole (const ScopedRole&) = delete;
        ScopedRole& operator= (const ScopedRole&) = delete;
    };

    // Runs the framework's pending work (messages, due timers, X events,
    // repaints) on the calling thread, which takes the role for it; returns
    // when nothing is left or after a bounded number of rounds, so that a
    // stream of new messages cannot hold the host's thread.
    static void runPendingWork();

    // True while the calling thread holds the role.
    static bool isHeldByThisThread();

    // The role's holder. Lets go of `object` now or, while the calling thread
    // is inside the dispatch of a message or window event, as soon as that
    // dispatch has returned. A host may close an editor from inside a call
    // the editor made to it (a knob's drag telling it of a value): the
    // editor's code is still running below, so the editor must outlive it.
    static void releaseAfterDispatch (std::shared_ptr<void> object);

    // True while the private thread runs.
    static bool isRunning();
};
