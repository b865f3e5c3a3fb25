// A headless engine (NULL driver) for loading the generated fonts and images.
#pragma once

#include <irrlicht.h>

#include <string>

namespace fonts_test {

// A file of the generated installation data ($QV_DATA_DIR, else the build's data directory).
std::string dataPath(const char* relative);

// One NULL-driver device for the whole test program; created on first use.
irr::IrrlichtDevice* nullDevice();

// Drops the device (called once when the tests end).
void dropNullDevice();

}  // namespace fonts_test
