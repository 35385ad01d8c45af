#pragma once

#include "Result.h"

class QCoreApplication;

// Loads Qt's own Simplified-Chinese texts (Debian qt6-translations-l10n), so the standard
// buttons of message boxes and dialogs read 是, 否 and 确定 whatever the machine's language.
// Call once at start; the translation lives as long as `app`.
Result<void> InstallQtChineseTexts(QCoreApplication &app);
