// Filling, saving, trimming and inspecting the file lists.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/exports.h"
#include "api/guard.h"
#include "api/text_buffer.h"
#include "bridge/callbacks.h"
#include "files/column_fetch.h"
#include "files/file_finder.h"
#include "files/file_item.h"
#include "files/file_texts.h"
#include "writers/output_file.h"
#include "platform/file_ops.h"
#include "platform/file_status.h"
#include "platform/mount_answers.h"
#include "platform/paths.h"
#include "text/records.h"

namespace tenvik::api {

namespace {

// The argument the long loops pass to PollWith in place of calling Poll for every item.
constexpr uint32_t kPollThreshold = 100;
constexpr const char* kRetrievingAttributes = "Now retrieving files attributes";

// Fails with "The item pointer is NULL" when a position holds no file.
struct MissingItem {};

// Throws MissingItem instead of answering null, so the loops need no check per item; each export
// catches it and answers -1 through RefuseMissingItem.
FileItem& ItemAt(ItemList& list, uint32_t i) {
  auto* item = list.As<FileItem>(i);
  if (item == nullptr) throw MissingItem{};
  return *item;
}

int32_t RefuseMissingItem(const char* routine) {
  LogError("The item pointer is NULL", "Getting list item", routine);
  return -1;
}

// Records a path that cannot stand on one line of a list file.
void LogUnsavedPath(std::string_view path, const char* routine) {
  // LogError takes a C string, so the message is built as a temporary std::string that lives until
  // the call ends.
  LogError(("The path " + std::string(path) + " holds a line end and was not saved").c_str(),
           "Writing list of files", routine);
}

// Writes the chosen items' paths, one per CR LF line. A path holding a line
// end cannot stand on one line: it is skipped with a record. Answers the
// lines written, or nothing when interrupted.
template <class Chosen>
std::optional<int32_t> WritePathList(ItemList& list, writers::OutputFile& file, const char* routine,
                                     Chosen chosen) {
  // Only written lines are counted: items that are not chosen and paths holding line ends are
  // skipped without being counted.
  int32_t lines = 0;
  const uint32_t count = list.Count();
  // The loop also stops once the file reports a failed write; the count so far is returned, and
  // SavePathList then checks Close for the error.
  for (uint32_t i = 0; i < count && !file.failed(); ++i) {
    // Polling comes before the write, so an interrupt leaves before the current item is written;
    // std::nullopt tells the caller to keep the previous file.
    if (list.Poll() != 0) return std::nullopt;
    list.Progress(i, count);
    FileItem& item = ItemAt(list, i);
    if (!chosen(item)) continue;
    if (!FitsOnOneLine(item.path())) {
      LogUnsavedPath(item.path(), routine);
      continue;
    }
    file.Append(item.path());
    file.Append(kLineEnd);
    ++lines;
  }
  // Progress is marked complete even when writing stopped early on a failed file.
  list.Progress(count, count);
  return lines;
}

// Writes a list file in place of the previous one; a failed write or close
// is recorded, and an interrupted or failed save leaves the previous file.
template <class Chosen>
int32_t SavePathList(ItemList& list, const char* file_name, const char* open_failure,
                     const char* routine, Chosen chosen) {
  writers::OutputFile file;
  // Create is given the routine and the open-failure message; when it fails, -1 is answered with
  // nothing logged here.
  if (!file.Create(file_name, routine, open_failure)) return -1;
  bridge::ShowInfo("Now saving list of files");
  const std::optional<int32_t> lines = WritePathList(list, file, routine, chosen);
  if (!lines) return 0;  // abandoned: the previous file stays whole
  // A non-empty text from Close marks a failed write or close; the record logged here does not
  // include that text.
  if (!file.Close().empty()) {
    LogError("The target file could not be written", "Writing target file", routine);
    return -1;
  }
  return *lines;
}

// The second pass of FindFiles, AddFileToList and LoadFileList.
template <class EachItem>
bool ForEachWithProgress(ItemList& list, EachItem each) {
  // Each item is handled before polling, so an interrupt still leaves the current item done; false
  // then makes the caller answer 0.
  const uint32_t count = list.Count();
  for (uint32_t i = 0; i < count; ++i) {
    each(ItemAt(list, i));
    if (list.PollWith(kPollThreshold) != 0) return false;
    list.Progress(i, count);
  }
  list.Progress(count, count);
  return true;
}

// The record of a list file that LoadFileList could not take.
std::string ListFileFailure(int32_t read, int error) {
  // Maps FileFinder's negative list-file codes to messages; any other negative code uses the
  // platform's reason for the saved error number, if one was recorded.
  switch (read) {
    case FileFinder::kListFileBinary:
      return "The list file holds binary data, not a list of paths";
    case FileFinder::kListFileInterrupted:
      return "The list file was not read: interrupted";
    case FileFinder::kListFileTooLarge:
      return "The list file is too large: 4294967295 bytes or more";
    default:
      return error != 0 ? "The list file could not be read: " + platform::Reason(error)
                        : std::string("The list file could not be read");
  }
}

// Sums sizes in a double, for every item or only for items in state 1; for example, selected files
// of 1000 and 24 bytes give 1024.0 before FormatSizeSum builds the short and long texts.
int32_t SumSizes(int32_t list_id, char* short_text, char* long_text, bool selected_only) {
  ItemList* list = get_list_of(list_id, ItemKind::File);
  // The short text is required and the long text is optional.
  if (list == nullptr || short_text == nullptr) return -1;
  double total = 0;
  const uint32_t count = list->Count();
  for (uint32_t i = 0; i < count; ++i) {
    const FileItem& item = ItemAt(*list, i);
    if (!selected_only || item.state == 1) total += static_cast<double>(item.size());
  }
  std::string short_form, long_form;
  FormatSizeSum(total, short_form, long_form);
  // The host's buffers hold TV_TEXT_BUFFER_SIZE bytes; these texts are far shorter.
  CopyToBuffer(short_text, TV_TEXT_BUFFER_SIZE, short_form);
  if (long_text != nullptr) CopyToBuffer(long_text, TV_TEXT_BUFFER_SIZE, long_form);
  return 1;
}

}  // namespace

// Searches with search_spec, or an empty text when it is null; a negative count or a named output
// file ends the call with that count, and otherwise the found items stay in the list and get a
// name pass and then a details pass.
int32_t FindFiles(int32_t list_id, const char* search_spec, const uint8_t* column_flags,
                  const char* output_file) {
  return Guarded("FindFiles", -1, [&]() -> int32_t {
    // dynamic_cast refuses any list that is not a FileFinder and logs the same record as for a
    // missing list.
    auto* finder = dynamic_cast<FileFinder*>(get_list(list_id));
    if (finder == nullptr) {
      LogError("The list pointer is NULL", "Getting list pointer", "FindFiles");
      return -1;
    }
    if (column_flags == nullptr) {
      LogError("The file parameter list pointer is NULL", "Getting file infos", "FindFiles");
      return -1;
    }
    if (output_file == nullptr) {
      LogError("The output filename pointer is NULL", "Getting target filename", "FindFiles");
      return -1;
    }
    bridge::ShowInfo("Now looking for files");
    finder->SetOutputFile(output_file);
    ColumnRequest request = ColumnRequest::From(column_flags);
    // The walk reads the information through each open folder, far cheaper
    // than by path afterwards; it flags a file that cannot be queried.
    const int32_t found =
        finder->Search(search_spec != nullptr ? search_spec : "", request.info);
    // Unwritten paths and left-out places are logged even when the search failed.
    for (const std::string& path : finder->unwritten_paths()) LogUnsavedPath(path, "FindFiles");
    for (const platform::LeftOut& left : finder->left_out()) {
      LogError(platform::LeftOutMessage(left, "not listed", false).c_str(), platform::kLeftOutContext,
               "FindFiles");
    }
    if (found < 0 || *output_file != '\0') return found;
    request.info = false;  // the walk read it

    try {
      const uint32_t count = finder->Count();
      for (uint32_t i = 0; i < count; ++i) {
        FileItem& item = ItemAt(*finder, i);
        // In the first pass, a file whose name cannot be fetched gets flag -1, and each step sends
        // a pulse rather than progress.
        if (request.name && !FetchName(item)) item.flag = -1;
        // An interrupt answers 0 rather than the count found, and the details pass is skipped.
        if (finder->PollWith(kPollThreshold) != 0) return 0;
        finder->Pulse();
      }
      bridge::ShowInfo(kRetrievingAttributes);
      const bool complete = ForEachWithProgress(*finder, [&](FileItem& item) {
        if (!FetchDetails(item, request)) item.flag = -1;
      });
      return complete ? found : 0;
    } catch (const MissingItem&) {
      return RefuseMissingItem("FindFiles");
    }
  });
}

// Copies items whose state is not 0 from source to target; the new items are appended once and
// then get details in a pass over the target.
int32_t AddFileToList(int32_t source_list, int32_t target_list, const uint8_t* column_flags) {
  return Guarded("AddFileToList", -1, [&]() -> int32_t {
    ItemList* source = get_list_of(source_list, ItemKind::File);
    if (source == nullptr) {
      LogError("The source list pointer is NULL", "Getting list pointer", "AddFileToList");
      return -1;
    }
    ItemList* target = get_list_of(target_list, ItemKind::File);
    if (target == nullptr) {
      LogError("The target list pointer is NULL", "Getting list pointer", "AddFileToList");
      return -1;
    }
    if (column_flags == nullptr) {
      LogError("The file parameter list pointer is NULL", "Getting file infos", "AddFileToList");
      return -1;
    }
    const ColumnRequest request = ColumnRequest::From(column_flags);
    bridge::ShowInfo("Now adding files");
    // Stays kAsk until the host answers 2 or 3; after that no further prompts are made during this
    // call.
    enum { kAsk, kSkipAll, kAddAll } others = kAsk;
    // Chosen while the host is asked, appended to the target in one go:
    // also the files chosen before an interruption or a refusal.
    std::vector<std::unique_ptr<FileItem>> added;
    // Appends in one go and rebuilds the index; it runs on every exit after the loop starts, so
    // items already chosen still reach the target.
    const auto append_added = [&] {
      target->AppendAll(std::move(added));
      target->BuildIndex();
    };
    try {
      const uint32_t count = source->Count();
      for (uint32_t i = 0; i < count; ++i) {
        if (source->PollWith(kPollThreshold) != 0) {
          append_added();
          return 0;
        }
        source->Progress(i, count);
        const FileItem& from = ItemAt(*source, i);
        if (from.state == 0) continue;
        // Text detection is checked before the mode, so under kSkipAll text files are still added
        // and only other files are skipped.
        bool add = others == kAddAll || from.IsTextByNameOrContent() != 0;
        if (!add && others == kAsk) {
          // With no prompt the answer is -1, which ends the call through the default case after
          // the chosen items are appended.
          const int32_t answer =
              bridge::HasPrompt() ? bridge::Prompt(std::string(from.name())) : -1;
          // The host's answers are 0 to skip this file, 1 to add it, 2 to skip all later non-text
          // files and 3 to add this and all later files.
          switch (answer) {
            case 0: break;
            case 1: add = true; break;
            case 2: others = kSkipAll; break;
            // The comma operator does both steps: it switches to kAddAll and adds this file.
            case 3: others = kAddAll, add = true; break;
            default:
              LogError("Invalid option", "Checking user option", "AddFileToList");
              append_added();
              return -1;
          }
        }
        if (!add) continue;
        // A new item gets only its path and, if asked, its name; the other columns come from the
        // pass over the whole target below.
        auto item = std::make_unique<FileItem>();
        item->SetPath(from.path());
        if (request.name) FetchName(*item);
        added.push_back(std::move(item));
      }
      source->Progress(count, count);
      append_added();
      bridge::ShowInfo(kRetrievingAttributes);
      // The pass covers the whole target, including the items it held before this call, and a
      // failed fetch leaves the flag as it was.
      const bool complete = ForEachWithProgress(*target, [&](FileItem& item) {
        FetchDetails(item, request);  // what cannot be read stays empty
        item.IsInRecycleBin();
      });
      // Answers the target's full count, not the number added.
      return complete ? static_cast<int32_t>(target->Count()) : 0;
    } catch (const MissingItem&) {
      append_added();
      return RefuseMissingItem("AddFileToList");
    }
  });
}

// Reads a list file into the scan list, sets every flag to 0, then fetches names and details; a
// file on a silent file system, in the recycle bin, not a regular file, or not queryable gets flag
// -1.
int32_t LoadFileList(const char* file_name, const uint8_t* column_flags) {
  return Guarded("LoadFileList", -1, [&]() -> int32_t {
    auto* scan = dynamic_cast<FileFinder*>(get_list(TV_SCAN_LIST));
    if (scan == nullptr) {
      LogError("The file list pointer is NULL", "Getting list pointer", "LoadFileList");
      return -1;
    }
    if (column_flags == nullptr) {
      LogError("The file parameter list pointer is NULL", "Getting file infos", "LoadFileList");
      return -1;
    }
    // A null or empty name answers -1 without a log, unlike the other checks.
    if (file_name == nullptr || *file_name == '\0') return -1;
    // The list's files are asked of nothing that did not answer: read once
    // for the whole list, each file system that may not answer asked once.
    platform::MountAnswers mounts;
    // The list file itself is refused when it lies on a file system that does not answer; its name
    // is made absolute from the relative base before that check.
    if (platform::LeftOut* left = mounts.SilenceOf(platform::RelativeBase().Absolute(file_name))) {
      LogError((platform::LeftOutCause(*left) + ": the list file " + file_name + " was not opened").c_str(),
               platform::kLeftOutContext, "LoadFileList");
      return -1;
    }
    bridge::ShowInfo("Now importing filenames");
    // A negative answer is one of FileFinder's list-file codes or a read failure, with read_error
    // holding the error number.
    const int32_t read = scan->ReadListFile(file_name);
    if (read < 0) {
      LogError(ListFileFailure(read, scan->read_error()).c_str(), "Importing filenames",
               "LoadFileList");
      return -1;
    }
    const ColumnRequest request = ColumnRequest::From(column_flags);
    try {
      bridge::ShowInfo("Now processing filenames");
      const uint32_t count = scan->Count();
      for (uint32_t i = 0; i < count; ++i) {
        FileItem& item = ItemAt(*scan, i);
        // Every flag starts at 0 here; only the checks below set -1.
        item.flag = 0;
        if (request.name && !FetchName(item)) item.flag = -1;
        if (scan->PollWith(kPollThreshold) != 0) return 0;
        scan->Progress(i, count);
      }
      scan->Progress(count, count);
      bridge::ShowInfo(kRetrievingAttributes);
      const bool complete = ForEachWithProgress(*scan, [&](FileItem& item) {
        // A path on a silent file system is not queried; Count tallies it for the summary logged
        // after the pass.
        if (platform::LeftOut* left = mounts.SilenceOf(item.path())) {
          mounts.Count(*left);
          item.flag = -1;  // as a file that cannot be queried
          return;
        }
        if (!FetchDetails(item, request)) item.flag = -1;
        // Each check can only set the flag to -1, so a file is flagged when any one of them fails.
        if (item.IsInRecycleBin() != 0) item.flag = -1;
        // Only a regular file can be searched: a folder, device or FIFO named
        // in a list is flagged like a missing file.
        if (item.IsFile() == 0) item.flag = -1;
      });
      // One record is logged for each silent file system met, even when the pass was interrupted.
      for (const platform::LeftOut& left : mounts.Met()) {
        LogError(platform::LeftOutMessage(left, "not queried", true).c_str(), platform::kLeftOutContext,
                 "LoadFileList");
      }
      return complete ? static_cast<int32_t>(scan->Count()) : 0;
    } catch (const MissingItem&) {
      return RefuseMissingItem("LoadFileList");
    }
  });
}

// Saves the paths of scan-list items whose state is not 0, in place of the named file.
int32_t SaveFileList(const char* file_name) {
  return Guarded("SaveFileList", -1, [&]() -> int32_t {
    ItemList* scan = get_list_of(TV_SCAN_LIST, ItemKind::File);
    if (scan == nullptr) {
      LogError("The list pointer is NULL", "Getting list pointer", "SaveFileList");
      return -1;
    }
    if (file_name == nullptr || *file_name == '\0') {
      LogError("The target filename is NULL", "Checking parameters", "SaveFileList");
      return -1;
    }
    try {
      return SavePathList(*scan, file_name, "The target filename could not be opened",
                          "SaveFileList", [](const FileItem& item) { return item.state != 0; });
    } catch (const MissingItem&) {
      return RefuseMissingItem("SaveFileList");
    }
  });
}

// flag_filter 0 keeps items with flag 0; any other value keeps items with a nonzero flag, whether
// negative or positive.
int32_t SaveResultFileList(int32_t list_id, const char* file_name, int32_t flag_filter) {
  return Guarded("SaveResultFileList", -1, [&]() -> int32_t {
    ItemList* list = get_list_of(list_id, ItemKind::File);
    if (list == nullptr) {
      LogError("The list pointer is NULL", "Getting result list", "SaveResultFileList");
      return -1;
    }
    if (file_name == nullptr || *file_name == '\0') {
      LogError("The file could not be opened", "Opening target file", "SaveResultFileList");
      return -1;
    }
    try {
      return SavePathList(*list, file_name, "The file could not be opened", "SaveResultFileList",
                          [&](const FileItem& item) {
                            return flag_filter == 0 ? item.flag == 0 : item.flag != 0;
                          });
    } catch (const MissingItem&) {
      return RefuseMissingItem("SaveResultFileList");
    }
  });
}

// Removes items in state 1 from any list kind; positions are marked first and then removed
// together, so indices do not shift during the scan.
int32_t RemoveSelection(int32_t list_id) {
  return Guarded("RemoveSelection", -1, [&]() -> int32_t {
    ItemList* list = get_list(list_id);
    if (list == nullptr) {
      LogError("The list pointer is NULL", "Getting list pointer", "RemoveSelection");
      return -1;
    }
    bridge::ShowInfo("Now removing items");
    // Chosen while the host is asked, removed after in one go.
    const uint32_t count = list->Count();
    std::vector<bool> chosen(count);
    for (uint32_t link = 0; link < count; ++link) {
      // On an interrupt the scan stops: positions not reached stay false and are kept, while those
      // already marked are still removed.
      if (list->Poll() != 0) break;
      list->Pulse();
      // AtLink accepts any item kind, and a null entry is never marked.
      const Item* item = list->AtLink(link);
      chosen[link] = item != nullptr && item->state == 1;
    }
    list->RemoveChosen(chosen);
    list->BuildIndex();
    return static_cast<int32_t>(list->Count());
  });
}

int32_t DeleteItem(int32_t list_id, int32_t index) {
  return Guarded("DeleteItem", -1, [&]() -> int32_t {
    ItemList* list = get_list(list_id);
    if (list == nullptr) return -1;
    // A negative index deletes nothing, yet the index is still rebuilt and 1 is answered.
    if (index >= 0) list->DeleteAt(static_cast<size_t>(index));
    list->BuildIndex();
    return 1;
  });
}

int32_t GetFileFlagCount(int32_t list_id, int32_t flag) {
  return Guarded("GetFileFlagCount", -1, [&]() -> int32_t {
    bridge::ShowInfo("Now counting entries");
    ItemList* list = get_list_of(list_id, ItemKind::File);
    // Flags below -1 are refused.
    if (list == nullptr || flag < -1) return -1;
    int32_t found = 0;
    const uint32_t count = list->Count();
    for (uint32_t i = 0; i < count; ++i) {
      const int32_t item_flag = ItemAt(*list, i).flag;
      // A flag of 1 or more counts every positive flag, so asking for 2 counts items flagged 1, 5
      // or 7 alike; 0 and -1 must match exactly.
      if (flag >= 1 ? item_flag >= 1 : item_flag == flag) ++found;
      // An interrupt answers the partial count so far.
      if (list->PollWith(kPollThreshold) != 0) return found;
      list->Progress(i, count);
    }
    list->Progress(count, count);
    return found;
  });
}

// Fetches the requested columns again for one item, or for all items with index -1; the flag is
// not reset.
int32_t Refresh(int32_t list_id, int32_t index, const uint8_t* column_flags) {
  return Guarded("Refresh", -1, [&]() -> int32_t {
    ItemList* list = get_list_of(list_id, ItemKind::File);
    if (list == nullptr || column_flags == nullptr) return -1;
    const uint32_t count = list->Count();
    // Valid indices are -1 and 0 through count-1: with 3 items, both 3 and -2 answer -1.
    if (index < -1 || (index >= 0 && static_cast<uint32_t>(index) >= count)) return -1;
    const uint32_t begin = index == -1 ? 0 : static_cast<uint32_t>(index);
    // For index 2, begin 2 and end 3 give a single pass; for -1 the whole list is covered.
    const uint32_t end = index == -1 ? count : begin + 1;
    const ColumnRequest request = ColumnRequest::From(column_flags);
    int32_t refreshed = 0;
    for (uint32_t i = begin; i < end; ++i) {
      FileItem& item = ItemAt(*list, i);
      FetchDetails(item, request);  // the flag stays as it was
      ++refreshed;
      // An interrupt answers 0, although the items already refreshed keep their new data.
      if (list->PollWith(kPollThreshold) != 0) return 0;
      list->Progress(i, count);
    }
    list->Progress(count, count);
    return refreshed;
  });
}

int32_t GetSizeTotal(int32_t list_id, char* short_text, char* long_text) {
  return Guarded("GetSizeTotal", -1, [&] {
    return SumSizes(list_id, short_text, long_text, false);
  });
}

int32_t GetSizeSelection(int32_t list_id, char* short_text, char* long_text) {
  return Guarded("GetSizeSelection", -1, [&] {
    return SumSizes(list_id, short_text, long_text, true);
  });
}

}  // namespace tenvik::api

