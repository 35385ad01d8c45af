#pragma once

#include "Result.h"

#include <QFunctionPointer>
#include <QString>

// Finds a module of this program beside it (a build tree) or in its installed folder, loads it
// and resolves its entry. Nowhere else is searched: a module is code, and only the program's own
// folders are trusted with it. `what` names the module's job in the messages ("写 PDF 的模块").
// The module stays loaded for the rest of the process.
Result<QFunctionPointer> ResolveProgramModule(const char *fileName, const char *entryName,
                                              const QString &what);
