// Laying out and painting the match view of a 100 MB text (80-byte lines,
// CR LF) with 100,000 matches, through a surface that draws nothing.
// Goals: text layout of 100 MB under 1 s, hexadecimal (16 bytes a row)
// under 3 s; any page painted under 5 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "api/exports.h"
#include "patterns/match_record.h"
#include "state/engine.h"
#include "view/match_view.h"

namespace tenvik {
namespace {

constexpr size_t kMegabytes = 100;
constexpr size_t kLine = 80;
constexpr size_t kMatches = 100'000;

class NullSurface : public ViewSurface {
 public:
  ViewPalette Palette() const override { return {0xFFFFFF, 0, 0x808080, 0xFFFFE1}; }
  ViewRect ClientRect() const override { return {0, 0, 1200, 900}; }
  bool BeginPaint() override { return true; }
  void EndPaint() override {}
  ViewFontMetrics SelectFont(ViewFont) override { return {16, 9}; }
  int32_t TextWidth(std::string_view bytes, ViewGlyphs) override {
    return static_cast<int32_t>(bytes.size() * 8);
  }
  void DrawText(int32_t, int32_t, std::string_view bytes, ViewGlyphs, ViewColour,
                ViewColour) override {
    benchmark::DoNotOptimize(bytes.data());
  }
  void DrawVerticalLine(int32_t, int32_t, int32_t, ViewColour) override {}
  void FillRect(const ViewRect&, ViewColour) override {}
  void SetScrollRange(ViewScrollBar, int32_t) override {}
  int32_t SetScrollPage(ViewScrollBar, int32_t, int32_t position) override { return position; }
  bool ScrollPosition(ViewScrollBar, int32_t* position) override { return *position = 0, true; }
  bool TrackPosition(ViewScrollBar, int32_t* position) override { return *position = 0, true; }
};

NullSurface g_surface;

std::string MakeText() {
  std::string content;
  const size_t size = kMegabytes << 20;
  content.reserve(size);
  const std::string line = std::string(kLine - 2, 'a') + "\r\n";
  while (content.size() + kLine <= size) content += line;
  return content;
}

// The engine with the text, its matches (every tenth crossing a line end)
// and the null surface; made once.
void Setup() {
  static const std::string text = MakeText();
  static const bool ready = [] {
    api::Initialize();
    PatternEngine& find = *engine().find_engine;
    find.SetText(text);
    const size_t lines = text.size() / kLine;
    for (size_t i = 0; i < kMatches; ++i) {
      const size_t row = i * lines / kMatches;
      const size_t column = i % 10 == 0 ? kLine - 5 : 10;
      find.match_list().Append(std::make_unique<MatchRecord>(row * kLine + column, 8));
    }
    return api::attach_view_window(static_cast<ViewSurface*>(&g_surface)) == 1;
  }();
  if (!ready) throw std::runtime_error("no engine");
}

void BuildView(int32_t hex_width) {
  MatchView& view = *engine().match_view;
  view.Reset();
  view.SetSources(engine().find_engine.get(), nullptr);
  api::set_view_hex_width(hex_width);
  if (api::build_match_view("\r\n", 0) != 1) throw std::runtime_error("build failed");
}

void Layout(benchmark::State& state) {
  Setup();
  const auto hex_width = static_cast<int32_t>(state.range(0));
  for (auto _ : state) BuildView(hex_width);
  // Shown as time per MB.
  state.counters["per_MB"] = benchmark::Counter(
      kMegabytes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["lines"] = api::get_view_line_count();
}

// range(0): hex width; range(1): where the page lies, in percent of the lines.
void PaintPage(benchmark::State& state) {
  Setup();
  BuildView(static_cast<int32_t>(state.range(0)));
  const int32_t lines = api::get_view_line_count();
  const auto first = static_cast<int32_t>(int64_t{lines} * state.range(1) / 100);
  for (auto _ : state) benchmark::DoNotOptimize(api::paint_view(first, 0, 1, 1));
  state.counters["first_line"] = first;
}

BENCHMARK(Layout)->ArgName("hex")->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PaintPage)
    ->ArgNames({"hex", "at_percent"})
    ->ArgsProduct({{0, 16}, {0, 50, 99}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tenvik

BENCHMARK_MAIN();
