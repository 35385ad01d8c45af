#pragma once

#include "EstimateForm.h"

// The buttons of the estimate window frm_modifydata, from the texts it holds to the texts it
// must show. None of them touches a widget; the window snapshots its fields, calls one of
// these, and applies the outcome.

// "确定": lookup of the picker's text (Combo1), layout with edging and power, the copies into
// the other modes' fields, then "功率计算", then the card calculation. A name no module has
// writes nothing of the layout and still runs the current step and the cards on the old texts.
// A refused step stops the chain; the steps before it keep what they wrote.
PressOutcome PressConfirm(const EstimateForm &form, const ModuleFinder &findModule);

// "功率计算": current from "总功率" for the chosen supply system, then the cable rule.
PressOutcome PressPowerCalc(const EstimateForm &form);

// "计算" of the control-card panel.
PressOutcome PressCardCalc(const EstimateForm &form);

// A pick in Combo1: the module-derived fields of the picked name, or nothing when no module has
// that name.
PressOutcome PickModule(const EstimateForm &form, const ModuleFinder &findModule);

// The parameter editor's older "确定": metres only, the module border only, no edging, total
// power from display area and 最大功率, no current step afterwards.
PressOutcome PressEditorConfirm(const EstimateForm &form, const ModuleFinder &findModule);
