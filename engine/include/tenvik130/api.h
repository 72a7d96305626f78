/*
 * Tenvik130 engine interface: the records shared with the host and the exact
 * C signature of every numbered function. The library exports one symbol,
 * tenvik130_export_table, that lists (number, name, address) for every
 * function it carries; hosts bind by number.
 *
 * Numbers, list ids, indexes, flags and results are 32-bit; texts, buffers,
 * out values, records and handles are pointer-sized.
 *
 * Signals: the engine takes none for itself. It installs no handler and
 * changes no signal mask or disposition, and the file leases its writers
 * hold name as their owner a process group no process can be in, so a
 * lease break never ends the host or any process of any group, calls its
 * handlers, leaves a signal pending for it, takes one meant for it or
 * fills the user's pending-signal queue, whatever the host does with
 * process groups, sessions and forks. A host may use every signal as it
 * likes; it need leave none alone. The owner named is a thread of the
 * host's process other than its first, proved living before it is named,
 * whatever gettid answers (a seccomp filter or a tracer may make it
 * answer 0 or another number): where none can be proved, no lease is
 * taken and each file is proved instead.
 *
 * Threads: the engine's worker threads live only inside a call and are
 * joined before it returns. One more thread (every signal blocked, doing
 * nothing) is started by the first file lease a call takes on the
 * process's first thread, and kept across calls: it ends by itself once no
 * lease has needed it for a second, and at Terminate, which waits for its
 * end. So a host that was single-threaded is so again after Terminate, or
 * a second after its last call (unshare(CLONE_NEWUSER) and the like work
 * for it then). Where the
 * system refuses a thread (RLIMIT_NPROC, a cgroup's pids.max, systemd's
 * TasksMax), a call does the work with the threads it has or on the
 * calling thread, and on the first thread takes no lease (each file is
 * proved instead): it ends with the answer it would have given.
 *
 * Forks: a child forked (fork, _Fork, or a clone of the process, also into
 * a pid namespace of its own, where it may have its parent's number) while
 * any call runs, let in or refused, from a callback, the review prompt or
 * another thread, finds that call in its memory. Every call it makes is
 * refused at once with its failure value, whatever it was forked from: the
 * review prompt lets none of the viewer's calls in there. The engine tells
 * such a child by the fork itself (a page the system empties in every
 * child), never by its process number. Its refusal waits for no lock and
 * takes none of the C library's (no local time, no allocation, no stdio):
 * it tries the engine's own locks once, and where they are free and an
 * error file is named it appends the record "<call> was called in a
 * process forked while <call> was running; it was refused" with three
 * system calls, open (O_WRONLY|O_APPEND|O_CREAT|O_CLOEXEC), write and
 * close; otherwise it makes none. The record's time is read from the
 * system's clock without a system call and shown at the offset from UTC
 * the engine last found (when the error file was named, or at its last
 * record). No lease of the call's is left with the child: each is given up
 * before its descriptor closes. A child forked from a callback must not
 * return into the call (it may exec or _exit): the engine's threads are
 * not in it. A child that is to use the engine is forked between calls,
 * when no other thread of the host holds a lock of the C library's (the
 * engine's records read the local time, under the time zone's lock). Until
 * it execs, a child holds copies of the engine's descriptors (all are
 * close-on-exec). A vfork child must not call the engine.
 *
 * Cancellation: the calling thread's cancellation is held off for the
 * whole of every call, host callbacks included (they run with it held
 * off), and restored as the call returns: a pthread_cancel sent to a
 * thread inside a call takes effect at its first cancellation point after
 * the call, which ends as it would have.
 *
 * Leaving a call: a thread leaves a call only by its return. A callback
 * must not end its thread (pthread_exit), jump out (longjmp), throw, or
 * enable cancellation (with asynchronous cancellation the thread could be
 * ended anywhere inside the engine). Unwound, a call ends the process
 * (pthread_exit's unwinding is caught by the call's catch-all, which ends
 * it) or leaves the engine refusing every later call, with its leases,
 * threads and temporary files as they were.
 */
#ifndef TENVIK130_API_H
#define TENVIK130_API_H

