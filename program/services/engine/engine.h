#pragma once
// The program's one way into the engine: a typed facade over the binder.
// Texts go in and come out as bytes (QByteArray): a path stays the exact
// bytes of the file's name from one engine call to the next and becomes a
// QString only for display, since a round trip through QString would turn
// invalid UTF-8 into U+FFFD and name another file. Texts come back through
// 4096-byte buffers.
//
// A number the library cannot bind throws EngineBindError (engine_binder.h)
// into the calling routine's error trap (Trapped, report_error.h).
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine_binder.h"
#include "services/engine/run_options.h"
#include "tenvik130/api.h"

namespace tenvik::program {

using EngineBindError = tenvik::EngineBindError;

enum ListId : int32_t {
  FolderList = TV_FOLDER_LIST,
  ScanList = TV_SCAN_LIST,
  StringPairList = TV_STRING_PAIR_LIST,
  UndoList = TV_UNDO_LIST,
  ResultList = TV_RESULT_LIST,
  MatchList = TV_MATCH_LIST,
  NoMatchList = TV_NO_MATCH_LIST,
  ErrorList = TV_ERROR_LIST,
  ReplaceList = TV_REPLACE_LIST,
  ExclusionMatchList = TV_EXCLUSION_MATCH_LIST,
  ReplaceMatchList = TV_REPLACE_MATCH_LIST,
};

// One byte per column type, 1 = shown / fetched.
using ColumnFlags = std::array<uint8_t, TV_COLUMN_COUNT>;

// The two texts of a size sum ("12.06 KB" and "12.06 KB (12345 Bytes)" forms).
struct SizeTexts {
  int32_t result = -1;
  QByteArray shortText;
  QByteArray longText;
};

struct WordCounts {
  int32_t result = -1;
  int32_t size = 0;
  int32_t words = 0;
  int32_t lines = 0;
};

class Engine {
 public:
  // `library_folder` holds libTenvik130.so (the program's own folder).
  explicit Engine(const QString& library_folder);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Loads the library and its table now; throws EngineBindError naming the
  // library and the reason.
  void Load();
  bool IsLoaded() const;

  // Life cycle, callbacks and the shared files.
  int32_t Initialize();
  int32_t Terminate();
  void SetCallBacks(const EngineCallbacks& callbacks);
  int32_t SetErrorFile(const QByteArray& path);
  int32_t SetUndoFile(const QByteArray& path);

  // File lists.
  int32_t FindFiles(ListId list, const QByteArray& search_spec, const ColumnFlags& columns,
                    const QByteArray& output_file = {});
  int32_t AddFileToList(ListId source, ListId target, const ColumnFlags& columns);
  int32_t LoadFileList(const QByteArray& file, const ColumnFlags& columns);
  int32_t SaveFileList(const QByteArray& file);
  int32_t SaveResultFileList(ListId list, const QByteArray& file, int32_t flag_filter);
  int32_t RemoveSelection(ListId list);
  int32_t DeleteItem(ListId list, int32_t index);
  int32_t Refresh(ListId list, int32_t index, const ColumnFlags& columns);
  int32_t Clear(ListId list);

  // Items: state, flags, counts.
  int32_t SetState(ListId list, int32_t index, int32_t state);
  int32_t GetState(ListId list, int32_t index);
  int32_t GetFlag(ListId list, int32_t index);
  int32_t IsTrashed(ListId list, int32_t index);
  int32_t GetCount(ListId list, int32_t mode = -1);
  int32_t GetFileFlagCount(ListId list, int32_t flag);

  // A file item's fields as texts; empty when refused (`result` gets the answer).
  QByteArray GetFilename(ListId list, int32_t index, int32_t* result = nullptr);
  QByteArray GetFullName(ListId list, int32_t index, int32_t* result = nullptr);
  QByteArray GetDirectory(ListId list, int32_t index, int32_t* result = nullptr);
  QByteArray GetType(ListId list, int32_t index, int32_t* result = nullptr);
  QByteArray GetCTime(ListId list, int32_t index, int32_t* result = nullptr);
  QByteArray GetATime(ListId list, int32_t index, int32_t* result = nullptr);
  QByteArray GetMTime(ListId list, int32_t index, int32_t* result = nullptr);
  QByteArray GetSize(ListId list, int32_t index, int32_t* result = nullptr);
  QByteArray GetAttributes(ListId list, int32_t index, int32_t* result = nullptr);
  int32_t SetFullName(ListId list, int32_t index, const QByteArray& path);
  // The icon of an item: the icon index (0: none) and its theme name.
  int32_t GetIcon(ListId list, int32_t index, int32_t* icon_index);
  QByteArray get_icon_name(int32_t icon_index, int32_t* result = nullptr);
  SizeTexts GetSizeSelection(ListId list);
  SizeTexts GetSizeTotal(ListId list);

  // Sorting, selecting, searching and comparing lists.
  int32_t Sort(ListId list, int32_t key, int32_t direction);
  int32_t SortResult(int32_t key, int32_t direction);
  int32_t SortResultNoMatch(int32_t key, int32_t direction);
  int32_t SortResultError(int32_t key, int32_t direction);
  int32_t SelectDuplicates(ListId list, int32_t key);
  int32_t SaveSelection(ListId list, const QByteArray& file, const QByteArray& separator,
                        const ColumnFlags& columns);
  int32_t FindInList(ListId list, int32_t column, const QByteArray& text, bool whole_word,
                     bool match_case, int32_t start_index, int32_t position_mode,
                     bool stop_at_first, bool select);
  int32_t CompareLists(int32_t key, int32_t keep);
  int32_t FindInFiles(ListId list, const QByteArray& text, bool deselect_first, bool whole_word,
                      bool match_case);

