#pragma once
// Inside the data window: building its "New Data Entry" frame, shared by the first build and
// the rebuild that follows a change of the kind list.
#include <cstdint>

struct GuiWindow;

// The whole frame with its top at gy, the kind list showing kindIndex (0..4, Text first).
bool buildDataWindowFrame(GuiWindow& w, int32_t gy, int32_t kindIndex);
// The "Label" field and the kind's extra inputs.
bool buildDataWindowFrameInputs(GuiWindow& w, int32_t gy, int32_t kindIndex);
