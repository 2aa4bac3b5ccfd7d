#pragma once

// The effect's parameters, in insertion order and by identifier. Owns them.
// No locks: calls from different threads are not serialised here.

#include "AAX_IParameter.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class AAX_IAutomationDelegate;

class AAX_CParameterTable
{
public:
    AAX_CParameterTable() = default;
    AAX_CParameterTable (const AAX_CParameterTable&) = delete;
    AAX_CParameterTable& operator= (const AAX_CParameterTable&) = delete;
    ~AAX_CParameterTable();

    // For parameters added from now on; those already here keep theirs.
    void SetAutomationDelegate (AAX_IAutomationDelegate* delegate);

    acfSInt32 NumParameters() const;

    // Takes ownership and hands the parameter the automation delegate. A null
    // parameter, or one whose identifier is taken, is refused and stays the
    // caller's.
    void AddParameter (AAX_IParameter* parameter);

    // Null for a null or unknown identifier.
    AAX_IParameter* GetParameterByID (AAX_CParamID identifier);
    const AAX_IParameter* GetParameterByID (AAX_CParamID identifier) const;

    // The insertion position, or -1 for a null or unknown identifier.
    acfSInt32 GetParameterIndex (AAX_CParamID identifier) const;

    // Null outside 0..NumParameters() - 1.
    AAX_IParameter* GetParameterByIndex (acfSInt32 index);
    const AAX_IParameter* GetParameterByIndex (acfSInt32 index) const;

    // Deletes every parameter, in insertion order.
    void RemoveAllParameters();

private:
    AAX_IAutomationDelegate* automationDelegate = nullptr;
    std::vector<AAX_IParameter*> parameters;
    std::map<std::string, AAX_IParameter*> parametersByID;
};
