#pragma once
// The editing commands that both a toolbar button and a key reach, one function each, so the
// two ways can never do different things:
//   Copy      toolbar 153, Control+C      copySelection
//   Paste     toolbar 154, Control+V      pasteAtViewCentre
//   Delete    toolbar 156, the Delete key deleteSelection
//   Hooks     toolbar 162, F12            toggleHooks
//   Layer     toolbar 163..167            chooseLayer (0 background, 1..4 groups 1 to 4)
// The callers set the editing mode around them (the toolbar's Copy, Paste and Delete last until
// the button is released, the hooks toggle until the next release); these do the work. Until the
// diagram's elements exist they tell the user so ("This command is not available yet.").
class Quorvandel;

void copySelection(Quorvandel& app);
// Pastes at the point picked under the centre of the viewport, when that point is not below
// the floor.
void pasteAtViewCentre(Quorvandel& app);
void deleteSelection(Quorvandel& app);
// Shows or hides the hooks of every element.
void toggleHooks(Quorvandel& app);
// The layer new items go to; the selection is cleared first.
void chooseLayer(Quorvandel& app, int layer);
