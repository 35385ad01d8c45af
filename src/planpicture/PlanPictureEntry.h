#pragma once

#include "InstallPlan.h"
#include "Result.h"

#include <QByteArray>

class QCoreApplication;

// ledestimate-cli loads the sheet's picture writer only for `plan --format svg|png`, so that
// every other command starts without QtGui. The module hands back these calls through one C
// function, looked up by name.
struct PlanPictureEntry {
    // The program version the module was built with; a module of another build is refused.
    const char *version;
    // A QGuiApplication (offscreen unless QT_QPA_PLATFORM says otherwise).
    QCoreApplication *(*makeApplication)(int &argc, char **argv);
    Result<QByteArray> (*svg)(const InstallPlan &plan);
    Result<QByteArray> (*png)(const InstallPlan &plan);
};

inline constexpr char planPictureEntryName[] = "ledestimate_plan_picture_entry";
using PlanPictureEntryFunction = const PlanPictureEntry *(*)();

// Beside the program in a build tree; installed beside the PDF module.
inline constexpr char planPictureModuleFile[] = "ledestimate-plan-picture.so";
