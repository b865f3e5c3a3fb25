#pragma once
// The window manager's close request, held back from the engine.
//
// The stock X11 device treats a close request as final: its run step stays false and input
// stops. The program instead asks "Quit?" and may go on, so the request is caught before the
// engine sees it, reported once through the run step and can be withdrawn.
#include <irrlicht.h>

// Starts catching close requests for the device's window. False when the device has no X11
// window (other drivers); then nothing is caught.
bool catchCloseRequests(irr::IrrlichtDevice* device);
// Stops catching (before the device is dropped).
void releaseCloseRequests();
// True when a close request arrived and was not withdrawn.
bool closeRequestPending();
void withdrawCloseRequest();
// True once after the window system asked for (part of) the window to be painted again.
bool takeExposed();

// The device's run step: false when the device ended or a close request is pending.
bool runDevice(irr::IrrlichtDevice* device);

// Waits until input may be there for the device, at most maxMs milliseconds. With an X11
// window this blocks on the X connection; otherwise it sleeps.
void waitForInput(irr::IrrlichtDevice* device, int maxMs);
