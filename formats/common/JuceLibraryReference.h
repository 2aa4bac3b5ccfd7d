#pragma once

// A plug-in library carries its own copy of the framework: the first live
// instance initialises it, the last one shuts it down. Each instance holds
// one reference for its whole life, taken before its processor is made and
// released after the processor is gone.
class JuceLibraryReference
{
public:
    // Message thread (the host's thread that creates the instance).
    JuceLibraryReference();
    ~JuceLibraryReference();

    JuceLibraryReference (const JuceLibraryReference&) = delete;
    JuceLibraryReference& operator= (const JuceLibraryReference&) = delete;

    static int getNumLiveReferences();
};
