#pragma once
// What discovery drew into a diagram, as short texts a test compares in one line each: the
// elements' names, the layer-3 records they hold (in the forms of discovery_records.h), and the
// lines between them with the interface each carries.
#include <string>
#include <vector>

#include "diagram/records.h"

namespace drawn {

// The slots of the live elements (or connectors), in order.
std::vector<int32_t> liveSlots(const Diagram& d, bool elements = true);
// The names of the live elements, in slot order.
std::vector<std::string> names(const Diagram& d);
// records::deviceText of every element's L3 Device, in slot order.
std::vector<std::string> devices(const Diagram& d);
// records::networkText of every element's L3 Network, in slot order.
std::vector<std::string> networks(const Diagram& d);
// "device -interface-> network" per live connector in slot order, by the ends' element names;
// " (not its own)" is added when the carried interface is not one of the first end's device or
// not attached to the second end's network, "-" stands for no interface.
std::vector<std::string> lines(const Diagram& d);

// Whether p lies on the floor between a and b: on the line joining them (within 0.01), not
// beyond either end.
bool between(Vec3 p, Vec3 a, Vec3 b);

}  // namespace drawn
