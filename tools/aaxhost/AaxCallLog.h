#pragma once

// The calls a host received, in order, each written as
// "object.opN(argument,argument)" with N the entry of the object's table.
// Texts are quoted, identifiers are given by their names in ACFIdentifiers,
// and pointers print as the names a caller gave them ("null" for null).
//
// Calls may arrive on any thread (an editor reaches the host from the
// plug-in's message thread). Read `entries` directly only while no other
// thread calls the host; `callsTo` and `snapshot` may be read at any time.

#include "formats/aax/platform/AAX_LayoutChoices.h"

#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

class AaxCallLog
{
public:
    template <typename... Args>
    void add (const std::string& object, int entry, const Args&... args)
    {
        if (! recording)
            return;

        const std::vector<std::string> described { describe (args)... };
        std::string call = object + ".op" + std::to_string (entry) + '(';

        for (std::size_t i = 0; i < described.size(); ++i)
            call += (i > 0 ? "," : "") + described[i];

        const std::lock_guard<std::mutex> lock (mutex);
        makeRoom();
        entries.push_back (call + ')');
    }

    // Before the library is called.
    void namePointer (const void* pointer, std::string name)   { pointerNames[pointer] = std::move (name); }

    void clear();

    // The calls made to one object, in order.
    std::vector<std::string> callsTo (const std::string& object) const;

    // Every call so far, in order.
    std::vector<std::string> snapshot() const;

    std::vector<std::string> entries;

    // Off, calls are not written down (and nothing is allocated for them), as
    // while a real-time path runs.
    bool recording = true;

    // The most entries kept, so that a long run's log stays in bounded
    // memory: when it is reached, the older half goes (0 keeps everything).
    // Set before use.
    std::size_t limit = 100000;

    // How many entries went to stay within the limit.
    std::size_t dropped() const;

private:
    void makeRoom();

    template <typename Value>
    std::string describe (const Value& value) const
    {
        if constexpr (std::is_same_v<Value, bool>)
            return value ? "true" : "false";
        else if constexpr (std::is_integral_v<Value>)
            return std::to_string (value);
        else if constexpr (std::is_floating_point_v<Value>)
        {
            std::ostringstream text;
            text << value;
            return text.str();
        }
        else if constexpr (std::is_same_v<Value, const char*> || std::is_same_v<Value, char*>)
            return describeText (value);
        else if constexpr (std::is_same_v<Value, acfUID>)
            return describeIdentifier (value);
        else if constexpr (std::is_same_v<Value, AAX_Point>)
            return "{" + describe (value.height) + "," + describe (value.width) + "}";
        else if constexpr (std::is_pointer_v<Value>)
            return describePointer (reinterpret_cast<const void*> (value));
        else
            static_assert (std::is_pointer_v<Value>, "no description for this argument type");
    }

    static std::string describeText (const char* text);
    static std::string describeIdentifier (const acfUID& identifier);
    std::string describePointer (const void* pointer) const;

    std::map<const void*, std::string> pointerNames;
    std::size_t droppedEntries = 0;
    mutable std::mutex mutex;
};