#include <stddef.h>
#include <stdint.h>
#if defined(__cplusplus)
extern "C" {
#else
#include <uchar.h>
#endif

/* Size of the text buffers the host owns (the Linux path limit). */
#define TV_TEXT_BUFFER_SIZE 4096

/* Version of this table's layout; bumped when a signature changes. */
#define TV_ABI_VERSION 1

typedef struct ProgressRecord {
  uint32_t total;
  uint32_t current;
  uint32_t percent;
} ProgressRecord;

typedef int32_t (*TvErrorCallback)(void);
typedef int32_t (*TvShowReportCallback)(const ProgressRecord* record);
typedef int32_t (*TvCheckInterruptCallback)(void);
typedef int32_t (*TvShowInfoCallback)(const char16_t* text);
typedef int32_t (*TvPromptCallback)(const char16_t* file_name);
typedef int32_t (*TvPrompt2Callback)(const char16_t* full_path, int32_t mode);

/* The six callbacks, in this order; a null slot is not registered. */
typedef struct EngineCallbacks {
  TvErrorCallback cbError;
  TvShowReportCallback cbShowReport;
  TvCheckInterruptCallback cbCheckInterrupt;
  TvShowInfoCallback cbShowInfo;
  TvPromptCallback cbPrompt;
  TvPrompt2Callback cbPrompt2;
} EngineCallbacks;

/* List ids. */
enum {
  TV_FOLDER_LIST = 0,
  TV_SCAN_LIST = 1,
  TV_STRING_PAIR_LIST = 2,
  TV_UNDO_LIST = 3,
  TV_RESULT_LIST = 4,
  TV_MATCH_LIST = 5,
  TV_NO_MATCH_LIST = 6,
  TV_ERROR_LIST = 7,
  TV_REPLACE_LIST = 8,
  TV_EXCLUSION_MATCH_LIST = 9,
  TV_REPLACE_MATCH_LIST = 10,
  TV_LIST_COUNT = 11
};

/* Column types: file-list columns, sort keys and duplicate keys. */
enum {
  TV_COL_STATE = 0,
  TV_COL_ICON = 1,
  TV_COL_FILENAME = 2,
  TV_COL_PATH = 3,
  TV_COL_TYPE = 4,
  TV_COL_CREATED = 5,
  TV_COL_ACCESSED = 6,
  TV_COL_MODIFIED = 7,
  TV_COL_SIZE = 8,
  TV_COL_ATTRIB = 9,
  TV_COLUMN_COUNT = 10,
  TV_DUPLICATE_REAL = 11
};

/*
 * Every numbered function: X(number, name, result type, (parameters)).
 * ColumnFlags is a pointer to TV_COLUMN_COUNT bytes, 1 = fetch/shown.
 */
#define TV_EXPORTS(X)                                                                              \
  X(1, Initialize, int32_t, (void))                                                                \
  X(2, Terminate, int32_t, (void))                                                                 \
  X(3, FindFiles, int32_t,                                                                         \
    (int32_t list_id, const char* search_spec, const uint8_t* column_flags,                        \
     const char* output_file))                                                                     \
  X(4, AddFileToList, int32_t,                                                                     \
    (int32_t source_list, int32_t target_list, const uint8_t* column_flags))                       \
  X(5, LoadFileList, int32_t, (const char* file_name, const uint8_t* column_flags))                \
  X(6, SaveFileList, int32_t, (const char* file_name))                                             \
  X(7, SaveResultFileList, int32_t, (int32_t list_id, const char* file_name, int32_t flag_filter)) \
  X(8, RemoveSelection, int32_t, (int32_t list_id))                                                \
  X(9, Sort, int32_t, (int32_t list_id, int32_t key, int32_t direction))                           \
  X(10, SortResult, int32_t, (int32_t key, int32_t direction))                                     \
  X(11, GetFilename, int32_t, (int32_t list_id, int32_t index, char* buffer, int32_t size))        \
  X(12, GetFullName, int32_t, (int32_t list_id, int32_t index, char* buffer, int32_t size))        \
  X(13, SetFullName, int32_t, (int32_t list_id, int32_t index, const char* path))                  \
  X(14, GetDirectory, int32_t, (int32_t list_id, int32_t index, char* buffer, int32_t size))       \
  X(15, GetType, int32_t, (int32_t list_id, int32_t index, char* buffer, int32_t size))            \
  X(16, GetCTime, int32_t, (int32_t list_id, int32_t index, char* buffer, int32_t size))           \
  X(17, GetATime, int32_t, (int32_t list_id, int32_t index, char* buffer, int32_t size))           \
  X(18, GetMTime, int32_t, (int32_t list_id, int32_t index, char* buffer, int32_t size))           \
  X(19, GetSize, int32_t, (int32_t list_id, int32_t index, char* buffer, int32_t size))            \
  X(20, GetAttributes, int32_t, (int32_t list_id, int32_t index, char* buffer, int32_t size))      \
  X(23, SetCallBacks, void, (const EngineCallbacks* callbacks))                                    \
  X(24, SetState, int32_t, (int32_t list_id, int32_t index, int32_t state))                        \
  X(25, GetState, int32_t, (int32_t list_id, int32_t index))                                       \
  X(26, GetFlag, int32_t, (int32_t list_id, int32_t index))                                        \
  X(27, IsTrashed, int32_t, (int32_t list_id, int32_t index))                                      \
  X(28, GetCount, int32_t, (int32_t list_id, int32_t mode))                                        \
  X(29, GetFileFlagCount, int32_t, (int32_t list_id, int32_t flag))                                \
  X(30, Clear, int32_t, (int32_t list_id))                                                         \
  X(31, Refresh, int32_t, (int32_t list_id, int32_t index, const uint8_t* column_flags))           \
  X(32, SelectDuplicates, int32_t, (int32_t list_id, int32_t key))                                 \
  X(33, SaveSelection, int32_t,                                                                    \
    (int32_t list_id, const char* file_name, const char* separator, const uint8_t* column_flags))  \
  X(34, GetSizeSelection, int32_t, (int32_t list_id, char* short_text, char* long_text))           \
  X(35, GetSizeTotal, int32_t, (int32_t list_id, char* short_text, char* long_text))               \
  X(36, FindInList, int32_t,                                                                       \
    (int32_t list_id, int32_t column, const char* text, int32_t whole_word, int32_t match_case,    \
     int32_t start_index, int32_t position_mode, int32_t stop_at_first, int32_t select))           \
  X(37, CompareLists, int32_t, (int32_t key, int32_t keep))                                        \
  X(38, FindInFiles, int32_t,                                                                      \
    (int32_t list_id, const char* text, int32_t deselect_first, int32_t whole_word,                \
     int32_t match_case))                                                                          \
  X(39, DeleteItem, int32_t, (int32_t list_id, int32_t index))                                     \
  X(40, GetIcon, int32_t,                                                                          \
    (int32_t list_id, int32_t index, intptr_t* image_list, int32_t* icon_index))                   \
  X(41, CopyToClipboard, int32_t, (void))                                                          \
  X(42, AddStringPair, int32_t, (const char* find_text, const char* replace_text))                 \
  X(43, UpdateStringPair, int32_t,                                                                 \
    (int32_t index, const char* find_text, const char* replace_text))                              \
  X(44, LoadStringPair, int32_t, (const char* file_name))                                          \
  X(45, SaveStringPair, int32_t, (const char* file_name, int32_t selected_only))                   \
  X(46, GetFindString, int32_t, (int32_t index, char* buffer, int32_t size))                       \
  X(47, GetReplaceString, int32_t, (int32_t index, char* buffer, int32_t size))                    \
  X(48, SortString, int32_t, (int32_t key, int32_t direction))                                     \
  X(50, SetPatternTag, int32_t,                                                                    \
    (const char* start_tag, const char* end_tag, int32_t keep_tags, int32_t expression,            \
     int32_t caret))                                                                               \
  X(52, FindBlock, int32_t,                                                                        \
    (int32_t case_sensitive, int32_t whole_word, int32_t text_check, const char* report_file,      \
     int32_t review, int32_t inside))                                                              \
  X(53, FindString, int32_t,                                                                       \
    (int32_t case_sensitive, int32_t whole_word, int32_t text_check, const char* report_file,      \
     int32_t expression, int32_t caret, int32_t review, int32_t inside))                           \
  X(56, ReplaceBlock, int32_t,                                                                     \
    (const char* replacement, int32_t case_sensitive, int32_t whole_word, int32_t text_check,      \
     int32_t review, int32_t safe_copy, int32_t block_mode, int32_t replace_list,                  \
     int32_t replace_pattern, int32_t replace_pattern_match, int32_t inside, int32_t caret))       \
  X(57, ReplaceString, int32_t,                                                                    \
    (int32_t case_sensitive, int32_t whole_word, int32_t text_check, int32_t expression,           \
     int32_t caret, int32_t review, int32_t safe_copy, int32_t inside))                            \
  X(60, ReplaceBlockNbr, int32_t,                                                                  \
    (const char* replacement, int32_t case_sensitive, int32_t whole_word, int32_t text_check,      \
     const char* keyword, int32_t start, int32_t increment, int32_t reset, int32_t review,         \
     int32_t safe_copy, int32_t block_mode, int32_t replace_list, int32_t replace_pattern,         \
     int32_t replace_pattern_match, int32_t inside, int32_t caret))                                \
  X(61, ReplaceStringNbr, int32_t,                                                                 \
    (int32_t case_sensitive, int32_t whole_word, int32_t text_check, int32_t expression,           \
     int32_t caret, const char* keyword, int32_t start, int32_t increment, int32_t reset,          \
     int32_t review, int32_t safe_copy, int32_t inside))                                           \
  X(64, Undo, int32_t, (void))                                                                     \
  X(65, SetUndoFile, int32_t, (const char* path))                                                  \
  X(66, SortUndo, int32_t, (int32_t key, int32_t direction))                                       \
  X(67, SetErrorFile, int32_t, (const char* path))                                                 \
  X(68, GetOrigFile, int32_t, (int32_t index, char* buffer, int32_t size))                         \
  X(69, GetSafeFile, int32_t, (int32_t index, char* buffer, int32_t size))                         \
  X(70, GetSafeTime, int32_t, (int32_t index, char* buffer, int32_t size))                         \
  X(71, GetUndoList, int32_t, (void))                                                              \
  X(72, ClearUndoList, int32_t, (void))                                                            \
  X(73, SetExclusionPattern, int32_t,                                                              \
    (const char* prefix, const char* main_text, const char* suffix, int32_t prefix_expression,     \
     int32_t main_expression, int32_t suffix_expression, int32_t prefix_caret,                     \
     int32_t main_caret, int32_t suffix_caret))                                                    \
  X(74, FindExcludedArea, int32_t,                                                                 \
    (int32_t case_sensitive, int32_t whole_word, int32_t text_check, const char* report_file))     \
  X(75, SetPattern, int32_t,                                                                       \
    (const char* prefix, const char* main_text, const char* suffix, int32_t prefix_expression,     \
     int32_t main_expression, int32_t suffix_expression, int32_t prefix_caret,                     \
     int32_t main_caret, int32_t suffix_caret))                                                    \
  X(76, GetMatchOffset, int32_t, (int32_t list_id, int32_t index, char* buffer, int32_t size))     \
  X(77, GetMatchLength, int32_t, (int32_t list_id, int32_t index, char* buffer, int32_t size))     \
  X(78, GetMatchText, int32_t, (int32_t list_id, int32_t index, char* buffer, int32_t size))       \
  X(79, get_view_line_count, int32_t, (void))                                                      \
  X(80, get_view_longest_line, int32_t, (void))                                                    \
  X(81, get_view_first_line, int32_t, (void))                                                      \
  X(82, select_view_match, int32_t, (int32_t match_number, int32_t* line_column))                  \
  X(83, paint_view, int32_t,                                                                       \
    (int32_t first_line, int32_t first_column, int32_t line_numbers, int32_t fixed_font))          \
  X(84, get_view_page_lines, int32_t, (void))                                                      \
  X(85, get_view_first_column, int32_t, (void))                                                    \
  X(86, hit_test_view, int32_t, (int32_t x, int32_t y))                                            \
  X(87, repaint_view, int32_t, (int32_t ignored, int32_t line_numbers, int32_t fixed_font))        \
  X(88, build_match_view, int32_t, (const char* separator, int32_t inside))                        \
  X(89, clear_view_match, int32_t, (void))                                                         \
  X(90, ReplaceBlock_f, int32_t,                                                                   \
    (const char* replacement, int32_t case_sensitive, int32_t whole_word, int32_t text_check,      \
     int32_t review, int32_t safe_copy, const char* list_file, const char* result_file,            \
     int32_t block_mode, int32_t replace_list, int32_t replace_pattern,                            \
     int32_t replace_pattern_match, int32_t inside, int32_t caret))                                \
  X(91, ReplaceBlockNbr_f, int32_t,                                                                \
    (const char* replacement, int32_t case_sensitive, int32_t whole_word, int32_t text_check,      \
     const char* keyword, int32_t start, int32_t increment, int32_t reset, int32_t review,         \
     int32_t safe_copy, const char* list_file, const char* result_file, int32_t block_mode,        \
     int32_t replace_list, int32_t replace_pattern, int32_t replace_pattern_match,                 \
     int32_t inside, int32_t caret))                                                               \
  X(92, ReplaceString_f, int32_t,                                                                  \
    (int32_t case_sensitive, int32_t whole_word, int32_t text_check, int32_t expression,           \
     int32_t caret, int32_t review, int32_t safe_copy, const char* list_file,                      \
     const char* result_file, int32_t inside))                                                     \
  X(93, ReplaceStringNbr_f, int32_t,                                                               \
    (int32_t case_sensitive, int32_t whole_word, int32_t text_check, int32_t expression,           \
     int32_t caret, const char* keyword, int32_t start, int32_t increment, int32_t reset,          \
     int32_t review, int32_t safe_copy, const char* list_file, const char* result_file,            \
     int32_t inside))                                                                              \
  X(94, FindBlock_f, int32_t,                                                                      \
    (int32_t case_sensitive, int32_t whole_word, int32_t text_check, const char* report_file,      \
     int32_t review, const char* list_file, const char* result_file, int32_t inside))              \
  X(95, FindString_f, int32_t,                                                                     \
    (int32_t case_sensitive, int32_t whole_word, int32_t text_check, const char* report_file,      \
     int32_t expression, int32_t caret, int32_t review, const char* list_file,                     \
     const char* result_file, int32_t inside))                                                     \
  X(96, SortResultNoMatch, int32_t, (int32_t key, int32_t direction))                              \
  X(97, SortResultError, int32_t, (int32_t key, int32_t direction))                                \
  X(98, set_view_match_state, int32_t, (int32_t match_number, int32_t state))                      \
  X(99, set_operators, int32_t, (const char* file_name))                                           \
  X(100, change_case_i, int32_t,                                                                   \
    (int32_t case_sensitive, int32_t whole_word, int32_t text_check, int32_t review,               \
     int32_t safe_copy, int32_t case_mode, int32_t inside))                                        \
  X(101, change_case_f, int32_t,                                                                   \
    (int32_t case_sensitive, int32_t whole_word, int32_t text_check, int32_t review,               \
     int32_t safe_copy, const char* list_file, const char* result_file, int32_t case_mode,         \
     int32_t inside))                                                                              \
  X(102, save_replace_list, int32_t, (const char* file_name))                                      \
  X(103, get_replace_value, int32_t, (int32_t index, char* buffer, int32_t size))                  \
  X(104, sort_replace_list, int32_t, (int32_t key, int32_t direction))                             \
  X(105, set_replace_pattern, int32_t,                                                             \
    (const char* prefix, const char* main_text, const char* suffix, int32_t prefix_expression,     \
     int32_t main_expression, int32_t suffix_expression, int32_t prefix_caret,                     \
     int32_t main_caret, int32_t suffix_caret))                                                    \
  X(106, GetMatchReplace, int32_t, (int32_t list_id, int32_t index, char* buffer, int32_t size))   \
  X(107, get_match_flag, int32_t, (int32_t list_id, int32_t index))                                \
  X(108, reset_view, int32_t, (void))                                                              \
  X(109, set_view_hex_width, int32_t, (int32_t bytes_per_row))                                     \
  X(110, get_view_hex_width, int32_t, (void))                                                      \
  X(111, get_word_count, int32_t, (const char* file_name, int32_t* counts))                        \
  X(112, save_occurrences, int32_t, (const char* file_name, const char* separator))                \
  X(113, attach_view_window, int32_t, (void* surface))                                             \
  X(114, get_view_scroll_pos, int32_t, (int32_t* vertical, int32_t* horizontal))                   \
  X(115, get_view_track_pos, int32_t, (int32_t* vertical, int32_t* horizontal))                    \
  X(116, load_replace_list, int32_t, (const char* file_name))                                      \
  X(117, get_view_separator, int32_t, (char* buffer, int32_t size))                                \
  X(118, get_icon_name, int32_t, (int32_t icon_index, char* buffer, int32_t size))

/* Function types (tv_NAME_fn) and numbers (TV_NUM_NAME). */
#define TV_DECLARE_FN_TYPE(number, name, result, params) typedef result tv_##name##_fn params;
TV_EXPORTS(TV_DECLARE_FN_TYPE)
#undef TV_DECLARE_FN_TYPE

#define TV_DECLARE_NUMBER(number, name, result, params) TV_NUM_##name = number,
enum { TV_EXPORTS(TV_DECLARE_NUMBER) TV_NUM_END_ };
#undef TV_DECLARE_NUMBER

/* The one exported symbol: the table of numbered functions. */
typedef void (*TvAnyFunction)(void);

typedef struct TvExportEntry {
  int32_t number;
  const char* name;
  TvAnyFunction address;
} TvExportEntry;

typedef struct TvExportTable {
  int32_t abi_version;
  int32_t count;
  const TvExportEntry* entries; /* sorted by number */
} TvExportTable;

#define TV_EXPORT_TABLE_SYMBOL "tenvik130_export_table"
typedef const TvExportTable* tv_export_table_fn(void);
const TvExportTable* tenvik130_export_table(void);

#if defined(__cplusplus)
} /* extern "C" */
static_assert(sizeof(ProgressRecord) == 12, "ProgressRecord is three 32-bit values");
static_assert(sizeof(EngineCallbacks) == 6 * sizeof(void*), "six pointer-sized slots");
static_assert(offsetof(EngineCallbacks, cbPrompt2) == 5 * sizeof(void*), "slot order");
#endif

#endif /* TENVIK130_API_H */
