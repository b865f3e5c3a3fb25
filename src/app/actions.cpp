#include "app/actions.h"

#include "app/dispatch.h"
#include "app/quorvandel.h"

// Every one of these works on the diagram's elements and selection, which the program does not
// have yet: the user hears so instead of nothing happening.

void copySelection(Quorvandel& app) { showNotAvailable(app); }

void pasteAtViewCentre(Quorvandel& app) { showNotAvailable(app); }

void deleteSelection(Quorvandel& app) { showNotAvailable(app); }

void toggleHooks(Quorvandel& app) { showNotAvailable(app); }

void chooseLayer(Quorvandel& app, int /*layer*/) { showNotAvailable(app); }
