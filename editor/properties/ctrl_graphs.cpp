// The graph sheets: plot, bar, break line, band and circle. Their rectangles are in dots; the bar,
// break line, band and circle keep one entry per bar, line or zone after the record's fixed part,
// edited through an owner-drawn list, so that their records grow or shrink with the count.
#include <algorithm>

#include "editor/properties/ctrl_graph_sheets.h"
#include "editor/properties/ctrl_page_rules.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "model/record_fields.h"

namespace {

using namespace ctrl_rules;
using namespace ctrl_block;

// Messages of the Checks below. Each is handed to dx.Fail together with the control whose value
// was refused.
constexpr uint32_t kPlotsOutside = msg::MaximalNumberPlotsOutside;
constexpr uint32_t kXRangeZero = msg::XAxisRangeValid0;
constexpr uint32_t kYRangeZero = msg::YAxisRangeValid0;
constexpr uint32_t kBarsOutside = msg::NumberBarsOutside;
constexpr uint32_t kBarWidthOutside = msg::WidthBarOutside;
constexpr uint32_t kRangeZero = msg::RangeInvalid0Range;
constexpr uint32_t kLinesOutside = msg::NumberBreakLinesOutside;
constexpr uint32_t kPlotNumberOutside = msg::PlotNumberBreakLinesOutside;
constexpr uint32_t kZonesOutside = msg::NumberZonesOutside;
constexpr uint32_t kStartAngleOutside = msg::StartAngleOutside;
constexpr uint32_t kDiameterOutside = msg::DiameterCircleOutside;

// Block sizes: room for 127 entries.
constexpr size_t kBarBlock = bar_rec::kSize + CGraphPage::kEntries * kColorEntrySize;
// The entries take 127 * 6 = 762 bytes, so the break line needs 176 + 762 = 938 bytes.
constexpr size_t kLineBlock = break_line_rec::kSize + CGraphPage::kEntries * kColorEntrySize;
constexpr size_t kZoneBlock = band_rec::kSize + CGraphPage::kEntries * kColorEntrySize;
// The fixed parts are 180, 176 and 100 bytes; with 762 bytes of entries they give these three
// sizes. A changed record layout or entry count stops the build here.
static_assert(kBarBlock == 942 && kLineBlock == 938 && kZoneBlock == 862);
// The circle's sheet returns kZoneBlock too, so its fixed part has to be as long as the band's.
static_assert(circle_rec::kSize == band_rec::kSize);

// The rectangle in dots has the same controls on the Arrangement and color pages of the plot,
// bar, break line and band; the operation pages of the plot, bar and break line share the sampling
// time.
namespace rect = ctl::PlotArrangementColor;
// The tables below are written with the plot's ids and used on the other pages as well. The
// assertion compares the last spin of the group, so a renumbered group has to move on the four
// pages together.
static_assert(ctl::BarArrangementColor::BottomSpin == rect::BottomSpin &&
              ctl::BreakLineArrangementColor::BottomSpin == rect::BottomSpin &&
              ctl::BandArrangementColor::BottomSpin == rect::BottomSpin);
// Dots count from 0, so on a display of 640 by 480 the horizontal spins run from 0 to 639 and the
// vertical ones from 0 to 479.
constexpr DotSpin kRectSpins[] = {{.id = rect::LeftSpin, .lower = 0, .span = Span::W, .add = -1},
                                  {.id = rect::RightSpin, .lower = 0, .span = Span::W, .add = -1},
                                  {.id = rect::TopSpin, .lower = 0, .span = Span::H, .add = -1},
                                  {.id = rect::BottomSpin, .lower = 0, .span = Span::H, .add = -1}};
constexpr EditLimit kRectLimits[] = {
    {rect::Left, 4, kNumber}, {rect::Top, 4, kNumber}, {rect::Right, 4, kNumber}, {rect::Bottom, 4, kNumber}};
namespace sampling = ctl::PlotOperationParameter;
// kSamplingSpins also takes its station spin from the plot's ids, so that id has to agree on the
// three pages as well as the one compared here.
static_assert(ctl::BarOperationParameter::SamplingTimeSpin == sampling::SamplingTimeSpin &&
              ctl::BreakLineOperationParameter::SamplingTimeSpin == sampling::SamplingTimeSpin);
// The upper bounds follow the fields: 999 is the largest number in the three characters of the
// station edit, 32767 the largest in the 16-bit signed sampling time.
constexpr SpinRule kSamplingSpins[] = {
    {.id = sampling::StationSpin, .lower = 0, .upperKind = Bound::Fixed, .upper = 999},
    {.id = sampling::SamplingTimeSpin, .lower = 0, .upperKind = Bound::Fixed, .upper = 32767}};

// A range whose two ends the record would keep as the same float.
bool ZeroRange(float a, float b) { return a == b; }

// ---- Plot (192 bytes) -------------------------------------------------------------------------

namespace plt = plot_rec;
namespace plt0 = ctl::PlotAttribute;
namespace plt1 = ctl::PlotArrangementColor;
namespace plt2 = ctl::PlotOperationParameter;

// A radio row names one button and one offset for its whole group. The rotation and the numbers of
// this page that the common map does not carry are in the extras.
constexpr FieldMap kPlt0Fields[] = {kNameRow,
                                    {plt0::ActionNormal, Bind::Radio, graph_rec::kAction},
                                    {plt0::CalculateFloat, Bind::Radio, graph_rec::kCalculate},
                                    {plt0::PointSmall, Bind::Radio, plt::kPointSize}};
// The largest plot number goes through Unsigned, not through an Int16 row, because it may reach
// 65535. The four range ends are floats and are compared in pairs by CCtrlPLT0.
constexpr ExtraField kPlt0Extras[] = {
    {plt0::MaxPlots, Extra::Unsigned, plt::kMaxPlots},
    {.ctrl = plt0::Rotation, .kind = Extra::Choice, .offset = graph_rec::kRotation, .list = 3},
    {plt0::XFrom, Extra::Float, plt::kXFrom},
    {plt0::XTo, Extra::Float, plt::kXTo},
    {plt0::YFrom, Extra::Float, plt::kYFrom},
    {plt0::YTo, Extra::Float, plt::kYTo}};
// Five characters let the user type 65535, but also 99999, which Checks then refuses.
constexpr EditLimit kPlt0Limits[] = {{plt0::Name, 8, 0}, {plt0::MaxPlots, 5, kNumber}};
// The arrows move between 1 and 32767, while a typed number may be anything from 0 to 65535.
constexpr SpinRule kPlt0Spins[] = {{.id = plt0::MaxPlotsSpin, .lower = 1, .upperKind = Bound::Fixed, .upper = 32767}};
// The definitions are objects of namespace scope because the pages keep references to them for as
// long as the sheet exists.
const GraphPageDef kPlt0{
    .page = {.templateId = ctl::dlg::PlotAttribute,
             .fields = kPlt0Fields,
             .limits = kPlt0Limits,
             .spins = kPlt0Spins},
    .extras = kPlt0Extras};

// Foreground, background and tile are fields of one block at kBackground. The two colours go
// through the common map and the tile through the extras, since the tile combo is filled and drawn
// by CGraphPage.
constexpr FieldMap kPlt1Fields[] = {{plt1::PointColor, Bind::Color, plt::kPointColor},
                                    {plt1::Forehand, Bind::Color, plt::kBackground + kFore},
                                    {plt1::Back, Bind::Color, plt::kBackground + kBack}};
// Left stands for the four edits of the rectangle: DotRect reaches Top, Right and Bottom as the
// next three ids, so these have to stay consecutive.
constexpr ExtraField kPlt1Extras[] = {{plt1::Left, Extra::DotRect, graph_rec::kBox},
                                      {plt1::Tile, Extra::Tile, plt::kBackground + kTile}};
constexpr plat::CtrlId kPlt1Colors[] = {plt1::PointColor, plt1::Forehand, plt1::Back};
const GraphPageDef kPlt1{.page = {.templateId = ctl::dlg::PlotArrangementColor,
                                  .fields = kPlt1Fields,
                                  .limits = kRectLimits,
                                  .restricted = kRectGroup,
                                  .colorCombos = kPlt1Colors},
                         .extras = kPlt1Extras,
                         .dotSpins = kRectSpins};

// Enable, station and device lie in the operation block at kOperation; the data type, the sampling
// time and the filters have offsets of their own. The plot takes two values per point and so has a
// filter for x and one for y.
constexpr FieldMap kPlt2Fields[] = {
    EnableRow(plt::kOperation),
    StationRow(plt::kOperation + kStation),
    DeviceRow(plt::kOperation + kDevice),
    {plt2::DataTypeBin, Bind::Radio, plt::kDataType},
    {plt2::SamplingTime, Bind::Int16, plt::kSampleTime},
    {.ctrl = plt2::XFilter, .bind = Bind::Text, .offset = plt::kXFilter, .size = kFilterSize, .limit = 30},
    {.ctrl = plt2::YFilter, .bind = Bind::Text, .offset = plt::kYFilter, .size = kFilterSize, .limit = 30},
};
// The 30 characters of the filters repeat the limit in their field rows; change both together, and
// keep them within kFilterSize.
constexpr EditLimit kPlt2Limits[] = {{plt2::Station, 3, kNumber},
                                     {plt2::DeviceEdit, 15, 0},
                                     {plt2::SamplingTime, 5, kNumber},
                                     {plt2::XFilter, 30, 0},
                                     {plt2::YFilter, 30, 0}};
// The controls that belong to the operation. The Enable box is not among them but is named on its
// own in .enableBox; a new operation control of this page has to be added here too.
constexpr uint32_t kPlt2Operation[] = {
    plt2::StationDeviceLabel, plt2::Station,     plt2::StationSpin,    plt2::DeviceEdit,
    plt2::DeviceKeyboard,          plt2::DataTypeGroup, plt2::DataTypeBin,          plt2::DataTypeSignBin,
    plt2::DataTypeBcd,            plt2::SamplingTimeLabel, plt2::SamplingTimeCaption, plt2::SamplingTime,
    plt2::SamplingTimeSpin,   plt2::XFilterLabel,  plt2::XFilter,          plt2::YFilterLabel,
    plt2::YFilter};
// No extras, dot spins or entries here: the common page moves all the fields, and the plain
// CGraphPage is enough.
const GraphPageDef kPlt2{.page = {.templateId = ctl::dlg::PlotOperationParameter,
                                  .fields = kPlt2Fields,
                                  .limits = kPlt2Limits,
                                  .spins = kSamplingSpins,
                                  .restricted = kEnableBoxOnly,
                                  .enableBox = plt2::Enable,
                                  .operation = kPlt2Operation,
                                  .buttons = kDeviceButton}};

// The Attribute page of the plot. Its checks run in the order of the page and stop at the first
// refusal, so the user sees one message at a time.
class CCtrlPLT0 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    // Store casts the number to 16 bits without a sign, where 65536 would become 0; these bounds
    // keep the typed and the stored number equal.
    if (Num(plt0::MaxPlots) < 0 || Num(plt0::MaxPlots) > 65535) return dx.Fail(kPlotsOutside, plt0::MaxPlots);
    // The ends are compared as floats: "100" and "100.000001" become the same float and are
    // refused. A range that runs downwards, such as 100 to 0, passes.
    if (ZeroRange(FloatOf(plt0::XFrom), FloatOf(plt0::XTo))) return dx.Fail(kXRangeZero, plt0::XFrom);
    // The same rule for the other axis; the message goes to the first edit of the pair.
    if (ZeroRange(FloatOf(plt0::YFrom), FloatOf(plt0::YTo))) return dx.Fail(kYRangeZero, plt0::YFrom);
    return true;
  }
};

