// Undo and redo: the entries that the document's editing operations push for the 22 kinds, the
// two stacks, the payload checks, the redraw areas and taking a refused change back.
#include <functional>

#include "editor/doc/tests/doc_fixture.h"
#include "editor/doc/undo_kinds.h"

namespace {

class UndoRedo : public DocTest {
 protected:
  static void Select(CQxDoc& d, std::vector<int> drawings, std::vector<int> parts) {
    SelectAll(d, false);
    for (int i : drawings) d.content.drawings.slots[size_t(i)].flags |= kSlotSelectedBox;
    for (int i : parts) d.content.parts.slots[size_t(i)].flags |= kSlotSelectedBox;
  }
  static PayloadPtr List(std::vector<uint16_t> d, std::vector<uint16_t> p = {}) {
    auto l = MakeIndexes();
    l->drawingIndexes = std::move(d);
    l->partIndexes = std::move(p);
    return l;
  }
  static RecordBytes Line(int i, int16_t y) {
    return fixtures::Line({int16_t(10 * i), y}, {int16_t(10 * i + 5), int16_t(y + 5)});
  }
  // One line drawn, or n lines of a scale; 1 when the entry was pushed.
  static int AddDrawings(CQxDoc& d, int n, int16_t y) {
    const int undoBefore = d.undo.Size();
    if (n == 1) {
      if (d.AddDrawing(Line(0, y)) < 0) return 0;
    } else {
      std::vector<RecordBytes> lines;
      for (int i = 0; i < n; ++i) lines.push_back(Line(i, y));
      if (!d.AddScaleDrawings(lines)) return 0;
    }
    return d.undo.Size() > undoBefore || d.undo.Size() == UndoStack::kDepth ? 1 : 0;
  }
  // A part record as the fixture makes it, removable or fixed, of a type and group.
  static RecordBytes PartRecord(const char* name, Rect16 box, bool removable, uint16_t type = kPartSingle,
                                uint16_t group = 0) {
    PartSlot s;
    s.record = fixtures::Part(name, box, SmallPart(), type);
    SetPartRemovable(s, removable ? 1 : 0);
    SetPartGroupNumber(s, group);
    return s.record;
  }
  // The selected parts grouped under a new head.
  static int Group(CQxDoc& d, uint16_t g) {
    const RecordBytes head = PartRecord("GR001", Rect16{{0, 100}, {200, 200}}, true, kPartGroupHead, g);
    return d.GroupSelection(head, g, 0) >= 0 ? 1 : 0;
  }
  // The entry on top of the undo stack is of the kind.
  static int Pushed(const CQxDoc& d, uint32_t kind) { return d.undo.At(0).kind == kind ? 1 : 0; }

