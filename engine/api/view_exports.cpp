// The match view's exports: layout, painting, scrolling, selection and hit
// test. They log nothing but a refusal; every failure, and a call while the
// engine holds no match view, answers -1. Those the match viewer calls while
// the host reviews a file are let in during the review.
#include "api/exports.h"
#include "api/guard.h"
#include "view/match_view.h"

namespace tenvik {

namespace {

// What the program's match viewer calls while it reviews a file, and the
// page's first line, where a host checks that a scroll reached the view;
// nothing calls the others then.
constexpr Nesting kViewer = Nesting::kDuringReview;
constexpr Nesting kNotViewer = Nesting::kNever;

// Runs `body` on the engine's match view, silently; -1 without one.
template <class Body>
int32_t OnView(const char* routine, Nesting nesting, Body&& body) {
  return GuardedSilently(routine, nesting, [&]() -> int32_t {
    MatchView* view = engine().match_view.get();
    return view != nullptr ? body(*view) : -1;
  });
}

}  // namespace

namespace api {

int32_t get_view_line_count() {
  return OnView("get_view_line_count", kViewer,
                [](MatchView& v) { return ClampToInt32(v.layout().LineCount()); });
}

int32_t get_view_longest_line() {
  return OnView("get_view_longest_line", kNotViewer,
                [](MatchView& v) { return ClampToInt32(v.layout().longest_line); });
}

int32_t get_view_first_line() {
  return OnView("get_view_first_line", kViewer,
                [](MatchView& v) { return ClampToInt32(v.page().first_line); });
}

int32_t get_view_page_lines() {
  return OnView("get_view_page_lines", kNotViewer,
                [](MatchView& v) { return ClampToInt32(v.page().lines_per_page); });
}

int32_t get_view_first_column() {
  return OnView("get_view_first_column", kNotViewer,
                [](MatchView& v) { return ClampToInt32(v.page().first_column); });
}

int32_t get_view_hex_width() {
  return OnView("get_view_hex_width", kViewer,
                [](MatchView& v) { return ClampToInt32(v.hex_width()); });
}

int32_t set_view_hex_width(int32_t bytes_per_row) {
  return OnView("set_view_hex_width", kViewer,
                [&](MatchView& v) { return v.SetHexWidth(bytes_per_row); });
}

int32_t reset_view() {
  return OnView("reset_view", kViewer, [](MatchView& v) { return v.Reset(); });
}

int32_t build_match_view(const char* separator, int32_t inside) {
  return OnView("build_match_view", kViewer, [&](MatchView& v) {
    return v.Build(separator != nullptr ? std::string_view(separator) : std::string_view(),
                   inside != 0);
  });
}

int32_t get_view_separator(char* buffer, int32_t size) {
  return OnView("get_view_separator", kViewer, [&](MatchView& v) {
    if (buffer == nullptr || size <= 0) return -1;
    buffer[0] = '\0';
    // Before the first build the view would use CR LF.
    const std::string_view separator = v.separator().empty() ? "\r\n" : v.separator();
    if (static_cast<size_t>(size) <= separator.size()) return -1;
    separator.copy(buffer, separator.size());
    buffer[separator.size()] = '\0';
    return 1;
  });
}

int32_t attach_view_window(void* surface) {
  return OnView("attach_view_window", kViewer,
                [&](MatchView& v) { return v.Attach(static_cast<ViewSurface*>(surface)); });
}

int32_t paint_view(int32_t first_line, int32_t first_column, int32_t line_numbers,
                   int32_t fixed_font) {
  return OnView("paint_view", kViewer, [&](MatchView& v) {
    return v.PaintView(first_line, first_column, line_numbers != 0, fixed_font != 0);
  });
}

int32_t repaint_view(int32_t, int32_t line_numbers, int32_t fixed_font) {
  return OnView("repaint_view", kNotViewer,
                [&](MatchView& v) { return v.Repaint(line_numbers != 0, fixed_font != 0); });
}

int32_t get_view_scroll_pos(int32_t* vertical, int32_t* horizontal) {
  return OnView("get_view_scroll_pos", kViewer,
                [&](MatchView& v) { return v.ReadScrollBars(vertical, horizontal, false); });
}

int32_t get_view_track_pos(int32_t* vertical, int32_t* horizontal) {
  return OnView("get_view_track_pos", kViewer,
                [&](MatchView& v) { return v.ReadScrollBars(vertical, horizontal, true); });
}

int32_t select_view_match(int32_t match_number, int32_t* line_column) {
  return OnView("select_view_match", kViewer,
                [&](MatchView& v) { return v.SelectMatch(match_number, line_column); });
}

int32_t clear_view_match() {
  return OnView("clear_view_match", kViewer, [](MatchView& v) { return v.ClearMatch(); });
}

int32_t set_view_match_state(int32_t match_number, int32_t state) {
  return OnView("set_view_match_state", kViewer,
                [&](MatchView& v) { return v.SetMatchState(match_number, state); });
}

int32_t hit_test_view(int32_t x, int32_t y) {
  return OnView("hit_test_view", kViewer, [&](MatchView& v) { return v.HitTest(x, y); });
}

}  // namespace api

std::span<const TvExportEntry> ViewExports() {
  static const TvExportEntry entries[] = {
      TV_EXPORT_ENTRY(get_view_line_count),   TV_EXPORT_ENTRY(get_view_longest_line),
      TV_EXPORT_ENTRY(get_view_first_line),   TV_EXPORT_ENTRY(select_view_match),
      TV_EXPORT_ENTRY(paint_view),            TV_EXPORT_ENTRY(get_view_page_lines),
      TV_EXPORT_ENTRY(get_view_first_column), TV_EXPORT_ENTRY(hit_test_view),
      TV_EXPORT_ENTRY(repaint_view),          TV_EXPORT_ENTRY(build_match_view),
      TV_EXPORT_ENTRY(clear_view_match),      TV_EXPORT_ENTRY(set_view_match_state),
      TV_EXPORT_ENTRY(reset_view),            TV_EXPORT_ENTRY(set_view_hex_width),
      TV_EXPORT_ENTRY(get_view_hex_width),    TV_EXPORT_ENTRY(attach_view_window),
      TV_EXPORT_ENTRY(get_view_scroll_pos),   TV_EXPORT_ENTRY(get_view_track_pos),
      TV_EXPORT_ENTRY(get_view_separator),
  };
  return entries;
}

}  // namespace tenvik
