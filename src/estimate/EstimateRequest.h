#pragma once

#include "EstimateForm.h"

#include <QString>
#include <optional>

// One screen to estimate, as the command line's options, a batch row or a project's screen give
// it. Every value stays the text that was typed, because the window reads its fields as texts
// too.
struct EstimateRequest {
    QString moduleName;
    SizeMode sizeMode = SizeMode::ByMetres;
    QString across; // the wanted size in the mode's unit
    QString down;
    std::optional<QString> edgingSide; // "左右宽度", "上下高度", "框架厚度"
    std::optional<QString> edgingTopBottom;
    std::optional<QString> edgingDepth;
    bool backCover = false;
    bool twoPhase = false;
    std::optional<QString> cardModel;
    std::optional<QString> cardWidth;
    std::optional<QString> cardHeight;
    std::optional<QString> cabinetsPerCard;
    std::optional<QString> cabinetWidth;
    std::optional<QString> cabinetHeight;
    std::optional<QString> totalPower; // typed into "总功率" after "确定", then "功率计算"
};

// The window's texts for the request, before "确定": what it holds when it opens, the module
// pick's writes, then the typed inputs in their controls.
void PutRequestIntoForm(const EstimateRequest &request, EstimateForm &form);

// The request a window's texts stand for, every input given as it stands: what PutRequestIntoForm
// puts back. The total power is left out; it is typed after "确定".
EstimateRequest RequestFromForm(const EstimateForm &form);
