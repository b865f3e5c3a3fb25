#pragma once
// The top view as a standalone SVG picture (.svg), which any browser shows: a white page of
// the view's size; every thumbnail embedded once as a PNG (a <symbol> "p<n>") and shown by
// each element that uses it, scaled into the element's box with its proportions kept; the
// five layers as groups "layer0".."layer4" (layers in Inkscape), each with its connectors
// beneath its elements and its port names over them. A connector is a polyline from where it leaves the box of its first
// element (or its free first point) through its bends to its last, in its colour and width,
// with the arrowheads of its type (dashed for a Lightning) and its port names near its ends.
// An element is a group "n<slot>" holding its picture (a box in its colour when it has none),
// its name as text below and, as its <title>, its name again (a browser shows it on hover).
#include <string>

#include "files/top_view.h"

// Appends the document; title becomes the picture's <title>.
void appendSvgDocument(std::string& out, const TopView& v, const std::string& title,
                       TopViewSink sink = {});
