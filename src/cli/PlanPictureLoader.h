#pragma once

#include "PlanPictureEntry.h"
#include "Result.h"

// Finds and checks the sheet's picture module as the PDF module is found (ProgramModule.h).
Result<const PlanPictureEntry *> LoadPlanPictureModule();
