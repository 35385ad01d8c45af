#pragma once

// "The process ends": the editor after every change of the table, Escape in a gate. The end is
// immediate, whatever windows and nested modal loops are open, so no further step of any window
// runs. Tests replace it to observe the end without ending the test run.
class ProcessEnd {
public:
    virtual ~ProcessEnd() = default;
    virtual void endProcess(int exitCode) = 0;
};

class ImmediateProcessEnd final : public ProcessEnd {
public:
    void endProcess(int exitCode) override;
};
