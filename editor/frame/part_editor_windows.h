#pragma once
// The editors a screen window opens from itself: the contents editor of an arrangement part (a
// screen window of its own over a library-part document linked to the screen, placed over the
// part) and the program-text window of a screen, a library part or a part's contents. The
// commands that open and save them live on every screen window.
#include "platform/ui/window.h"

class CQxWnd;

// Adds the two commands and their update handlers to a screen window (once, when it is made).
void RegisterPartEditorCommands(CQxWnd& frame);
