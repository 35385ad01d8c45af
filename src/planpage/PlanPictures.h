#pragma once

#include "InstallPlan.h"
#include "Result.h"

#include <QByteArray>

// The picture as a file's bytes: SVG (QSvgGenerator) or PNG at `scale` times the drawing's size.
Result<QByteArray> PlanSvg(const InstallPlan &plan);
Result<QByteArray> PlanPng(const InstallPlan &plan, double scale = 1.5);
// One A4 page turned sideways.
Result<QByteArray> PlanPdf(const InstallPlan &plan);