// ---- Bar (180 + 6n bytes) ---------------------------------------------------------------------

namespace bar = bar_rec;
namespace bar0 = ctl::BarAttribute;
namespace bar1 = ctl::BarArrangementColor;
namespace bar2 = ctl::BarOperationParameter;

// The width typed here is not final: CCtrlBAR1::Store reduces it when the bars do not fit the
// rectangle.
constexpr FieldMap kBar0Fields[] = {kNameRow,
                                    {bar0::ActionNormal, Bind::Radio, graph_rec::kAction},
                                    {bar0::CalculateFloat, Bind::Radio, graph_rec::kCalculate},
                                    {bar0::BarWidth, Bind::Int16, bar::kWidth}};
// The count is written by this page and read back from the record by the Arrangement and color
// page, both for the number of entries and for the width of the bars.
constexpr ExtraField kBar0Extras[] = {
    {bar0::BarCount, Extra::Count, bar::kCount},
    {bar0::RangeFrom, Extra::Float, bar::kFrom},
    {bar0::RangeTo, Extra::Float, bar::kTo},
    {bar0::BaseLevel, Extra::Float, bar::kBaseLevel},
    {bar0::Line1Level, Extra::Float, bar::kLine1Level},
    {bar0::Line2Level, Extra::Float, bar::kLine2Level},
    {.ctrl = bar0::Rotation, .kind = Extra::Choice, .offset = graph_rec::kRotation, .list = 3}};
