#pragma once

#include "EstimateForm.h"

#include <QList>
#include <QStringList>
#include <optional>
#include <span>

// What the estimate window's results were computed from, and so whether they still hold.
//
// "确定" reads every input; "功率计算" afterwards reads 总功率 and the supply system again, and
// the card panel's "计算" the card fields. Each press that finished is recorded with the
// window's texts right after it; comparing the texts now with those tells which inputs were
// changed since, and which results belong to earlier inputs. The window marks stale results,
// the quote and the project ask the same record, so the three never disagree.
//
// A plain value: copy it, compare it, keep it with a screen. It holds no widget and computes
// nothing of the estimate.

// The inputs an estimator changes, by what they mean.
enum class EstimateInput {
    Module,    // 类型 (the picker's text)
    Size,      // 屏长 / 屏高 in any unit
    SizeMode,  // 按单位米 / 按像素点 / 按单元板
    Edging,    // 左右宽度, 上下高度, 框架厚度
    BackCover, // 无后盖 / 有后盖
    Supply,    // 三相制 / 两相制
    Cards,     // the card panel's choices and cabinet size
    TotalPower // 总功率 typed after "确定"
};

// What an input is called where a reader is told it changed: "总功率", "控制卡", ...
QString InputCaption(EstimateInput input);

// The results that go stale together. Layout: everything "确定" shows from the module and the
// size (总功率 included); Current: 总电流 and 线截面; CardOutputs: the card counts.
enum class ResultGroup { Layout, Current, CardOutputs };

// The fields of a group, in the window's order.
std::span<const EstimateField> ResultFields(ResultGroup group);

class SinceConfirm {
public:
    // Each is called after the press's outcome was applied, with the window's texts then, and
    // only for a press that finished (a "功率计算" or "计算" before any "确定" is kept but
    // marks nothing): a refused press, or a "确定" whose module no row has,
    // leaves the results of the earlier inputs and so records nothing.
    // `cableOverLimit` is the outcome's: the current was above the cable table and 线截面 still
    // shows an earlier choice.
    void recordConfirm(const EstimateForm &after, std::optional<bool> cableOverLimit);
    void recordPowerCalc(const EstimateForm &after, std::optional<bool> cableOverLimit);
    void recordCardCalc(const EstimateForm &after);
    // The current step of a press that is otherwise not recorded (a refused "确定" whose card
    // step failed after it) still decides whether 线截面 is left behind.
    void recordCableStep(bool overLimit) { cableOverLimit_ = overLimit; }
    // Back to "never confirmed", as at the window's start.
    void forget();

    // A "确定" has finished since the window opened.
    bool confirmed() const { return atConfirm_.has_value(); }
    // The window's texts right after the last finished "确定", by control name; what a quote
    // prices. Empty before the first.
    FieldTexts confirmedTexts() const;

    // The inputs that differ from what the last "确定" read, in EstimateInput order; 总功率 and
    // the supply system count from the last "功率计算" too, the card fields from the last
    // "计算". Empty before the first "确定".
    QList<EstimateInput> changedInputs(const EstimateForm &now) const;
    // The inputs that differ from what the last "确定" read, whatever was pressed since: what a
    // quote tells its reader changed after "确定". Empty before the first "确定".
    QList<EstimateInput> changedSinceConfirm(const EstimateForm &now) const;
    // The same as the controls that hold them ("Text1(1)", "Combo1"), for a reader that
    // names fields; the options are named by their group's first control ("Option3").
    QStringList changedControls(const EstimateForm &now) const;

    // Whether a group of results belongs to earlier inputs. Current and card outputs are also
    // stale whenever the layout is, since they were computed from its results.
    bool isStale(ResultGroup group, const EstimateForm &now) const;
    bool resultsStale(const EstimateForm &now) const { return isStale(ResultGroup::Layout, now); }
    bool currentStale(const EstimateForm &now) const { return isStale(ResultGroup::Current, now); }
    bool cardOutputsStale(const EstimateForm &now) const {
        return isStale(ResultGroup::CardOutputs, now);
    }
    bool anyStale(const EstimateForm &now) const;

    // 线截面 still shows a cable chosen for an earlier, smaller current: the last current step
    // found the current above the cable table.
    bool cableOverLimit() const { return cableOverLimit_; }

    bool operator==(const SinceConfirm &) const = default;

private:
    const EstimateForm &baseline(int which) const;

    std::optional<EstimateForm> atConfirm_;
    std::optional<EstimateForm> atPowerCalc_; // the last "功率计算" or "确定"
    std::optional<EstimateForm> atCardCalc_;  // the last "计算" or "确定"
    bool cableOverLimit_ = false;
};
