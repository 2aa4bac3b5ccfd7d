/*
 * Owns its parameters in insertion order in a vector, with a second index from identifier for
 * lookup. Each added parameter receives the table's current automation delegate at add time, and
 * the destructor deletes them all.
 */
#include "AAX_CParameterTable.h"

#include <cstring>

AAX_CParameterTable::~AAX_CParameterTable()
{
    RemoveAllParameters();
}

void AAX_CParameterTable::SetAutomationDelegate (AAX_IAutomationDelegate* delegate)
{
    // Only parameters added afterwards receive this delegate; ones already in the table keep
    // theirs.
    automationDelegate = delegate;
}

acfSInt32 AAX_CParameterTable::NumParameters() const
{
    return (acfSInt32) parameters.size();
}

void AAX_CParameterTable::AddParameter (AAX_IParameter* parameter)
{
    // A null parameter, a null identifier or an identifier already present is refused and not
    // deleted, so the caller keeps ownership on refusal.
    if (parameter == nullptr || parameter->Identifier() == nullptr
        || parametersByID.count (parameter->Identifier()) != 0)
        return;

    // From here on the table owns it.
    parameters.push_back (parameter);
    parametersByID.emplace (parameter->Identifier(), parameter);
    parameter->SetAutomationDelegate (automationDelegate);
}

AAX_IParameter* AAX_CParameterTable::GetParameterByID (AAX_CParamID identifier)
{
    if (identifier == nullptr)
        return nullptr;

    const auto found = parametersByID.find (identifier);
    return found != parametersByID.end() ? found->second : nullptr;
}

const AAX_IParameter* AAX_CParameterTable::GetParameterByID (AAX_CParamID identifier) const
{
    return const_cast<AAX_CParameterTable*> (this)->GetParameterByID (identifier);
}

acfSInt32 AAX_CParameterTable::GetParameterIndex (AAX_CParamID identifier) const
{
    if (identifier == nullptr)
        return -1;

    // A linear scan by string comparison; the index is the insertion order.
    for (std::size_t index = 0; index < parameters.size(); ++index)
    {
        if (std::strcmp (parameters[index]->Identifier(), identifier) == 0)
            return (acfSInt32) index;
    }

    return -1;
}

AAX_IParameter* AAX_CParameterTable::GetParameterByIndex (acfSInt32 index)
{
    if (index < 0 || index >= NumParameters())
        return nullptr;

    return parameters[(std::size_t) index];
}

const AAX_IParameter* AAX_CParameterTable::GetParameterByIndex (acfSInt32 index) const
{
    return const_cast<AAX_CParameterTable*> (this)->GetParameterByIndex (index);
}

void AAX_CParameterTable::RemoveAllParameters()
{
    // Each delete runs the parameter's destructor, which for AAX_CParameter unregisters it from
    // its automation delegate.
    for (auto* parameter : parameters)
        delete parameter;

    parameters.clear();
    parametersByID.clear();
}