// Three characters allow counts up to 999, so the upper limit of 127 has to be checked after
// typing.
constexpr EditLimit kBar0Limits[] = {{bar0::Name, 8, 0}, {bar0::BarCount, 3, kNumber}, {bar0::BarWidth, 3, kNumber}};
constexpr SpinRule kBar0Spins[] = {{.id = bar0::BarCountSpin, .lower = 1, .upperKind = Bound::Fixed, .upper = 127}};
// The bars may be lined up along either axis, depending on the rotation, so the longer side bounds
// the arrows: 1 to 640 on a display of 640 by 480.
constexpr DotSpin kBar0DotSpins[] = {{.id = bar0::BarWidthSpin, .lower = 1, .span = Span::MaxWH, .add = 0}};
const GraphPageDef kBar0{
    .page = {.templateId = ctl::dlg::BarAttribute,
             .fields = kBar0Fields,
             .limits = kBar0Limits,
             .spins = kBar0Spins},
    .extras = kBar0Extras,
    .dotSpins = kBar0DotSpins};

// Colours of the background and of the three lines: base, 1 and 2. The colours of the bars
// themselves are words of the entry table.
constexpr FieldMap kBar1Fields[] = {{bar1::Forehand, Bind::Color, bar::kBackground + kFore},
                                    {bar1::Back, Bind::Color, bar::kBackground + kBack},
                                    {bar1::BaseLineColor, Bind::Color, bar::kBaseLine + kLineColor},
                                    {bar1::Line1Color, Bind::Color, bar::kLine1 + kLineColor},
                                    {bar1::Line2Color, Bind::Color, bar::kLine2 + kLineColor}};
// The rows with control 0 have nothing to show; with them Store sets the width of the three lines
// to 1, whatever width was loaded.
constexpr ExtraField kBar1Extras[] = {{bar1::Left, Extra::DotRect, graph_rec::kBox},
                                      {bar1::Tile, Extra::Tile, bar::kBackground + kTile},
                                      {bar1::BaseLineStyle, Extra::Style, bar::kBaseLine + kLineStyle},
                                      {0, Extra::Width1, bar::kBaseLine + kLineWidth},
                                      {bar1::Line1Style, Extra::Style, bar::kLine1 + kLineStyle},
                                      {0, Extra::Width1, bar::kLine1 + kLineWidth},
                                      {bar1::Line2Style, Extra::Style, bar::kLine2 + kLineStyle},
                                      {0, Extra::Width1, bar::kLine2 + kLineWidth}};
constexpr plat::CtrlId kBar1Colors[] = {bar1::BaseLineColor, bar1::Line1Color, bar1::Line2Color, bar1::Forehand,
                                        bar1::Back};
// An entry is tile, foreground, background. Entry 2 starts 12 bytes after the base, so its
// background colour is at base + 16. The order of the combos and their kinds has to follow the
// order of the words.
constexpr EntryList kBarList{.list = bar1::BarList,
                             .listKind = OwnerDrawKind::TileColor,
                             .countOffset = bar::kCount,
                             .base = bar::kEntries,
                             .combos = {bar1::BarTile, bar1::BarForeColor, bar1::BarBackColor},
                             .comboKinds = {OwnerDrawKind::Tile, OwnerDrawKind::Color, OwnerDrawKind::Color},
                             .widthOne = false};
