/*
 * Wraps each export of the engine library in a method that takes Qt types. Byte-array arguments go
 * to the binder as NUL-terminated pointers from constData, which are valid only for the call. Text
 * answers come back through ReadEngineText, or through ReadSizes for the two size texts; both
 * supply the buffers the exports fill. Exports that answer several numbers through an array are
 * unpacked here into named fields or optional out-parameters. The wrappers for the long list and
 * file operations hold a StatusShownAtReturn guard while the call lasts. Export codes are passed
 * back unchanged, and no method here checks them.
 */
#include "services/engine/engine.h"

#include <QFile>

#include "services/engine/engine_callbacks.h"
#include "services/engine/engine_text.h"

namespace tenvik::program {

// The folder name is converted with QFile::encodeName, the encoding file names use on this system,
// so a folder with non-ASCII characters reaches the binder as it is stored on disk; the other
// member of binder_ starts value-initialised.
Engine::Engine(const QString& library_folder)
    : binder_{std::make_unique<tenvik::EngineBinder>(QFile::encodeName(library_folder).toStdString()),
              {}} {}

// Defaulted in this file, so the unique_ptr's deleter for the binder is instantiated here and not
// in every file that includes the header.
Engine::~Engine() = default;

// Asks the binder for the TV_NUM_Initialize export and drops the answer; IsLoaded reports the
// binder's own state.
void Engine::Load() { binder_->Bound(TV_NUM_Initialize); }
bool Engine::IsLoaded() const { return binder_->IsLoaded(); }

// Application::StartEngine compares this code to 1, and any other answer stops the start.
int32_t Engine::Initialize() { return binder_->Initialize(); }
// Application::StopEngine calls this only while IsLoaded is true.
int32_t Engine::Terminate() { return binder_->Terminate(); }
// The binder is given the address of `callbacks` rather than the object itself.
void Engine::SetCallBacks(const EngineCallbacks& callbacks) { binder_->SetCallBacks(&callbacks); }
// The path's bytes reach the engine unconverted, through a pointer that is valid only while this
// call lasts; SetUndoFile below does the same.
int32_t Engine::SetErrorFile(const QByteArray& path) { return binder_->SetErrorFile(path.constData()); }
int32_t Engine::SetUndoFile(const QByteArray& path) { return binder_->SetUndoFile(path.constData()); }

// File lists.

int32_t Engine::FindFiles(ListId list, const QByteArray& search_spec, const ColumnFlags& columns,
                          const QByteArray& output_file) {
  // The guard stands until the export returns. The wrappers for finding, adding and loading files,
  // selecting duplicates, saving a selection, comparing lists, searching in files and Undo hold
  // one; saving a list, the getters and the setters do not.
  const StatusShownAtReturn status_shown;
  return binder_->FindFiles(list, search_spec.constData(), columns.data(), output_file.constData());
}
int32_t Engine::AddFileToList(ListId source, ListId target, const ColumnFlags& columns) {
  const StatusShownAtReturn status_shown;
  return binder_->AddFileToList(source, target, columns.data());
}
int32_t Engine::LoadFileList(const QByteArray& file, const ColumnFlags& columns) {
  const StatusShownAtReturn status_shown;
  return binder_->LoadFileList(file.constData(), columns.data());
}
int32_t Engine::SaveFileList(const QByteArray& file) { return binder_->SaveFileList(file.constData()); }
int32_t Engine::SaveResultFileList(ListId list, const QByteArray& file, int32_t flag_filter) {
  return binder_->SaveResultFileList(list, file.constData(), flag_filter);
}
int32_t Engine::RemoveSelection(ListId list) { return binder_->RemoveSelection(list); }
int32_t Engine::DeleteItem(ListId list, int32_t index) { return binder_->DeleteItem(list, index); }
int32_t Engine::Refresh(ListId list, int32_t index, const ColumnFlags& columns) {
  return binder_->Refresh(list, index, columns.data());
}
int32_t Engine::Clear(ListId list) { return binder_->Clear(list); }

// Items.

int32_t Engine::SetState(ListId list, int32_t index, int32_t state) {
  return binder_->SetState(list, index, state);
}
int32_t Engine::GetState(ListId list, int32_t index) { return binder_->GetState(list, index); }
int32_t Engine::GetFlag(ListId list, int32_t index) { return binder_->GetFlag(list, index); }
int32_t Engine::IsTrashed(ListId list, int32_t index) { return binder_->IsTrashed(list, index); }
int32_t Engine::GetCount(ListId list, int32_t mode) { return binder_->GetCount(list, mode); }
int32_t Engine::GetFileFlagCount(ListId list, int32_t flag) {
  return binder_->GetFileFlagCount(list, flag);
}

// Every item text getter has this one shape: ReadEngineText hands the lambda a buffer and its
// size, the export for `name` fills it for the item at `index` in `list`, and the text
// ReadEngineText answers is the method's answer; `result` is passed to ReadEngineText unchanged.
#define TENVIK_ITEM_TEXT(name)                                                        \
  QByteArray Engine::name(ListId list, int32_t index, int32_t* result) {              \
    return ReadEngineText(result, [&](char* buffer, int32_t size) {                   \
      return binder_->name(list, index, buffer, size);                                \
    });                                                                               \
  }
// The thirteen getters expanded here differ only in the export they call, so times, sizes,
// attributes, and match offsets and lengths all come back as text, not numbers.
TENVIK_ITEM_TEXT(GetFilename)
TENVIK_ITEM_TEXT(GetFullName)
TENVIK_ITEM_TEXT(GetDirectory)
TENVIK_ITEM_TEXT(GetType)
TENVIK_ITEM_TEXT(GetCTime)
TENVIK_ITEM_TEXT(GetATime)
TENVIK_ITEM_TEXT(GetMTime)
TENVIK_ITEM_TEXT(GetSize)
TENVIK_ITEM_TEXT(GetAttributes)
TENVIK_ITEM_TEXT(GetMatchOffset)
TENVIK_ITEM_TEXT(GetMatchLength)
TENVIK_ITEM_TEXT(GetMatchText)
TENVIK_ITEM_TEXT(GetMatchReplace)
#undef TENVIK_ITEM_TEXT

int32_t Engine::SetFullName(ListId list, int32_t index, const QByteArray& path) {
  return binder_->SetFullName(list, index, path.constData());
}

// The export answers both an image-list handle and an icon number; the handle is dropped and only
// the number is passed on.
int32_t Engine::GetIcon(ListId list, int32_t index, int32_t* icon_index) {
  intptr_t image_list = 0;
  int32_t icon = 0;
  const int32_t result = binder_->GetIcon(list, index, &image_list, &icon);
  // A null icon_index is allowed: the number is then discarded and only the export's code is
  // answered.
  if (icon_index != nullptr) *icon_index = icon;
  return result;
}

// Reads the name of an icon number, such as the one GetIcon answers, through the same buffer
// reader as the item texts.
QByteArray Engine::get_icon_name(int32_t icon_index, int32_t* result) {
  return ReadEngineText(result, [&](char* buffer, int32_t size) {
    return binder_->get_icon_name(icon_index, buffer, size);
  });
}

namespace {

// Size exports fill two texts in one call, a short and a long form, so each gets its own fixed
// buffer of TV_TEXT_BUFFER_SIZE here instead of ReadEngineText's single one.
template <class Call>
SizeTexts ReadSizes(Call&& call) {
  // Zero-filled, so a buffer the export leaves untouched yields an empty text.
  std::array<char, TV_TEXT_BUFFER_SIZE> short_text{};
  std::array<char, TV_TEXT_BUFFER_SIZE> long_text{};
  SizeTexts sizes;
  sizes.result = call(short_text.data(), long_text.data());
  sizes.shortText = CutAtNul(short_text.data(), short_text.size());
  sizes.longText = CutAtNul(long_text.data(), long_text.size());
  return sizes;
}

}  // namespace

SizeTexts Engine::GetSizeSelection(ListId list) {
  return ReadSizes([&](char* s, char* l) { return binder_->GetSizeSelection(list, s, l); });
}
SizeTexts Engine::GetSizeTotal(ListId list) {
  return ReadSizes([&](char* s, char* l) { return binder_->GetSizeTotal(list, s, l); });
}

// Sorting, selecting, searching and comparing.

int32_t Engine::Sort(ListId list, int32_t key, int32_t direction) {
  return binder_->Sort(list, key, direction);
}
int32_t Engine::SortResult(int32_t key, int32_t direction) { return binder_->SortResult(key, direction); }
int32_t Engine::SortResultNoMatch(int32_t key, int32_t direction) {
  return binder_->SortResultNoMatch(key, direction);
}
int32_t Engine::SortResultError(int32_t key, int32_t direction) {
  return binder_->SortResultError(key, direction);
}
int32_t Engine::SelectDuplicates(ListId list, int32_t key) {
  const StatusShownAtReturn status_shown;
  return binder_->SelectDuplicates(list, key);
}
int32_t Engine::SaveSelection(ListId list, const QByteArray& file, const QByteArray& separator,
                              const ColumnFlags& columns) {
  const StatusShownAtReturn status_shown;
  return binder_->SaveSelection(list, file.constData(), separator.constData(), columns.data());
}
int32_t Engine::FindInList(ListId list, int32_t column, const QByteArray& text, bool whole_word,
                           bool match_case, int32_t start_index, int32_t position_mode,
                           bool stop_at_first, bool select) {
  return binder_->FindInList(list, column, text.constData(), whole_word, match_case, start_index,
                             position_mode, stop_at_first, select);
}
int32_t Engine::CompareLists(int32_t key, int32_t keep) {
  const StatusShownAtReturn status_shown;
  return binder_->CompareLists(key, keep);
}
int32_t Engine::FindInFiles(ListId list, const QByteArray& text, bool deselect_first,
                            bool whole_word, bool match_case) {
  const StatusShownAtReturn status_shown;
  return binder_->FindInFiles(list, text.constData(), deselect_first, whole_word, match_case);
}

// String pairs and patterns.

int32_t Engine::AddStringPair(const QByteArray& find_text, const QByteArray& replace_text) {
  return binder_->AddStringPair(find_text.constData(), replace_text.constData());
}
int32_t Engine::UpdateStringPair(int32_t index, const QByteArray& find_text,
                                 const QByteArray& replace_text) {
  return binder_->UpdateStringPair(index, find_text.constData(), replace_text.constData());
}
int32_t Engine::LoadStringPair(const QByteArray& file) { return binder_->LoadStringPair(file.constData()); }
int32_t Engine::SaveStringPair(const QByteArray& file, bool selected_only) {
  return binder_->SaveStringPair(file.constData(), selected_only);
}
QByteArray Engine::GetFindString(int32_t index, int32_t* result) {
  return ReadEngineText(result, [&](char* buffer, int32_t size) {
    return binder_->GetFindString(index, buffer, size);
  });
}
QByteArray Engine::GetReplaceString(int32_t index, int32_t* result) {
  return ReadEngineText(result, [&](char* buffer, int32_t size) {
    return binder_->GetReplaceString(index, buffer, size);
  });
}
int32_t Engine::SortString(int32_t key, int32_t direction) { return binder_->SortString(key, direction); }

int32_t Engine::SetPattern(const QByteArray& text, bool caret) {
  // Only the pattern text and the caret flag vary. The export's other string arguments get empty
  // strings and its numbers get 0, the same filling that SetExclusionPattern and
  // set_replace_pattern use.
  return binder_->SetPattern("", text.constData(), "", 0, 0, 0, 0, caret, 0);
}
int32_t Engine::SetPatternTag(const QByteArray& start_tag, const QByteArray& end_tag,
                              bool keep_tags, bool caret) {
  // The export's fourth argument, between keep_tags and caret, is fixed at 0.
  return binder_->SetPatternTag(start_tag.constData(), end_tag.constData(), keep_tags, 0, caret);
}

int32_t Engine::SetExclusionPattern(const QByteArray& text, bool caret) {
  return binder_->SetExclusionPattern("", text.constData(), "", 0, 0, 0, 0, caret, 0);
}
int32_t Engine::set_replace_pattern(const QByteArray& text, bool caret) {
  return binder_->set_replace_pattern("", text.constData(), "", 0, 0, 0, 0, caret, 0);
}
int32_t Engine::set_operators(const QByteArray& file) { return binder_->set_operators(file.constData()); }
int32_t Engine::load_replace_list(const QByteArray& file) {
  return binder_->load_replace_list(file.constData());
}
int32_t Engine::save_replace_list(const QByteArray& file) {
  return binder_->save_replace_list(file.constData());
}
QByteArray Engine::get_replace_value(int32_t index, int32_t* result) {
  return ReadEngineText(result, [&](char* buffer, int32_t size) {
    return binder_->get_replace_value(index, buffer, size);
  });
}
int32_t Engine::sort_replace_list(int32_t key, int32_t direction) {
  return binder_->sort_replace_list(key, direction);
}

// Undo.

int32_t Engine::Undo() {
  const StatusShownAtReturn status_shown;
  return binder_->Undo();
}
// The key is one of UndoColumnType's numbers, from 0 for the tick state to 3 for the time.
int32_t Engine::SortUndo(int32_t key, int32_t direction) { return binder_->SortUndo(key, direction); }
int32_t Engine::GetUndoList() { return binder_->GetUndoList(); }
int32_t Engine::ClearUndoList() { return binder_->ClearUndoList(); }

// An undo entry's texts are read by its index alone, with no list id; the three getters below give
// the original path, the safe copy and the time that the undo window shows in its columns.
#define TENVIK_UNDO_TEXT(name)                                                        \
  QByteArray Engine::name(int32_t index, int32_t* result) {                           \
    return ReadEngineText(result, [&](char* buffer, int32_t size) {                   \
      return binder_->name(index, buffer, size);                                      \
    });                                                                               \
  }
TENVIK_UNDO_TEXT(GetOrigFile)
TENVIK_UNDO_TEXT(GetSafeFile)
TENVIK_UNDO_TEXT(GetSafeTime)
#undef TENVIK_UNDO_TEXT

// Matches and word counts.

int32_t Engine::get_match_flag(ListId list, int32_t index) { return binder_->get_match_flag(list, index); }
int32_t Engine::save_occurrences(const QByteArray& file, const QByteArray& separator) {
  return binder_->save_occurrences(file.constData(), separator.constData());
}
WordCounts Engine::get_word_count(const QByteArray& file) {
  // The export writes the three counts into one array; it starts zeroed, so a count left unwritten
  // reads as 0.
  int32_t counts[3] = {};
  WordCounts result;
  result.result = binder_->get_word_count(file.constData(), counts);
  // The order in the array is fixed: size, then words, then lines.
  result.size = counts[0];
  result.words = counts[1];
  result.lines = counts[2];
  return result;
}

// The match view.

int32_t Engine::attach_view_window(void* surface) { return binder_->attach_view_window(surface); }
// The separator goes as a C string with no length, so the engine sees it only up to its first NUL
// byte.
int32_t Engine::build_match_view(const QByteArray& separator, bool inside) {
  return binder_->build_match_view(separator.constData(), inside);
}
int32_t Engine::paint_view(int32_t first_line, int32_t first_column, bool line_numbers,
                           bool fixed_font) {
  return binder_->paint_view(first_line, first_column, line_numbers, fixed_font);
}
int32_t Engine::repaint_view(bool line_numbers, bool fixed_font) {
  // The export's first argument is fixed at 0; only the two display flags vary.
  return binder_->repaint_view(0, line_numbers, fixed_font);
}
int32_t Engine::reset_view() { return binder_->reset_view(); }
int32_t Engine::clear_view_match() { return binder_->clear_view_match(); }
int32_t Engine::select_view_match(int32_t match_number, int32_t* line, int32_t* column) {
  // The export answers line and column in this zeroed pair, so a value it leaves unwritten reads
  // as 0.
  int32_t line_column[2] = {};
  const int32_t result = binder_->select_view_match(match_number, line_column);
  // Each value is copied out only where the caller passed a pointer, so either pointer may be
  // null.
  if (line != nullptr) *line = line_column[0];
  if (column != nullptr) *column = line_column[1];
  return result;
}
int32_t Engine::set_view_match_state(int32_t match_number, int32_t state) {
  return binder_->set_view_match_state(match_number, state);
}
int32_t Engine::hit_test_view(int32_t x, int32_t y) { return binder_->hit_test_view(x, y); }
int32_t Engine::set_view_hex_width(int32_t bytes_per_row) { return binder_->set_view_hex_width(bytes_per_row); }
int32_t Engine::get_view_hex_width() { return binder_->get_view_hex_width(); }
int32_t Engine::get_view_line_count() { return binder_->get_view_line_count(); }
int32_t Engine::get_view_longest_line() { return binder_->get_view_longest_line(); }
int32_t Engine::get_view_first_line() { return binder_->get_view_first_line(); }
int32_t Engine::get_view_first_column() { return binder_->get_view_first_column(); }
int32_t Engine::get_view_page_lines() { return binder_->get_view_page_lines(); }
int32_t Engine::get_view_scroll_pos(int32_t* vertical, int32_t* horizontal) {
  // Here the caller's pointers go to the export unchanged, with no null check, unlike
  // select_view_match and GetIcon.
  return binder_->get_view_scroll_pos(vertical, horizontal);
}
int32_t Engine::get_view_track_pos(int32_t* vertical, int32_t* horizontal) {
  return binder_->get_view_track_pos(vertical, horizontal);
}
// Reads back the view's separator through the same buffer reader as the item texts.
QByteArray Engine::get_view_separator(int32_t* result) {
  return ReadEngineText(result, [&](char* buffer, int32_t size) {
    return binder_->get_view_separator(buffer, size);
  });
}

}  // namespace tenvik::program