  // A screen with drawings and parts, fixed and removable.
  static std::unique_ptr<CQxDoc> Start() {
    auto d = ScreenDoc(640, 480, 20);
    for (int i = 0; i < 4; ++i)
      AppendDrawing(d->content.drawings, fixtures::Rectangle(Rect16{{int16_t(20 * i), 20}, {int16_t(20 * i + 15), 35}}, uint16_t(i + 1)));
    AddPart(*d, "B001", Rect16{{0, 100}, {39, 139}}, true);
    AddPart(*d, "B002", Rect16{{50, 100}, {89, 139}}, false);
    AddPart(*d, "B003", Rect16{{100, 100}, {139, 139}}, true);
    AddPart(*d, "B004", Rect16{{150, 100}, {189, 139}}, false);
    return d;
  }
};

// Seventeen recorded changes of many kinds; sixteen undos walk back through every state but the
// first change, whose entry the full stack forgot; sixteen redos walk forward to the end.
TEST_F(UndoRedo, SeventeenChangesUndoneAndRedoneByteForByte) {
  auto d = Start();
  CQxDoc& doc = *d;
  std::vector<plat::Bytes> states{FileOf(doc)};
  auto step = [&](int recorded) {
    ASSERT_EQ(recorded, 1);
    states.push_back(FileOf(doc));
  };
  step(AddDrawings(doc, 1, 300));
  // A removable part is placed before a fixed one: the parts are re-sorted.
  doc.AddElements(kUndoAddParts, [&](const CQxDoc::TableCounts&) {
    AddPart(doc, "B005", Rect16{{200, 100}, {239, 139}}, false);
    return true;
  });
  step(Pushed(doc, kUndoAddParts));
  Select(doc, {0, 2}, {1});
  doc.MoveSelection(Point16{5, 3});
  step(Pushed(doc, kUndoMove));
  {
    RecordBytes pen = doc.content.drawings.slots[1].record;
    SetRecU16(pen, kDrawPenColor, 9);
    doc.ChangeDrawing(1, pen);
    step(Pushed(doc, kUndoDrawingAttributes));
  }
  Select(doc, {3}, {0});
  doc.RemoveSelection();
  step(Pushed(doc, kUndoDelete));
  Select(doc, {0}, {0, 2});
  doc.ReorderSelection(true);
  step(Pushed(doc, kUndoReorder));
  Select(doc, {1}, {0, 3});
  doc.DuplicateSelection(Point16{0, 50}, nullptr);
  step(Pushed(doc, kUndoDuplicate));
  {
    auto other = Start();
    Select(*other, {2}, {1, 2});
    GetDocEnvironment().clipboardFormat = RegisterClipboardFormat();
    plat::Window w;
    ASSERT_EQ(other->CopyToClipboard(&w, 20), 1);
    doc.AddElements(kUndoPaste, [&](const CQxDoc::TableCounts&) { return doc.PasteFromClipboard(&w, 300, 300) == 1; });
    step(Pushed(doc, kUndoPaste));
  }
  {
    RecordBytes fixed = doc.content.parts.slots[0].record;
    PartSlot changed{};
    changed.record = fixed;
    SetPartRemovable(changed, 1);
    int shown = -1;
    doc.ChangePart(0, changed.record, shown);
    step(Pushed(doc, kUndoPartProperties));
  }
  Select(doc, {}, {1, 4});
  step(Group(doc, 7));
  Select(doc, {0, 1}, {});
  doc.RotateSelection(Point16{50, 50}, 1);
  step(Pushed(doc, kUndoRotateOrMirror));
  Select(doc, {2}, {});
  {
    Rect16 box;
    doc.GetSelectionBounds(box);
    Rect16 bigger = box;
    bigger.br.x = int16_t(bigger.br.x + 10);
    doc.ResizeSelection(box, bigger, 8, 20);
    step(Pushed(doc, kUndoReshape));
  }
  Select(doc, {0}, {2});
  doc.ReorderSelection(false);
  step(Pushed(doc, kUndoReorder));
  {
    std::vector<uint16_t> group;
    ASSERT_TRUE(doc.GetGroupIndexes(group, 7));
    Select(doc, {}, std::vector<int>(group.begin(), group.end()));
    doc.ReleaseSelectedGroups([](const PartSlot&) { return true; });
    step(Pushed(doc, kUndoUngroup));
  }
  step(AddDrawings(doc, 3, 400));
  Select(doc, {1, 5}, {0});
  doc.MoveSelection(Point16{-7, 11});
  step(Pushed(doc, kUndoMove));
  Select(doc, {0, 4}, {2, 3});
  doc.RemoveSelection();
  step(Pushed(doc, kUndoDelete));
  ASSERT_EQ(states.size(), 18u);
  EXPECT_EQ(doc.undo.Size(), 16);

  for (int k = 17; k >= 2; --k) {
    ASSERT_TRUE(doc.CanUndo());
    ASSERT_EQ(doc.Undo(), 1) << "undo of change " << k;
    ASSERT_EQ(FileOf(doc), states[size_t(k - 1)]) << "after undoing change " << k;
  }
  EXPECT_TRUE(doc.IsUndoEmpty());
  EXPECT_EQ(doc.Undo(), 0);
  EXPECT_EQ(doc.redo.Size(), 16);
  for (int k = 2; k <= 17; ++k) {
    ASSERT_EQ(doc.Redo(), 1) << "redo of change " << k;
    ASSERT_EQ(FileOf(doc), states[size_t(k)]) << "after redoing change " << k;
  }
  EXPECT_EQ(doc.Redo(), 0);
  // The entries keep their kinds: the whole walk can be taken back again.
  for (int k = 17; k >= 2; --k) ASSERT_EQ(doc.Undo(), 1);
  EXPECT_EQ(FileOf(doc), states[1]);
  EXPECT_EQ(Headlines(), std::vector<std::string>{});
}

TEST_F(UndoRedo, RecordingAfterUndoEmptiesRedo) {
  auto d = Start();
  ASSERT_EQ(AddDrawings(*d, 1, 300), 1);
  ASSERT_EQ(d->Undo(), 1);
  EXPECT_FALSE(d->IsRedoEmpty());
  ASSERT_EQ(AddDrawings(*d, 1, 310), 1);
  EXPECT_TRUE(d->IsRedoEmpty());
  EXPECT_EQ(d->Redo(), 0);
}

// Undo of a move twice, with a redo between, puts the elements back at the same place.
TEST_F(UndoRedo, MoveUndoRedoUndo) {
  auto d = Start();
  const plat::Bytes start = FileOf(*d);
  Select(*d, {0, 1}, {0});
  EXPECT_EQ(d->MoveSelection(Point16{12, -4}), (Rect16{{0, 16}, {51, 139}}));  // from and to
  ASSERT_EQ(Pushed(*d, kUndoMove), 1);
  const plat::Bytes moved = FileOf(*d);
  Rect16 before, after;
  ASSERT_TRUE(d->GetUndoAreaBefore(before));
  ASSERT_TRUE(d->GetUndoAreaAfter(after));
  EXPECT_EQ(before, (Rect16{{12, 16}, {51, 135}}));
  EXPECT_EQ(after, (Rect16{{0, 20}, {39, 139}}));
  ASSERT_EQ(d->Undo(), 1);
  EXPECT_EQ(FileOf(*d), start);
  ASSERT_TRUE(d->GetRedoAreaBefore(before));
  ASSERT_TRUE(d->GetRedoAreaAfter(after));
  EXPECT_EQ(before, (Rect16{{0, 20}, {39, 139}}));
  EXPECT_EQ(after, (Rect16{{12, 16}, {51, 135}}));
  ASSERT_EQ(d->Redo(), 1);
  EXPECT_EQ(FileOf(*d), moved);
  ASSERT_EQ(d->Undo(), 1);
  EXPECT_EQ(FileOf(*d), start);
}

// Reordering redraws the box of the selection on both sides; the redo entry keeps the box.
TEST_F(UndoRedo, ReorderAreasKeepTheBox) {
  auto d = Start();
  Select(*d, {1, 2}, {});
  EXPECT_EQ(d->ReorderSelection(true), (Rect16{{20, 20}, {55, 35}}));
  ASSERT_EQ(Pushed(*d, kUndoReorder), 1);
  Rect16 r;
  EXPECT_FALSE(d->GetUndoAreaBefore(r));
  ASSERT_TRUE(d->GetUndoAreaAfter(r));
  EXPECT_EQ(r, (Rect16{{20, 20}, {55, 35}}));
  ASSERT_EQ(d->Undo(), 1);
  ASSERT_TRUE(d->GetRedoAreaAfter(r));
  EXPECT_EQ(r, (Rect16{{20, 20}, {55, 35}}));
  ASSERT_EQ(d->Redo(), 1);
  ASSERT_TRUE(d->GetUndoAreaAfter(r));
  EXPECT_EQ(r, (Rect16{{20, 20}, {55, 35}}));
}

// A full stack forgets its oldest entry; popping frees the top.
TEST_F(UndoRedo, StackHoldsSixteen) {
  auto d = Start();
  for (int i = 0; i < 17; ++i) ASSERT_EQ(AddDrawings(*d, 1, int16_t(200 + i)), 1);
  EXPECT_EQ(d->undo.Size(), 16);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(d->Undo(), 1);
  EXPECT_EQ(d->Undo(), 0);
  EXPECT_EQ(d->content.drawings.count, 5);  // four at the start and the first added line
}

TEST_F(UndoRedo, PayloadTagsAreChecked) {
  struct Case {
    uint32_t kind;
    uint32_t t1, t2, t3;
    bool undoOk, redoOk;
  } cases[] = {
      {kUndoAddDrawing, kPayloadIndexes, 0, 0, true, false},
      {kUndoAddDrawing, kPayloadCopies, 0, 0, false, true},
      {kUndoAddParts, kPayloadIndexes, kPayloadIndexes, 0, true, false},
      {kUndoAddParts, kPayloadCopies, kPayloadIndexes, 0, false, true},
      {kUndoDelete, kPayloadCopies, 0, 0, true, false},
      {kUndoDelete, kPayloadIndexes, 0, 0, false, true},
      {kUndoGroup, kPayloadIndexes, kPayloadCopies, kPayloadIndexes, true, false},
      {kUndoGroup, kPayloadCopies, kPayloadCopies, kPayloadIndexes, false, true},
      {kUndoExpandTexture, kPayloadIndexes, kPayloadCopies, 0, true, true},
      {kUndoExpandBackground, kPayloadIndexes, kPayloadTexture, 0, true, false},
      {kUndoExpandBackground, kPayloadTexture, kPayloadCopies, 0, false, true},
      {kUndoMove, kPayloadIndexes, kPayloadIndexes, 0, false, false},
      {0, kPayloadIndexes, 0, 0, false, false},                          // no kind
      {kUndoLastKind + 1, kPayloadIndexes, 0, 0, false, false},  // past the last kind
      {kUndoDrawingAttributes, 0, 0, 0, false, false},
  };
  auto make = [](uint32_t tag) { return tag ? std::make_unique<UndoPayload>(tag) : nullptr; };
  for (const Case& c : cases) {
    auto p1 = make(c.t1), p2 = make(c.t2), p3 = make(c.t3);
    EXPECT_EQ(CheckPayloadTags(c.kind, p1.get(), p2.get(), p3.get(), false), c.undoOk) << c.kind;
    EXPECT_EQ(CheckPayloadTags(c.kind, p1.get(), p2.get(), p3.get(), true), c.redoOk) << c.kind;
  }
}

// Every kind's payload tags on both stacks, from the table of kinds: the entry with exactly
// these tags is accepted, and a payload with another tag, or one more payload, is refused.
TEST_F(UndoRedo, EveryKindTakesItsOwnTags) {
  constexpr uint32_t I = kPayloadIndexes, C = kPayloadCopies, T = kPayloadTexture;
  struct Side {
    uint32_t t[3];
  };
  struct Case {
    uint32_t kind;
    Side undo, redo;
  } cases[] = {
      {kUndoAddDrawing, {I}, {C}},           {kUndoAddControl, {I}, {C}},
      {kUndoAddParts, {I, I}, {C, I}},       {kUndoAddElements, {I, I}, {C, I}},
      {kUndoAddScale, {I}, {C}},             {kUndoDrawingAttributes, {C}, {C}},
      {kUndoControlProperties, {C}, {C}},    {kUndoPartProperties, {I, C}, {C, I}},
      {kUndoGroupProperties, {I, C}, {C, I}}, {kUndoPartWriteBack, {C}, {C}},
      {kUndoRemoveElements, {C}, {I}},       {kUndoPaste, {I, I}, {C, I}},
      {kUndoDelete, {C}, {I}},               {kUndoMove, {I}, {I}},
      {kUndoDuplicate, {I, I}, {C, I}},      {kUndoReshape, {C}, {C}},
      {kUndoReorder, {I}, {I}},              {kUndoRotateOrMirror, {C}, {C}},
      {kUndoGroup, {I, C, I}, {C, C, I}},    {kUndoUngroup, {I, C}, {C, I}},
      {kUndoExpandTexture, {I, C}, {I, C}},  {kUndoExpandBackground, {I, T}, {T, C}},
  };
  auto make = [](uint32_t tag) { return tag ? std::make_unique<UndoPayload>(tag) : nullptr; };
  auto accepted = [&](uint32_t kind, const uint32_t (&t)[3], bool redoSide) {
    auto p1 = make(t[0]), p2 = make(t[1]), p3 = make(t[2]);
    return CheckPayloadTags(kind, p1.get(), p2.get(), p3.get(), redoSide);
  };
  for (const Case& c : cases) {
    for (bool redoSide : {false, true}) {
      const Side& side = redoSide ? c.redo : c.undo;
      EXPECT_TRUE(accepted(c.kind, side.t, redoSide)) << c.kind << (redoSide ? " redo" : " undo");
      for (size_t i = 0; i < 3; ++i) {
        uint32_t other[3] = {side.t[0], side.t[1], side.t[2]};
        other[i] = side.t[i] == I ? C : I;  // another tag, or a payload where none belongs
        EXPECT_FALSE(accepted(c.kind, other, redoSide)) << c.kind << (redoSide ? " redo " : " undo ") << i;
      }
    }
  }
}

// Which area a view repaints around each kind's undo and redo, from the list of areas: before
// and after an undo, before and after a redo.
TEST_F(UndoRedo, EveryKindNamesItsAreas) {
  using A = AreaFrom;
  struct Case {
    uint32_t kind;
    UndoArea undoBefore, undoAfter, redoBefore, redoAfter;
  };
  const UndoArea none{}, copies{A::Copies};
  const UndoArea list1{A::Listed, 0}, copies1{A::ListedCopies, 0};
  const Case cases[] = {
      {kUndoAddDrawing, list1, none, none, copies},
      {kUndoAddControl, list1, none, none, copies},
      {kUndoAddParts, {A::Listed, 1, 0}, none, none, copies},
      {kUndoAddElements, {A::Listed, 1, 0}, none, none, copies},
      {kUndoAddScale, list1, none, none, copies},
      {kUndoDrawingAttributes, copies1, copies, copies1, copies},
      {kUndoControlProperties, copies1, copies, copies1, copies},
      {kUndoPartProperties, {A::ListedCopies, 1, 0}, copies, copies1, copies},
      {kUndoGroupProperties, {A::ListedCopies, 1, 0}, copies, copies1, copies},
      {kUndoPartWriteBack, copies1, copies, copies1, copies},
      {kUndoRemoveElements, none, copies, list1, none},
      {kUndoPaste, {A::Listed, 1, 0}, none, none, copies},
      {kUndoDelete, none, copies, list1, none},
      {kUndoMove, list1, {A::Moved, 0}, list1, {A::Moved, 0}},
      {kUndoDuplicate, {A::Listed, 1, 0}, none, none, copies},
      {kUndoReshape, copies1, copies, copies1, copies},
      {kUndoReorder, none, {A::Box, 0}, none, {A::Box, 0}},
      {kUndoRotateOrMirror, copies1, copies, copies1, copies},
      {kUndoGroup, {A::Listed, 2, 0}, none, none, copies},
      {kUndoUngroup, {A::ListedCopies, 1, 0}, none, none, copies},
      {kUndoExpandTexture, list1, copies, list1, none},
      {kUndoExpandBackground, none, none, none, none},
  };
  auto same = [](const UndoArea& a, const UndoArea& b) {
    return a.from == b.from && (a.from == A::None || a.from == A::Copies || (a.payload == b.payload && a.order == b.order));
  };
  for (const Case& c : cases) {
    const UndoKindRow* row = UndoKindRowOf(c.kind);
    ASSERT_NE(row, nullptr) << c.kind;
    EXPECT_TRUE(same(row->undoBefore, c.undoBefore)) << c.kind;
    EXPECT_TRUE(same(row->undoAfter, c.undoAfter)) << c.kind;
    EXPECT_TRUE(same(row->redoBefore, c.redoBefore)) << c.kind;
    EXPECT_TRUE(same(row->redoAfter, c.redoAfter)) << c.kind;
    EXPECT_EQ(row->redrawsWholeScreen, c.kind == kUndoExpandBackground) << c.kind;
  }
  EXPECT_EQ(UndoKindRowOf(0), nullptr);
  EXPECT_EQ(UndoKindRowOf(kUndoLastKind + 1), nullptr);
}

// A refused entry shows E210, empties the undo stack (showing E210 again) and leaves the
// payloads with the caller.
TEST_F(UndoRedo, RefusedRecordEmptiesTheStack) {
  auto d = Start();
  ASSERT_EQ(AddDrawings(*d, 1, 300), 1);
  PayloadPtr wrong = MakeCopies();
  EXPECT_EQ(d->RecordUndo(kUndoMove, std::move(wrong)), 0);
  EXPECT_NE(wrong, nullptr);
  EXPECT_TRUE(d->IsUndoEmpty());
  EXPECT_EQ(Headlines(), (std::vector<std::string>{"E210: Undo cannot be excuted.", "E210: Undo cannot be excuted."}));
}

// A step that cannot be applied reports E211 and empties the undo stack.
TEST_F(UndoRedo, FailingUndoReports) {
  auto d = Start();
  ASSERT_EQ(d->RecordUndo(kUndoAddDrawing, List({40})), 1);
  EXPECT_EQ(d->Undo(), 0);
  EXPECT_TRUE(d->IsUndoEmpty());
  const auto h = Headlines();
  ASSERT_GE(h.size(), 2u);
  EXPECT_EQ(h[h.size() - 2], "E211: Undo failed.");
  EXPECT_EQ(h.back(), "E210: Undo cannot be excuted.");
}

// A part write-back cannot be undone while the part is open again in its editor.
TEST_F(UndoRedo, EditedPartBlocksUndo) {
  auto d = Start();
  auto copies = MakeCopies();
  ASSERT_TRUE(d->CopyPartAt(copies->parts.emplace_back(), 1));
  ASSERT_EQ(d->RecordUndo(kUndoPartWriteBack, std::move(copies)), 1);
  d->content.parts.slots[1].flags |= kSlotBeingEdited;
  EXPECT_FALSE(d->CanUndo());
  d->content.parts.slots[1].flags = 0;
  EXPECT_TRUE(d->CanUndo());
}

TEST_F(UndoRedo, GroupBlockedWhileHeadOrMemberIsEdited) {
  auto d = Start();
  Select(*d, {}, {0, 2});
  ASSERT_EQ(Group(*d, 1), 1);
  std::vector<uint16_t> group;
  ASSERT_TRUE(d->GetGroupIndexes(group, 1));
  ASSERT_EQ(group.size(), 3u);
  for (uint16_t i : group) {
    d->content.parts.slots[i].flags |= kSlotBeingEdited;
    EXPECT_FALSE(d->CanUndo()) << i;
    d->content.parts.slots[i].flags &= uint16_t(~kSlotBeingEdited);
  }
  EXPECT_TRUE(d->CanUndo());
}

// Expanding the part's background texture, undone and redone.
TEST_F(UndoRedo, BackgroundExpansion) {
  auto d = PartDoc();
  d->backgroundTexture = "BRICK";
  AppendDrawing(d->content.drawings, fixtures::Line({0, 0}, {5, 5}));
  const plat::Bytes before = FileOf(*d);
  d->ExpandBackground([&] {
    for (int i = 0; i < 2; ++i) InsertDrawing(d->content.drawings, i, fixtures::Rectangle(Rect16{{0, 0}, {9, 9}}, uint16_t(i + 3)));
    return std::vector<uint16_t>{0, 1};
  });
  EXPECT_EQ(d->backgroundTexture, "");
  EXPECT_TRUE(d->UndoRedrawsWholeScreen());
  const plat::Bytes expanded = FileOf(*d);
  ASSERT_EQ(d->Undo(), 1);
  EXPECT_EQ(d->backgroundTexture, "BRICK");
  EXPECT_EQ(FileOf(*d), before);
  EXPECT_TRUE(d->RedoRedrawsWholeScreen());
  ASSERT_EQ(d->Redo(), 1);
  EXPECT_EQ(d->backgroundTexture, "");
  EXPECT_EQ(FileOf(*d), expanded);
}

// A change that breaks a rule is taken back at once: the document is as before, its entry is
// gone and redo has nothing to bring back.
TEST_F(UndoRedo, RefusedChangeIsTakenBack) {
  struct Case {
    const char* name;
    std::function<void(CQxDoc&)> change;
  } cases[] = {
      {"move", [](CQxDoc& d) {
         Select(d, {0}, {0, 2});
         d.MoveSelection(Point16{30, 30});
       }},
      {"copy by dragging", [](CQxDoc& d) {
         Select(d, {1}, {1, 2});
         d.DuplicateSelection(Point16{0, 50}, nullptr);
       }},
      {"resize", [](CQxDoc& d) {
         Select(d, {2}, {3});
         Rect16 box;
         d.GetSelectionBounds(box);
         Rect16 bigger = box;
         bigger.br.y = int16_t(bigger.br.y + 20);
         d.ResizeSelection(box, bigger, 8, 20);
       }},
  };
  for (const Case& c : cases) {
    auto d = Start();
    ASSERT_EQ(AddDrawings(*d, 1, 300), 1);
    const plat::Bytes start = FileOf(*d);
    c.change(*d);
    ASSERT_NE(FileOf(*d), start) << c.name;
    ASSERT_EQ(d->undo.Size(), 2) << c.name;
    EXPECT_EQ(d->TakeBackLastChange(), 1) << c.name;
    EXPECT_EQ(FileOf(*d), start) << c.name;
    EXPECT_EQ(d->undo.Size(), 1) << c.name;
    EXPECT_TRUE(d->IsRedoEmpty()) << c.name;
    EXPECT_EQ(d->TakeBackLastChange(), 0) << c.name;  // nothing left to take back
    EXPECT_EQ(FileOf(*d), start) << c.name;
  }
}

// A change whose entry was refused can still be taken back from the payloads the caller kept.
TEST_F(UndoRedo, TakeBackWithoutTheStack) {
  auto d = Start();
  const plat::Bytes start = FileOf(*d);
  Select(*d, {0}, {0, 2});
  std::vector<uint16_t> dr, c, p;
  d->GetSelectedIndexes(dr, c, p);
  d->MoveSelected(Point16{30, 30});
  auto move = MakeIndexes();
  move->drawingIndexes = dr;
  move->partIndexes = p;
  move->offset = Point16{-30, -30};
  ASSERT_EQ(d->TakeBack(kUndoMove, move), 1);
  EXPECT_EQ(FileOf(*d), start);
  EXPECT_TRUE(d->IsUndoEmpty());
  // A paste that re-sorted the parts goes back to the order before it.
  AddPart(*d, "B009", Rect16{{300, 300}, {339, 339}}, false);
  std::vector<uint16_t> perm;
  d->SortPartsFixedFirst(perm);
  auto order = MakeIndexes();
  order->partIndexes = perm;
  ASSERT_EQ(d->TakeBack(kUndoPaste, order, List({}, {4})), 1);
  EXPECT_EQ(FileOf(*d), start);
  EXPECT_EQ(d->TakeBack(kUndoPaste, order), 0);  // a missing payload
}

TEST(OrderMapping, MapAndInverse) {
  const std::vector<uint16_t> order{2, 0, 3, 1};
  EXPECT_EQ(MapThroughOrder(order, 3), 2);
  EXPECT_EQ(MapThroughOrder(order, 7), -1);
  EXPECT_EQ(MapThroughOrder({}, 5), 5);
  EXPECT_EQ(InverseOrder(order), (std::vector<uint16_t>{1, 3, 0, 2}));
  EXPECT_EQ(InverseOrder(InverseOrder(order)), order);
}

}  // namespace