// The number of bars has no control on this page. The entry list finds it through countOffset in
// the record, which is why the Attribute page has to store first.
const GraphPageDef kBar1{.page = {.templateId = ctl::dlg::BarArrangementColor,
                                  .fields = kBar1Fields,
                                  .limits = kRectLimits,
                                  .restricted = kRectGroup,
                                  .colorCombos = kBar1Colors},
                         .extras = kBar1Extras,
                         .dotSpins = kRectSpins,
                         .entries = &kBarList};

// Like the plot's operation page, but with a single filter: a bar shows one value.
constexpr FieldMap kBar2Fields[] = {
    EnableRow(bar::kOperation),
    StationRow(bar::kOperation + kStation),
    DeviceRow(bar::kOperation + kDevice),
    {bar2::DataTypeBin, Bind::Radio, bar::kDataType},
    {bar2::SamplingTime, Bind::Int16, bar::kSampleTime},
    {.ctrl = bar2::Filter, .bind = Bind::Text, .offset = bar::kFilter, .size = kFilterSize, .limit = 30},
};
// The bar's and the break line's operation pages: station, device, sampling time and filter.
static_assert(ctl::BreakLineOperationParameter::Filter == bar2::Filter);
constexpr EditLimit kSampleLimits[] = {
    {bar2::Station, 3, kNumber}, {bar2::DeviceEdit, 15, 0}, {bar2::SamplingTime, 5, kNumber}, {bar2::Filter, 30, 0}};
// The operation controls of the bar, again without the Enable box. The three data type buttons are
// listed one by one here, though a single radio row binds them.
constexpr uint32_t kBar2Operation[] = {
    bar2::StationDeviceLabel, bar2::Station,         bar2::StationSpin,     bar2::DeviceEdit,
    bar2::DeviceKeyboard,          bar2::DataTypeGroup,     bar2::DataTypeBin,           bar2::DataTypeSignBin,
    bar2::DataTypeBcd,            bar2::SamplingTimeLabel, bar2::SamplingTimeCaption,  bar2::SamplingTime,
    bar2::SamplingTimeSpin,   bar2::FilterLabel,       bar2::Filter};
const GraphPageDef kBar2{.page = {.templateId = ctl::dlg::BarOperationParameter,
                                  .fields = kBar2Fields,
                                  .limits = kSampleLimits,
                                  .spins = kSamplingSpins,
                                  .restricted = kEnableBoxOnly,
                                  .enableBox = bar2::Enable,
                                  .operation = kBar2Operation,
                                  .buttons = kDeviceButton}};

// The Attribute page of the bar: it checks what can be judged without the rectangle, which is on
// the next page.
class CCtrlBAR0 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    // The upper limit is the room in the 942-byte block and in the page's own table; the lower one
    // keeps a bar graph from having no bars.
    if (Num(bar0::BarCount) < 1 || Num(bar0::BarCount) > kEntries) return dx.Fail(kBarsOutside, bar0::BarCount);
    // Just the lower limit is checked. The upper one depends on the rectangle and the rotation,
    // and is applied by CCtrlBAR1::Store without a message.
    if (Num(bar0::BarWidth) < 1) return dx.Fail(kBarWidthOutside, bar0::BarWidth);
    // Equal ends would leave a range of length 0 to scale the values by. As with the plot, the
    // comparison is made on the stored floats, and a descending range passes.
    if (ZeroRange(FloatOf(bar0::RangeFrom), FloatOf(bar0::RangeTo))) return dx.Fail(kRangeZero, bar0::RangeFrom);
    return true;
  }
};

// After the Attribute page has written the count and the width: the bars must fit the extent
// of the (ordered) rectangle along the bars' direction.
class CCtrlBAR1 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;
  void Store(RecordSpan rec) const override {
    // The base has to run first: it writes the rectangle in order, so the differences below are
    // not negative.
    CGraphPage::Store(rec);
    Rect16 r = RecRect(rec, graph_rec::kBox);
    int rotation = RecI16(rec, graph_rec::kRotation);
    // With rotation 1 or 3 the bars lie side by side along the height, otherwise along the width.
    // Both corners belong to the rectangle, hence the + 1: left 10 and right 109 make 100 dots.
    int extent = (rotation == 1 || rotation == 3) ? r.br.y - r.tl.y + 1 : r.br.x - r.tl.x + 1;
    int n = RecI16(rec, bar_rec::kCount), width = RecI16(rec, bar_rec::kWidth);
    // Ten bars of 15 dots need 150 dots; in an extent of 100 the width becomes 100 / 10 = 10. Bars
    // that fit keep their width, and a remainder of the division stays unused: 7 bars in 100 dots
    // get 14 each. A count of 0 is passed over to avoid the division.
    if (n != 0 && long(n) * width > extent) SetRecI16(rec, bar_rec::kWidth, int16_t(extent / n));
  }
};

// ---- Break line (176 + 6n bytes) --------------------------------------------------------------

namespace lne = break_line_rec;
namespace lne0 = ctl::BreakLineAttribute;
namespace lne1 = ctl::BreakLineArrangementColor;
namespace lne2 = ctl::BreakLineOperationParameter;

