#pragma once

#include "uAbstractResource.h"

// A sectioned text resource read from an INI file, such as a language file.
class TIniResource : public TAbstractResource
{
protected:
    void DoLoad() override;
};
