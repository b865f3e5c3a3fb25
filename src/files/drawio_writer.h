#pragma once
// The top view as a draw.io document (.drawio): an uncompressed mxfile holding one page, whose
// mxGraphModel has the root cell "0", the five layers as draw.io layers (cells "1".."5",
// named "Background", "Group 1" ... "Group 4") and, in each layer, its edges and then its
// nodes, so lines run beneath the pictures.
//
// An element is an image vertex "n<slot>" (its thumbnail embedded as a PNG data URL; a box in
// its colour when it has none), labelled with its name below, wrapped in an <object> whose
// attributes are its properties (files/top_view.h): what draw.io's "Edit Data" shows. A
// connector is an edge "c<slot>" from and to the vertices of its ends or its free end points,
// through its bends as waypoints, in its colour and width, with its type's arrowheads (dashed
// for a Lightning); its port names are labels at its ends ("c<slot>-a", "c<slot>-b").
// Property names become XML names (xml_text.h), made unique again where two become one.
#include <string>

#include "files/top_view.h"

// Appends the document; title names the page.
void appendDrawioDocument(std::string& out, const TopView& v, const std::string& title,
                          TopViewSink sink = {});