// The number of plots and the first and last plot are plain 16-bit numbers, so the common map
// carries them; the number of lines is a Count in the extras because the entry table depends on
// it.
constexpr FieldMap kLne0Fields[] = {kNameRow,
                                    {lne0::ActionNormal, Bind::Radio, graph_rec::kAction},
                                    {lne0::CalculateFloat, Bind::Radio, graph_rec::kCalculate},
                                    {lne0::PlotNumber, Bind::Int16, lne::kPlots},
                                    {lne0::StartPlot, Bind::Int16, lne::kStartPlot},
                                    {lne0::EndPlot, Bind::Int16, lne::kEndPlot}};
// The same set as the bar's but without a base level: a break line has just the two level lines.
constexpr ExtraField kLne0Extras[] = {
    {lne0::LineCount, Extra::Count, lne::kCount},
    {lne0::RangeFrom, Extra::Float, lne::kFrom},
    {lne0::RangeTo, Extra::Float, lne::kTo},
    {lne0::Line1Level, Extra::Float, lne::kLine1Level},
    {lne0::Line2Level, Extra::Float, lne::kLine2Level},
    {.ctrl = lne0::Rotation, .kind = Extra::Choice, .offset = graph_rec::kRotation, .list = 3}};
// The four numbers take three characters each, so up to 999 can be typed; the number of lines is
// then checked against 127.
constexpr EditLimit kLne0Limits[] = {{lne0::Name, 8, 0},
                                     {lne0::LineCount, 3, kNumber},
                                     {lne0::PlotNumber, 3, kNumber},
                                     {lne0::StartPlot, 3, kNumber},
                                     {lne0::EndPlot, 3, kNumber}};
constexpr SpinRule kLne0Spins[] = {{.id = lne0::LineCountSpin, .lower = 1, .upperKind = Bound::Fixed, .upper = 127}};
// The plots follow one another along either axis, depending on the rotation, so the longer side of
// the display bounds the arrows. The lower bound of 2 plots is the one Checks demands.
constexpr DotSpin kLne0DotSpins[] = {{.id = lne0::PlotNumberSpin, .lower = 2, .span = Span::MaxWH, .add = 0},
                                     {.id = lne0::StartPlotSpin, .lower = 0, .span = Span::MaxWH, .add = 0},
                                     {.id = lne0::EndPlotSpin, .lower = 0, .span = Span::MaxWH, .add = 0}};
// The controls of the start and end plot, named separately for projects whose panel is of the
// first generation (200-399).
constexpr uint32_t kLne0FirstGeneration[] = {lne0::StartPlot, lne0::StartPlotSpin, lne0::EndPlot, lne0::EndPlotSpin};
const GraphPageDef kLne0{.page = {.templateId = ctl::dlg::BreakLineAttribute,
                                  .fields = kLne0Fields,
                                  .limits = kLne0Limits,
                                  .spins = kLne0Spins,
                                  .firstGeneration = kLne0FirstGeneration},
                         .extras = kLne0Extras,
                         .dotSpins = kLne0DotSpins};

constexpr FieldMap kLne1Fields[] = {{lne1::Forehand, Bind::Color, lne::kBackground + kFore},
                                    {lne1::Back, Bind::Color, lne::kBackground + kBack},
                                    {lne1::Line1Color, Bind::Color, lne::kLine1 + kLineColor},
                                    {lne1::Line2Color, Bind::Color, lne::kLine2 + kLineColor}};
// The tile of the background and the styles of the level lines; as on the bar's page, the rows
// with control 0 write the line widths as 1.
constexpr ExtraField kLne1Extras[] = {{lne1::Left, Extra::DotRect, graph_rec::kBox},
                                      {lne1::Tile, Extra::Tile, lne::kBackground + kTile},
                                      {lne1::Line1Style, Extra::Style, lne::kLine1 + kLineStyle},
                                      {0, Extra::Width1, lne::kLine1 + kLineWidth},
                                      {lne1::Line2Style, Extra::Style, lne::kLine2 + kLineStyle},
                                      {0, Extra::Width1, lne::kLine2 + kLineWidth}};
constexpr plat::CtrlId kLne1Colors[] = {lne1::Line1Color, lne1::Line2Color, lne1::Forehand, lne1::Back};
// An entry is colour, style, width, so the colour comes first here, unlike in the bar's entries.
// The width has no combo (id 0): its comboKinds value is not used, and widthOne makes Store write
// 1 for it.
constexpr EntryList kLineList{.list = lne1::BreakLineList,
                              .listKind = OwnerDrawKind::LineColor,
                              .countOffset = lne::kCount,
                              .base = lne::kEntries,
                              .combos = {lne1::BreakLineColor, lne1::BreakLineStyle, 0},
                              .comboKinds = {OwnerDrawKind::Color, OwnerDrawKind::LineStyle, OwnerDrawKind::Color},
                              .widthOne = true};
const GraphPageDef kLne1{.page = {.templateId = ctl::dlg::BreakLineArrangementColor,
                                  .fields = kLne1Fields,
                                  .limits = kRectLimits,
                                  .restricted = kRectGroup,
                                  .colorCombos = kLne1Colors},
                         .extras = kLne1Extras,
                         .dotSpins = kRectSpins,
                         .entries = &kLineList};

