#pragma once
// Growth: the program (its application object) on the 10,000-element diagram and on the
// largest one a diagram holds (65,536 elements and as many connectors: ids keep their slot in
// 16 bits), side by side: building it, the first frame (which builds the batches), a frame, the
// heap in use, a click that selects an element, a drag step that moves it, saving and opening
// the file; each figure of the large one beside its ratio to the small one's.
#include <string>

// opengl: the application's window on the display already set up; else the NULL driver.
// False when the application or a diagram could not be set up (a message says why).
bool benchGrowth(bool opengl, const std::string& dataDir);
