#pragma once
// The editing commands that both a toolbar button and a key reach, one function each, so the
// two ways can never do different things:
//   Copy      toolbar 153, Control+C      copySelection
//   Paste     toolbar 154, Control+V      pasteAtViewCentre
//   Delete    toolbar 156, the Delete key deleteSelection
//   Hooks     toolbar 162, F12            toggleHooks
//   Layer     toolbar 163..167            chooseLayer (0 background, 1..4 groups 1 to 4)
// The callers set the editing mode around them (the toolbar's Copy, Paste and Delete last until
// the button is released, the hooks toggle until the next release); these do the work, on the
// application's diagram and selection (app.diagram, app.selection), showing every change
// through app.diagramLink. With no diagram they do nothing. The editing tools that make a
// selection call these too rather than repeating them.
class Quorvandel;

// Fills the clipboard from the selected elements, with the bindings and connectors between
// them (diagram/clipboard.h). The first selected item's colour goes into "Element Settings", or
// a connector's colour and width into "Connector Settings", for what is made next.
void copySelection(Quorvandel& app);
// Pastes a new copy of the clipboard onto the floor point under the centre of the viewport
// (the copy centred on it in x and z, its lowest bottom on the floor), or aside from it where
// the copied items or an earlier paste of the same clipboard stand (pasteClipboard). Nothing
// when the clipboard is empty or the centre of the view shows no floor.
void pasteAtViewCentre(Quorvandel& app);
// Deletes what is selected (elements with their connectors, whole connectors, single connector
// points) and clears the selection; an empty selection does nothing.
void deleteSelection(Quorvandel& app);
// Every selected element of the current layer shows or hides its hook markers; every selected
// connector of the current layer shows or hides its point handles (once, however many of its
// points are selected). Items of other layers and unselected items stay as they are.
void toggleHooks(Quorvandel& app);
// Clears the selection, then makes layer (0..4; others are ignored) the current one: the layer
// new items go to and the only one that can be edited and picked.
void chooseLayer(Quorvandel& app, int layer);