// The bar's rows plus the direction of flow, kept at kDrift and bound through the first of its two
// buttons.
constexpr FieldMap kLne2Fields[] = {
    EnableRow(lne::kOperation),
    StationRow(lne::kOperation + kStation),
    DeviceRow(lne::kOperation + kDevice),
    {lne2::DataTypeBin, Bind::Radio, lne::kDataType},
    {lne2::SamplingTime, Bind::Int16, lne::kSampleTime},
    {lne2::FlowLeft, Bind::Radio, lne::kDrift},
    {.ctrl = lne2::Filter, .bind = Bind::Text, .offset = lne::kFilter, .size = kFilterSize, .limit = 30},
};
// Same as the bar's list with the group and the two buttons of the flow direction added.
constexpr uint32_t kLne2Operation[] = {
    lne2::StationDeviceLabel, lne2::Station,         lne2::StationSpin,    lne2::DeviceEdit,
    lne2::DeviceKeyboard,          lne2::DataTypeGroup,     lne2::DataTypeBin,          lne2::DataTypeSignBin,
    lne2::DataTypeBcd,            lne2::SamplingTimeLabel, lne2::SamplingTimeCaption, lne2::SamplingTime,
    lne2::SamplingTimeSpin,   lne2::FlowGroup,         lne2::FlowLeft,         lne2::FlowRight,
    lne2::FilterLabel,        lne2::Filter};
// The edit limits and the spins are the shared tables of the bar and the plot, which rely on equal
// control ids, as asserted above.
const GraphPageDef kLne2{.page = {.templateId = ctl::dlg::BreakLineOperationParameter,
                                  .fields = kLne2Fields,
                                  .limits = kSampleLimits,
                                  .spins = kSamplingSpins,
                                  .restricted = kEnableBoxOnly,
                                  .enableBox = lne2::Enable,
                                  .operation = kLne2Operation,
                                  .buttons = kDeviceButton}};

// The Attribute page of the break line: name, number of lines, number of plots and range, in this
// order.
class CCtrlLNE0 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    // More than 127 lines would not fit the 938-byte block, and the list has no row for them.
    if (Num(lne0::LineCount) < 1 || Num(lne0::LineCount) > kEntries) return dx.Fail(kLinesOutside, lne0::LineCount);
    // A line needs two points to be drawn, hence at least 2 plots.
    if (Num(lne0::PlotNumber) < 2) return dx.Fail(kPlotNumberOutside, lne0::PlotNumber);
    if (ZeroRange(FloatOf(lne0::RangeFrom), FloatOf(lne0::RangeTo))) return dx.Fail(kRangeZero, lne0::RangeFrom);
    return true;
  }
};

// ---- Band and circle (100 + 6n bytes) ---------------------------------------------------------

namespace blt0 = ctl::BandAttribute;
namespace blt1 = ctl::BandArrangementColor;
namespace blt2 = ctl::BandOperationParameter;

// The band has no value range, so this page needs no floats and no range check.
constexpr FieldMap kBlt0Fields[] = {kNameRow,
                                    {blt0::ActionNormal, Bind::Radio, graph_rec::kAction},
                                    {blt0::CalculateFloat, Bind::Radio, graph_rec::kCalculate}};
// The rotation uses the same choice list 3 as the plot, the bar and the break line.
constexpr ExtraField kBlt0Extras[] = {
    {blt0::ZoneCount, Extra::Count, band_rec::kCount},
    {.ctrl = blt0::Rotation, .kind = Extra::Choice, .offset = graph_rec::kRotation, .list = 3}};
constexpr EditLimit kBlt0Limits[] = {{blt0::Name, 8, 0}, {blt0::ZoneCount, 3, kNumber}};
constexpr SpinRule kBlt0Spins[] = {{.id = blt0::ZoneCountSpin, .lower = 1, .upperKind = Bound::Fixed, .upper = 127}};
const GraphPageDef kBlt0{
    .page = {.templateId = ctl::dlg::BandAttribute,
             .fields = kBlt0Fields,
             .limits = kBlt0Limits,
             .spins = kBlt0Spins},
    .extras = kBlt0Extras};

// The rectangle is all that the extras hold: there is no background tile or colour, because each
// zone brings its own in the entry table.
constexpr ExtraField kBlt1Extras[] = {{blt1::Left, Extra::DotRect, graph_rec::kBox}};
// Entries of the same form as the bar's: tile, foreground, background.
constexpr EntryList kBandList{.list = blt1::ZoneList,
                              .listKind = OwnerDrawKind::TileColor,
                              .countOffset = band_rec::kCount,
                              .base = band_rec::kEntries,
                              .combos = {blt1::ZoneTile, blt1::ZoneForeColor, blt1::ZoneBackColor},
                              .comboKinds = {OwnerDrawKind::Tile, OwnerDrawKind::Color, OwnerDrawKind::Color},
                              .widthOne = false};
// The page has no common field rows; the rectangle and the zones go through the extras and the
// entry list.
const GraphPageDef kBlt1{
    .page = {.templateId = ctl::dlg::BandArrangementColor,
             .limits = kRectLimits,
             .restricted = kRectGroup},
    .extras = kBlt1Extras,
    .dotSpins = kRectSpins,
    .entries = &kBandList};

// The band's and the circle's operation blocks sit at the same offsets, and their operation pages
// have the same controls.
static_assert(circle_rec::kOperation == band_rec::kOperation && circle_rec::kDataType == band_rec::kDataType);
// One id is compared for the whole page: kZoneOperation and the field rows, written with the
// band's ids, serve the circle too.
static_assert(ctl::CircleOperationParameter::DataTypeBcd == blt2::DataTypeBcd);
// Shared with the circle's operation page kCir2, so a row added here shows up on both pages and
// needs the same offset in both records.
constexpr FieldMap kBlt2Fields[] = {EnableRow(band_rec::kOperation),
                                    StationRow(band_rec::kOperation + kStation),
                                    DeviceRow(band_rec::kOperation + kDevice),
                                    {blt2::DataTypeBin, Bind::Radio, band_rec::kDataType}};
