/*
 * Builds the loadable module that gives ledestimate-cli its picture writers: one exported C
 * function returns a static table that holds this build's version, a factory for a display-less
 * application, and the SVG and PNG writers.
 */
#include "AppVersion.h"
#include "PlanPictureEntry.h"
#include "PlanPictures.h"

#include <QGuiApplication>

namespace {

QCoreApplication *makeApplication(int &argc, char **argv) {
    // A command line needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
}

// The entry's png call takes no scale, so the PNG is always written at PlanPng's default scale.
Result<QByteArray> png(const InstallPlan &plan) {
    return PlanPng(plan);
}

const PlanPictureEntry entry{AppVersion::text, makeApplication, PlanSvg, png};

} // namespace

extern "C" Q_DECL_EXPORT const PlanPictureEntry *ledestimate_plan_picture_entry() {
    return &entry;
}
