#pragma once
// Inside the remote-access window: building its "New Remote Access" frame, shared by the first
// build and the rebuild that follows a change of protocol or address type.
#include <cstdint>

struct DataDef;
struct GuiWindow;

// The whole frame with its top at gy for the protocol (0..6) and address type (0..6) chosen.
bool buildRemoteAccessFrame(GuiWindow& w, int32_t gy, int32_t protocol, int32_t source,
                            const DataDef* data);