constexpr uint32_t kZoneOperation[] = {blt2::StationDeviceLabel, blt2::Station, blt2::StationSpin,
                                       blt2::DeviceEdit,             blt2::DeviceKeyboard, blt2::DataTypeGroup,
                                       blt2::DataTypeBin,            blt2::DataTypeSignBin, blt2::DataTypeBcd};
// No sampling time and no filter here, so the limits and the spin are the ones for the station
// alone.
const GraphPageDef kBlt2{.page = {.templateId = ctl::dlg::BandOperationParameter,
                                  .fields = kBlt2Fields,
                                  .limits = kStationLimits,
                                  .spins = kStationSpin,
                                  .restricted = kEnableBoxOnly,
                                  .enableBox = blt2::Enable,
                                  .operation = kZoneOperation,
                                  .buttons = kDeviceButton}};

// The Attribute page of the band, where the name and the number of zones are the values to check.
class CCtrlBLT0 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    // 127 zones fill the 862-byte block: 100 + 127 * 6.
    if (Num(blt0::ZoneCount) < 1 || Num(blt0::ZoneCount) > kEntries) return dx.Fail(kZonesOutside, blt0::ZoneCount);
    return true;
  }
};

namespace cir0 = ctl::CircleAttribute;
namespace cir1 = ctl::CircleArrangementColor;
namespace cir2 = ctl::CircleOperationParameter;

// The circle takes its offsets from circle_rec, not from graph_rec. In place of a rotation it has
// a start angle.
constexpr FieldMap kCir0Fields[] = {kNameRow,
                                    {cir0::ActionNormal, Bind::Radio, circle_rec::kAction},
                                    {cir0::CalculateFloat, Bind::Radio, circle_rec::kCalculate},
                                    {cir0::StartAngle, Bind::Int16, circle_rec::kStartAngle}};
constexpr ExtraField kCir0Extras[] = {{cir0::ZoneCount, Extra::Count, circle_rec::kCount}};
// Three characters let 999 be typed as an angle, so Checks has to refuse what is above 360.
constexpr EditLimit kCir0Limits[] = {
    {cir0::Name, 8, 0}, {cir0::ZoneCount, 3, kNumber}, {cir0::StartAngle, 3, kNumber}};
// Both 0 and 360 can be reached as start angle, in line with Checks.
constexpr SpinRule kCir0Spins[] = {
    {.id = cir0::ZoneCountSpin, .lower = 1, .upperKind = Bound::Fixed, .upper = 127},
    {.id = cir0::StartAngleSpin, .lower = 0, .upperKind = Bound::Fixed, .upper = 360}};
const GraphPageDef kCir0{
    .page = {.templateId = ctl::dlg::CircleAttribute,
             .fields = kCir0Fields,
             .limits = kCir0Limits,
             .spins = kCir0Spins},
    .extras = kCir0Extras};

// The circle's square: left and top, and the diameter in the right word while the page holds it.
constexpr size_t kCircleRight = circle_rec::kBox + kRectRight, kCircleBottom = circle_rec::kBox + kRectBottom;
// The diameter is bound to the right word of the box, so the base page moves a raw word there.
// CCtrlCIR1 turns it into a diameter after loading and back into a coordinate after storing; this
// row must not be used without that class.
constexpr FieldMap kCir1Fields[] = {{cir1::Left, Bind::Int16, circle_rec::kBox + kRectLeft},
                                    {cir1::Top, Bind::Int16, circle_rec::kBox + kRectTop},
                                    {cir1::Diameter, Bind::Int16, kCircleRight}};
constexpr EditLimit kCir1Limits[] = {{cir1::Left, 4, kNumber}, {cir1::Top, 4, kNumber}, {cir1::Diameter, 4, kNumber}};
// The shorter side bounds the diameter, as the circle has to fit both ways: 0 to 479 on a display
// of 640 by 480. The 0 that the arrows can reach is refused by Checks.
constexpr DotSpin kCir1DotSpins[] = {{.id = cir1::LeftSpin, .lower = 0, .span = Span::W, .add = -1},
                                     {.id = cir1::TopSpin, .lower = 0, .span = Span::H, .add = -1},
                                     {.id = cir1::DiameterSpin, .lower = 0, .span = Span::MinWH, .add = -1}};
// The circle needs its own list in place of kRectGroup, since it has a diameter where the others
// have a right and a bottom edit.
constexpr uint32_t kCir1Restricted[] = {cir1::ArrangementInformationGroup,
                                        cir1::LeftTopLabel,
                                        cir1::LeftTopXLabel,
                                        cir1::Left,
                                        cir1::LeftSpin,
                                        cir1::LeftTopYLabel,
                                        cir1::Top,
                                        cir1::TopSpin,
                                        cir1::DiameterLabel,
                                        cir1::Diameter,
                                        cir1::DiameterSpin,
                                        cir1::DiameterCaption};
// Zone entries of the band's form, read from the circle's offsets.
constexpr EntryList kCircleList{.list = cir1::ZoneList,
                                .listKind = OwnerDrawKind::TileColor,
                                .countOffset = circle_rec::kCount,
                                .base = circle_rec::kEntries,
                                .combos = {cir1::ZoneTile, cir1::ZoneForeColor, cir1::ZoneBackColor},
                                .comboKinds = {OwnerDrawKind::Tile, OwnerDrawKind::Color, OwnerDrawKind::Color},
                                .widthOne = false};
