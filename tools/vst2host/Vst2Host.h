#pragma once

// A small VST2 host: loads a plug-in library through its exported entry, as
// a real host does, answers the host callback (version, time info from a
// scripted transport, automation and edit gestures recorded), and drives the
// instance through its record.

#include "HostTransport.h"

#include "formats/vst2/base/VstTypes.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class Vst2Library
{
public:
    // Opens the shared library and finds its entry; on failure returns null
    // and says why in `error`.
    static std::unique_ptr<Vst2Library> open (const std::string& path, std::string& error);
    ~Vst2Library();

    using EntryFunction = AEffect* (*) (audioMasterCallback);
    EntryFunction getEntry() const noexcept { return entry; }
    const std::string& getPath() const noexcept { return path; }

private:
    Vst2Library (void* handle, EntryFunction entry, std::string path);

    void* handle;
    EntryFunction entry;
    std::string path;
};

// One call the plug-in made to the host that the tests look at.
struct HostCallRecord
{
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

class Vst2Instance
{
public:
    // Calls the library's entry with this host's callback; null when the
    // entry returns null or a record without the VST2 magic.
    static std::unique_ptr<Vst2Instance> create (const Vst2Library& library, std::string& error,
                                                 VstInt32 hostVersion = kVstVersion);

    // The same through an entry function linked in (tests of a wrapper).
    static std::unique_ptr<Vst2Instance> create (Vst2Library::EntryFunction entry, const std::string& name,
                                                 std::string& error, VstInt32 hostVersion = kVstVersion);

    // Sends effClose (the plug-in deletes itself) unless already closed.
    ~Vst2Instance();

    Vst2Instance (const Vst2Instance&) = delete;
    Vst2Instance& operator= (const Vst2Instance&) = delete;

    AEffect* getEffect() const noexcept { return effect; }

    VstIntPtr dispatch (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

    // A text opcode answered into a buffer of `size` bytes, read up to its
    // terminator (or the buffer's end when a plug-in writes too much).
    std::string getText (VstInt32 opcode, VstInt32 index = 0, std::size_t size = 256);

    // effOpen, sample rate, block size, resume.
    void start (double sampleRate, int maxBlockSize);
    // suspend.
    void stop();
    void close();

    void setParameter (int index, float value);
    float getParameter (int index);

    std::vector<char> getChunk (bool singleProgram = false);
    VstIntPtr setChunk (const std::vector<char>& data, bool singleProgram = false);

    // processReplacing on the given channel buffers, then the transport moves on.
    void processReplacing (float** inputs, float** outputs, int numSamples);

    // The editor opcodes. The rectangle's size, false when the plug-in has none.
    bool getEditorSize (int& width, int& height);
    bool openEditor (void* parentWindow);
    void idleEditor();
    void closeEditor();

    // How the host answers canDo ("sizeWindow") and audioMasterSizeWindow;
    // the handler runs on whatever thread the plug-in asks from.
    bool canSizeWindow = true;
    std::function<bool (int width, int height)> onSizeWindow;

    // Called after an automation call is recorded, on the plug-in's calling
    // thread: a test makes the host slow there, as busy hosts are.
    std::function<void (VstInt32 index, float value)> onAutomate;

    HostTransport transport;
    VstInt32 processLevel = 2;   // answered to audioMasterGetCurrentProcessLevel (2 realtime, 4 offline)

    // The calls the plug-in made, from any of its threads.
    std::vector<HostCallRecord> getCalls() const;
    void clearCalls();
    int countCalls (VstInt32 opcode) const;

private:
    explicit Vst2Instance (VstInt32 hostVersion);

    static VstIntPtr hostCallback (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    VstIntPtr answer (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    AEffect* effect = nullptr;
    VstInt32 hostVersion;
    double sampleRate = 44100.0;
    int blockSize = 512;
    VstTimeInfo timeInfo {};

    mutable std::mutex callLock;
    std::vector<HostCallRecord> calls;
};
