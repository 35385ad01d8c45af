#pragma once

#include "EstimateRequest.h"

#include <optional>

// What the project window asks of the estimate window beside it.
class EstimateLink {
public:
    virtual ~EstimateLink() = default;
    // The inputs as typed for the last "确定" that the quote window would price; none where the
    // quote window would refuse (no module picked, or no whole "确定" for it since).
    virtual std::optional<EstimateRequest> quotableInputs() = 0;
    // Puts the inputs into the window as a user types them, then presses "确定".
    virtual void estimateInputs(const EstimateRequest &inputs) = 0;
};

// What the estimate window asks of the project window.
enum class ProjectCommand {
    Show,       // 工程…
    SaveScreen, // Ctrl+S: the screen 编辑 last loaded, or the current one added, then saved
    Open,       // Ctrl+O
};