namespace tenvik {

// This file's family of entries; ExportTable merges all families and sorts them by number, so the
// order here does not matter.
std::span<const TvExportEntry> FileExports() {
  static const TvExportEntry entries[] = {
      TV_EXPORT_ENTRY(FindFiles),        TV_EXPORT_ENTRY(AddFileToList),
      TV_EXPORT_ENTRY(LoadFileList),     TV_EXPORT_ENTRY(SaveFileList),
      TV_EXPORT_ENTRY(SaveResultFileList), TV_EXPORT_ENTRY(RemoveSelection),
      TV_EXPORT_ENTRY(GetFilename),      TV_EXPORT_ENTRY(GetFullName),
      TV_EXPORT_ENTRY(SetFullName),      TV_EXPORT_ENTRY(GetDirectory),
      TV_EXPORT_ENTRY(GetType),          TV_EXPORT_ENTRY(GetCTime),
      TV_EXPORT_ENTRY(GetATime),         TV_EXPORT_ENTRY(GetMTime),
      TV_EXPORT_ENTRY(GetSize),          TV_EXPORT_ENTRY(GetAttributes),
      TV_EXPORT_ENTRY(GetState),         TV_EXPORT_ENTRY(GetFlag),
      TV_EXPORT_ENTRY(IsTrashed),        TV_EXPORT_ENTRY(GetFileFlagCount),
      TV_EXPORT_ENTRY(Refresh),          TV_EXPORT_ENTRY(GetSizeSelection),
      TV_EXPORT_ENTRY(GetSizeTotal),     TV_EXPORT_ENTRY(DeleteItem),
      TV_EXPORT_ENTRY(GetIcon),          TV_EXPORT_ENTRY(get_icon_name),
  };
  return entries;
}

}  // namespace tenvik