  // String pairs.
  int32_t AddStringPair(const QByteArray& find_text, const QByteArray& replace_text);
  int32_t UpdateStringPair(int32_t index, const QByteArray& find_text,
                           const QByteArray& replace_text);
  int32_t LoadStringPair(const QByteArray& file);
  int32_t SaveStringPair(const QByteArray& file, bool selected_only);
  QByteArray GetFindString(int32_t index, int32_t* result = nullptr);
  QByteArray GetReplaceString(int32_t index, int32_t* result = nullptr);
  int32_t SortString(int32_t key, int32_t direction);

  // Patterns: a literal text (expression off) or tags, with the caret notation.
  int32_t SetPattern(const QByteArray& text, bool caret);
  int32_t SetPatternTag(const QByteArray& start_tag, const QByteArray& end_tag, bool keep_tags,
                        bool caret);

  // What the engine offers beyond the program's own use: exclusion areas,
  // replace lists and patterns, operator files, case change.
  int32_t SetExclusionPattern(const QByteArray& text, bool caret);
  int32_t set_replace_pattern(const QByteArray& text, bool caret);
  int32_t set_operators(const QByteArray& file);
  int32_t load_replace_list(const QByteArray& file);
  int32_t save_replace_list(const QByteArray& file);
  QByteArray get_replace_value(int32_t index, int32_t* result = nullptr);
  int32_t sort_replace_list(int32_t key, int32_t direction);

  // The runs (engine_runs.cpp maps the records to the positional calls).
  int32_t FindString(const FindOptions& options, const ListFileRun* list_file = nullptr);
  int32_t FindBlock(const FindOptions& options, const ListFileRun* list_file = nullptr);
  int32_t ReplaceString(const ReplaceOptions& options, const ListFileRun* list_file = nullptr);
  int32_t ReplaceBlock(const BlockReplacement& replacement, const ReplaceOptions& options,
                       const ListFileRun* list_file = nullptr);
  int32_t FindExcludedArea(const FindOptions& options);
  // Case change of the kept matches: `upper` false gives lower case.
  int32_t ChangeCase(bool upper, const ReplaceOptions& options,
                     const ListFileRun* list_file = nullptr);
  // The inside flag of the run last started: a review rebuilds the match
  // view with it, so its excluded areas stay where the run put them.
  bool RunInside() const { return run_inside_; }

  // Undo.
  int32_t Undo();
  int32_t SortUndo(int32_t key, int32_t direction);
  int32_t GetUndoList();
  int32_t ClearUndoList();
  QByteArray GetOrigFile(int32_t index, int32_t* result = nullptr);
  QByteArray GetSafeFile(int32_t index, int32_t* result = nullptr);
  QByteArray GetSafeTime(int32_t index, int32_t* result = nullptr);

  // Matches of the file under review.
  QByteArray GetMatchOffset(ListId list, int32_t index, int32_t* result = nullptr);
  QByteArray GetMatchLength(ListId list, int32_t index, int32_t* result = nullptr);
  QByteArray GetMatchText(ListId list, int32_t index, int32_t* result = nullptr);
  QByteArray GetMatchReplace(ListId list, int32_t index, int32_t* result = nullptr);
  int32_t get_match_flag(ListId list, int32_t index);
  int32_t save_occurrences(const QByteArray& file, const QByteArray& separator);
  WordCounts get_word_count(const QByteArray& file);

  // The match view (the viewer's surface implements tenvik::ViewSurface).
  int32_t attach_view_window(void* surface);
  int32_t build_match_view(const QByteArray& separator, bool inside);
  int32_t paint_view(int32_t first_line, int32_t first_column, bool line_numbers,
                     bool fixed_font);
  int32_t repaint_view(bool line_numbers, bool fixed_font);
  int32_t reset_view();
  int32_t clear_view_match();
  int32_t select_view_match(int32_t match_number, int32_t* line, int32_t* column);
  int32_t set_view_match_state(int32_t match_number, int32_t state);
  int32_t hit_test_view(int32_t x, int32_t y);
  int32_t set_view_hex_width(int32_t bytes_per_row);
  int32_t get_view_hex_width();
  int32_t get_view_line_count();
  int32_t get_view_longest_line();
  int32_t get_view_first_line();
  int32_t get_view_first_column();
  int32_t get_view_page_lines();
  int32_t get_view_scroll_pos(int32_t* vertical, int32_t* horizontal);
  int32_t get_view_track_pos(int32_t* vertical, int32_t* horizontal);
  QByteArray get_view_separator(int32_t* result = nullptr);

  // Sees every call the program makes, as it is made; none by default.
  // Tests watch with it where the program calls the engine from.
  using CallWatch = std::function<void()>;
  void SetCallWatch(CallWatch watch) { binder_.watch = std::move(watch); }

 private:
  // The binder, reached only through the watch.
  struct WatchedBinder {
    std::unique_ptr<tenvik::EngineBinder> binder;
    CallWatch watch;
    tenvik::EngineBinder* operator->() const {
      if (watch) watch();
      return binder.get();
    }
  };

  WatchedBinder binder_;
  bool run_inside_ = false;
};

}  // namespace tenvik::program
