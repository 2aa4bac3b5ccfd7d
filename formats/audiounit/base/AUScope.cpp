#include "AUScope.h"

#include "AUBase.h"

AUScope::~AUScope()
{
    for (auto* element : mElements)
        delete element;
}

void AUScope_SetNumberOfElements (AUScope& scope, UInt32 numberOfElements)
{
    auto& elements = scope.mElements;

    while (elements.size() > numberOfElements)
    {
        delete elements.back();
        elements.pop_back();
    }

    if (elements.size() < numberOfElements)
    {
        elements.reserve (numberOfElements);

        for (auto index = (UInt32) elements.size(); index < numberOfElements; ++index)
            elements.push_back (scope.mCreator->CreateElement (scope.mScope, index));
    }
}
