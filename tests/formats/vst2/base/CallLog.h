#pragma once

#include "formats/vst2/base/AEffect.h"

#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

// A readable trace of calls, "name(arg,arg)", shared by the test effect, the
// test editor and the fake host so that their order shows. Pointers print as
// the names a test gave them, so rows can say "getParameterName(3,buffer)".
class CallLog
{
public:
    template <typename... Args>
    void add (const char* name, const Args&... args)
    {
        const std::vector<std::string> described { describe (args)... };
        std::string entry = std::string (name) + '(';

        for (size_t i = 0; i < described.size(); ++i)
            entry += (i > 0 ? "," : "") + described[i];

        entries.push_back (entry + ')');
    }

    void namePointer (const void* pointer, std::string name)   { pointerNames[pointer] = std::move (name); }

    std::vector<std::string> entries;

private:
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
        else
            return describePointer (static_cast<const void*> (value));
    }

    std::string describePointer (const void* pointer) const
    {
        if (pointer == nullptr)
            return "null";

        if (auto found = pointerNames.find (pointer); found != pointerNames.end())
            return found->second;

        std::ostringstream text;
        text << pointer;
        return text.str();
    }

    std::map<const void*, std::string> pointerNames;
};