// No extras: a DotRect would need four edits, and the box of the circle is made from three numbers
// by CCtrlCIR1.
const GraphPageDef kCir1{.page = {.templateId = ctl::dlg::CircleArrangementColor,
                                  .fields = kCir1Fields,
                                  .limits = kCir1Limits,
                                  .restricted = kCir1Restricted},
                         .dotSpins = kCir1DotSpins,
                         .entries = &kCircleList};

// Apart from the template and the Enable box, this is the band's operation page, built from the
// same tables.
const GraphPageDef kCir2{.page = {.templateId = ctl::dlg::CircleOperationParameter,
                                  .fields = kBlt2Fields,
                                  .limits = kStationLimits,
                                  .spins = kStationSpin,
                                  .restricted = kEnableBoxOnly,
                                  .enableBox = cir2::Enable,
                                  .operation = kZoneOperation,
                                  .buttons = kDeviceButton}};

// The Attribute page of the circle: the zones are limited as for the band, and the start angle has
// to lie within a full turn.
class CCtrlCIR0 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;

 protected:
  bool Checks(plat::Exchange& dx) override {
    if (!CheckName(dx)) return false;
    if (Num(cir0::ZoneCount) < 1 || Num(cir0::ZoneCount) > kEntries) return dx.Fail(kZonesOutside, cir0::ZoneCount);
    // Both ends are allowed: 0 and 360 pass, 361 is refused.
    if (Num(cir0::StartAngle) < 0 || Num(cir0::StartAngle) > 360)
      return dx.Fail(kStartAngleOutside, cir0::StartAngle);
    return true;
  }
};

// Converts between the box in the record and the left, top and diameter on the page. The record
// keeps corners, so the bottom is derived when storing and has no field of its own.
class CCtrlCIR1 : public CGraphPage {
 public:
  using CGraphPage::CGraphPage;
  void Load(RecordView rec) override {
    CGraphPage::Load(rec);
    // The base has just put the right coordinate into the diameter's value; here it is replaced.
    // Left 10 and right 59 give 59 - 10 + 1 = 50.
    Num(cir1::Diameter) = RecI16(rec, kCircleRight) - RecI16(rec, circle_rec::kBox) + 1;
  }
  void Store(RecordSpan rec) const override {
    CGraphPage::Store(rec);
    // Has to follow the base's Store, which has written the diameter itself into the right word.
    // With left 10, top 20 and diameter 50, right becomes 59 and bottom 69, both inclusive.
    SetRecI16(rec, kCircleRight, int16_t(Num(cir1::Left) + Num(cir1::Diameter) - 1));
    SetRecI16(rec, kCircleBottom, int16_t(Num(cir1::Top) + Num(cir1::Diameter) - 1));
  }

 protected:
  bool Checks(plat::Exchange& dx) override {
    // A diameter of 1 makes right equal to left; anything smaller would put the right and bottom
    // edges before the left and top ones.
    if (Num(cir1::Diameter) < 1) return dx.Fail(kDiameterOutside, cir1::Diameter);
    return true;
  }
};

}  // namespace

// Three pages, of which just the first has rules of its own; the others are described completely
// by their tables.
QX_SHEET_BASE(CCtrlPLT, kCtrlPlot) {
  AddCtrlPage<CCtrlPLT0>(kPlt0);
  AddCtrlPage<CGraphPage>(kPlt1);
  AddCtrlPage<CGraphPage>(kPlt2);
}
// The plot has no entries: its record stays at 192 bytes and needs no larger block.
size_t CCtrlPLT::RecordBlockSize() const { return 0; }

// The Attribute page has to stay in front: CCtrlBAR1::Store reads the count, the width and the
// rotation which that page has written to the record.
QX_SHEET_BASE(CCtrlBAR, kCtrlBar) {
  AddCtrlPage<CCtrlBAR0>(kBar0);
  AddCtrlPage<CCtrlBAR1>(kBar1);
  AddCtrlPage<CGraphPage>(kBar2);
}
// The size is that of the largest count, not of the current one, so the entries have room whatever
// number the user enters.
size_t CCtrlBAR::RecordBlockSize() const { return kBarBlock; }

// The order matters here as well: the second page stores as many entries as the first page's count
// says.
QX_SHEET_BASE(CCtrlLNE, kCtrlBreakLine) {
  AddCtrlPage<CCtrlLNE0>(kLne0);
  AddCtrlPage<CGraphPage>(kLne1);
  AddCtrlPage<CGraphPage>(kLne2);
}
size_t CCtrlLNE::RecordBlockSize() const { return kLineBlock; }

// The second page again depends on the zone count stored by the first.
QX_SHEET_BASE(CCtrlBLT, kCtrlBand) {
  AddCtrlPage<CCtrlBLT0>(kBlt0);
  AddCtrlPage<CGraphPage>(kBlt1);
  AddCtrlPage<CGraphPage>(kBlt2);
}
size_t CCtrlBLT::RecordBlockSize() const { return kZoneBlock; }

// The second page has to be CCtrlCIR1; a plain CGraphPage over kCir1 would leave the diameter in
// the right word.
QX_SHEET_BASE(CCtrlCIR, kCtrlCircle) {
  AddCtrlPage<CCtrlCIR0>(kCir0);
  AddCtrlPage<CCtrlCIR1>(kCir1);
  AddCtrlPage<CGraphPage>(kCir2);
}
// The band's block size serves the circle because their fixed parts are equally long, as asserted
// at the top.
size_t CCtrlCIR::RecordBlockSize() const { return kZoneBlock; }
