#pragma once

#include "VstTypes.h"

// The editor object that AudioEffect owns and that the dispatcher's editor
// opcodes forward to. Every operation declines by default, so an editor
// overrides only what it supports. All of them run on the message thread.
class AEffEditor
{
public:
    AEffEditor() = default;
    virtual ~AEffEditor() = default;

    AEffEditor (const AEffEditor&) = delete;
    AEffEditor& operator= (const AEffEditor&) = delete;

    // Message thread: stores the editor's rectangle through rect (null when it has none).
    virtual bool getRect (ERect** rect)
    {
        if (rect != nullptr)
            *rect = nullptr;

        return false;
    }

    // Message thread: opens the editor inside the host's parent window.
    virtual bool open (void* /*parentWindow*/)                       { return false; }

    // Message thread.
    virtual void close()                                             {}

    // Message thread, whenever the host has time to spare.
    virtual void idle()                                              {}

    // Message thread: true when the editor used the key.
    virtual bool onKeyDown (VstKeyCode& /*keyCode*/)                 { return false; }

    // Message thread: true when the editor used the key.
    virtual bool onKeyUp (VstKeyCode& /*keyCode*/)                   { return false; }

    // Message thread: how knobs follow the mouse (circular, relative circular, linear).
    virtual bool setKnobMode (VstInt32 /*mode*/)                     { return false; }
};
