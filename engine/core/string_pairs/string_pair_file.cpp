/*
 * Reads and writes the line files behind the string-pair list and the replace list. Each reader
 * splits the content with ForEachLine and builds new items in a local vector. It polls the list
 * after every line and hands all it read to the list in one ReplaceItems call, even after an error
 * or an interruption. Each writer creates an OutputFile, appends one CR LF line per item, abandons
 * the file when polling reports an interruption, and answers -1 when Close answers a non-empty
 * text. Both share one answer scheme: a count, 0 for interrupted, -1 for failure.
 */
#include "string_pairs/string_pair_file.h"

#include <memory>
#include <string>
#include <vector>

#include "bridge/callbacks.h"
#include "bridge/error_log.h"
#include "writers/output_file.h"
#include "text/records.h"

namespace tenvik {

namespace {

bool HoldsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

}  // namespace

// A tab would split a field and a CR or LF would split the line, so such a text could not be read
// back as written.
bool FitsStringPairLine(std::string_view text) {
  return text.find_first_of("\t\r\n") == std::string_view::npos;
}

int32_t ReadStringPairs(std::string_view content, ItemList& pairs) {
  // Stays 1 while reading goes on; it is then replaced by the list's count.
  int32_t answer = 1;
  std::vector<std::unique_ptr<StringPair>> read;
  uint64_t line = 0;
  ForEachLine(content, [&](std::string_view record) {
    ++line;
    if (record.empty()) {
      // Each line holds a pair: the host says which one does not.
      LogError(("Line " + std::to_string(line) + " of the string-pair file is empty").c_str(),
               "Reading string pairs", "LoadStringPair");
      answer = -1;
      return false;
    }
    if (HoldsNul(record)) {
      // Binary or UTF-16 content: its texts could not be handed on whole.
      LogError("The string-pair file holds a NUL byte", "Reading string pairs", "LoadStringPair");
      answer = -1;
      return false;
    }
    auto pair = std::make_unique<StringPair>();
    // For "cat\tdog", find is "cat" and the replacement is "dog". A line without a tab takes the
    // whole record as find text and leaves the replacement empty, which means absent.
    const size_t tab = record.find('\t');
    pair->find_text = record.substr(0, tab);
    if (tab != std::string_view::npos) {
      const std::string_view rest = record.substr(tab + 1);
      pair->replace_text = rest.substr(0, rest.find('\t'));  // a third field is ignored
    }
    read.push_back(std::move(pair));
    // The poll comes after the push, so the pair of the line being read when the interruption came
    // is kept.
    if (pairs.Poll() != 0) {
      answer = 0;
      return false;
    }
    pairs.Pulse();
    return true;
  });
  // Runs on every outcome, so pairs read before an error or an interruption still become the list.
  pairs.ReplaceItems(std::move(read));
  return answer == 1 ? static_cast<int32_t>(pairs.Count()) : answer;
}

int32_t WriteStringPairs(ItemList& pairs, const char* path, bool selected_only) {
  bridge::ShowInfo("Now saving string pairs");
  writers::OutputFile file;
  if (!file.Create(path, "SaveStringPair")) return -1;
  const uint32_t count = pairs.Count();
  int32_t written = 0;
  std::string line;
  for (uint32_t i = 0; i < count; ++i) {
    const auto* pair = pairs.As<StringPair>(i);
    // A null item is passed over. With selected_only set, only pairs whose state is not 0 are
    // written.
    if (pair != nullptr && (!selected_only || pair->state != 0)) {
      if (FitsStringPairLine(pair->find_text) && FitsStringPairLine(pair->replace_text)) {
        line.assign(pair->find_text).append("\t").append(pair->replace_text).append(kLineEnd);
        file.Append(line);
        ++written;
      } else {
        LogError("A string pair holding a tab or a line end was not saved",
                 "Writing string pairs", "SaveStringPair");
      }
    }
    // Polled after every index, skipped pairs included, so progress advances once per item.
    if (pairs.Poll() != 0) {
      file.Abandon();  // the previous file stays whole
      return 0;
    }
    pairs.Progress(i, count);
  }
  pairs.Progress(count, count);
  // Close answers an empty text on success; any other text turns the count into -1.
  return file.Close().empty() ? written : -1;
}

int32_t ReadReplaceValues(std::string_view content, ItemList& values) {
  int32_t answer = 1;
  std::vector<std::unique_ptr<ReplaceValue>> read;
  ForEachLine(content, [&](std::string_view value) {
    if (HoldsNul(value)) {
      LogError("The replace-list file holds a NUL byte", "Reading replace values",
               "load_replace_list");
      answer = -1;
      return false;
    }
    // Unlike pair lines, empty lines are skipped rather than rejected. "a\r\n\r\nb" gives two
    // values.
    if (!value.empty()) read.push_back(std::make_unique<ReplaceValue>(value));
    if (values.Poll() != 0) {
      answer = 0;
      return false;
    }
    values.Pulse();
    return true;
  });
  values.ReplaceItems(std::move(read));
  return answer == 1 ? static_cast<int32_t>(values.Count()) : answer;
}

int32_t WriteReplaceValues(ItemList& values, const char* path) {
  writers::OutputFile file;
  if (!file.Create(path, "save_replace_list")) return -1;
  const uint32_t count = values.Count();
  int32_t written = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // Here the poll comes before each value, and progress is reported only once the loop ends.
    if (values.Poll() != 0) {
      file.Abandon();  // the previous file stays whole
      return 0;
    }
    const auto* value = values.As<ReplaceValue>(i);
    if (value == nullptr) continue;
    file.Append(value->text);
    file.Append(kLineEnd);
    ++written;
  }
  values.Progress(count, count);
  return file.Close().empty() ? written : -1;
}

}  // namespace tenvik
