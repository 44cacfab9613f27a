#pragma once
// Panel colour indices as the stored elements use them: the index a colour depth shows for a
// stored index, and whether an element's fill attributes draw nothing.

// The index shown at a colour depth (1 three-colour monochrome, 4 sixteen colours, 8 256 colours)
// for a stored colour index.
int ConvertColorIndex(int depthCode, int index);

// 1 when a fill of the pattern (0 solid back colour, 1 solid fill colour, 2..15 tiles) in these
// colours draws nothing (colour 0 is transparent).
int IsFillEmpty(int pattern, int fillColor, int backColor);
