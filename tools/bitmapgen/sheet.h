// A contact sheet of every GUI bitmap for looking at them: enlarged on the GUI's light blue,
// and at their real size inside mock-ups of the toolbar, a list box and the check widgets.
#pragma once

namespace bmg {

bool writeContactSheet(const char* path, int scale);

}  // namespace bmg
