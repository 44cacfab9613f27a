#pragma once
// The screen editing view's command sets, each registered on the view's own command target when
// its frame is made (CQxView::RegisterCommands): the tool, selection-filter and display commands;
// the arrangement commands; the control and part placement and attribute commands. (The document
// property, print, texture and library commands are the frame's: CQxWnd.)
class CQxView;

void RegisterToolCommands(CQxView& view);
void RegisterArrangeCommands(CQxView& view);
void RegisterPlacementCommands(CQxView& view);
