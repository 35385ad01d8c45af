#pragma once

#include "QuotePdfEntry.h"
#include "Result.h"

// Finds the PDF writer module beside the program (a build tree) or in its installed folder,
// loads it and checks that it belongs to this build. Nowhere else is searched: a module is
// code, and only the program's own folders are trusted with it.
Result<const QuotePdfEntry *> LoadQuotePdfModule();
