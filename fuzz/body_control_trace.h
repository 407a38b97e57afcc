#pragma once
// With VELTRANE_FUZZ_TRACE set, the body control's target prints each step
// it runs and the control's state after it, so that a saved crash input can
// be read as the steps that led to it.

#include <string_view>

#include "body_control_checks.h"
#include "body_control_steps.h"

bool Tracing();
void TraceStep(const TStep& step);
void TraceState(std::string_view label, const TControlState& state);
