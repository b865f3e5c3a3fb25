/*
 * Gives seven libraries builders that do nothing, so their LibraryBuilder comes back untouched.
 */
#include "builder.h"
void buildOfficeDevices(LibraryBuilder&) {}
void buildDecoration(LibraryBuilder&) {}
void buildFloor(LibraryBuilder&) {}
void buildWalls(LibraryBuilder&) {}
void buildAreas(LibraryBuilder&) {}
void buildSites(LibraryBuilder&) {}
void buildTextbox(LibraryBuilder&) {}
