// What the notes of an entry prove of its file: the digest of the content
// the run wrote where the note holds one, of the kind it names; notes of
// earlier versions are still read and judged as those versions judged
// them: an exact one by size and time, or by the digest of the engine's
// earlier hash, an in-place one by the file's identity alone (its safe copy
// is then the only whole copy of a write a crash stopped).
#include "undo/change_notes.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "writers/content_digest.h"

namespace tenvik::undo_file {
namespace {

using testing::TempDir;

constexpr std::string_view kKey = "/d/a.txt\t/u/a.txt_0\t2024-01-01 10:00:00";

struct NoteCase {
  const char* label;
  // Note lines after the kind and the key; "{id}" stands for the file's
  // device and inode, "{size}" its size, "{time}" its modification time,
  // "{ours}" the digest of what it holds, "{other}" another digest,
  // "{earlier}" the digest of what it holds by the earlier hash, "{another
  // file}" the device and inode of a file that is not it.
  std::vector<std::string> notes;
  bool proved;
};

std::string Filled(std::string text, const platform::FileStatus& status,
                   const writers::ContentDigest& ours, const writers::ContentDigest& earlier) {
  const std::pair<std::string, std::string> fields[] = {
      {"{id}", std::to_string(status.id.device) + "\t" + std::to_string(status.id.inode)},
      {"{size}", std::to_string(status.size)},
      {"{time}", std::to_string(status.modified.seconds) + "\t" +
                     std::to_string(status.modified.nanoseconds)},
      {"{ours}", ours.Text()},
      {"{other}", writers::ContentDigest{1, 2}.Text()},
      {"{earlier}", earlier.Text()},
      {"{another file}",
       std::to_string(status.id.device) + "\t" + std::to_string(status.id.inode + 1)},
  };
  for (const auto& [name, value] : fields) {
    for (size_t at; (at = text.find(name)) != std::string::npos;)
      text.replace(at, name.size(), value);
  }
  return text;
}

TEST(ChangeNotes, ProveTheFileTheRunsByWhatTheyHold) {
  const NoteCase cases[] = {
      {"exact, its content", {"exactly\t{id}\t{size}\t{time}\t{ours}"}, true},
      {"exact, another content of the same size and time",
       {"exactly\t{id}\t{size}\t{time}\t{other}"},
       false},
      {"exact of an earlier version, same size and time", {"exactly\t{id}\t{size}\t{time}"}, true},
      {"exact of an earlier version, another time", {"exactly\t{id}\t{size}\t1\t0"}, false},
      {"in place, written whole", {"in place\t{id}\t{size}\t{ours}"}, true},
      {"in place, put back to what the note before says",
       {"exactly\t{id}\t{size}\t{time}\t{ours}", "in place\t{id}\t{size}\t{other}"},
       true},
      {"in place, put back to before the run", {"in place\t{id}\t{size}\t{other}"}, false},
      {"in place of an earlier version: torn or whole, the run's", {"in place\t{id}"}, true},
      {"in place of an earlier version, of another file", {"in place\t{another file}"}, false},
      {"in place of an earlier version, written whole",
       {"in place\t{id}", "exactly\t{id}\t{size}\t{time}"},
       true},
      {"exact, withdrawn", {"exactly\t{id}\t{size}\t{time}\t{ours}", "withdrawn"}, false},
      {"in place, withdrawn",
       {"exactly\t{id}\t{size}\t{time}\t{ours}", "in place\t{id}\t{size}\t{other}", "withdrawn"},
       true},
      {"void", {"exactly\t{id}\t{size}\t{time}\t{ours}", "void"}, false},
      {"exact of another file: the note before holds",
       {"exactly\t{id}\t{size}\t{time}\t{ours}", "exactly\t{another file}\t{size}\t{time}\t{other}"},
       true},
      {"exact of another file alone", {"exactly\t{another file}\t{size}\t{time}\t{ours}"}, false},
      {"exact of another file, the note before another content",
       {"exactly\t{id}\t{size}\t{time}\t{other}", "exactly\t{another file}\t{size}\t{time}\t{ours}"},
       false},
      {"exact, same file of another size: changed since, whatever came before",
       {"exactly\t{id}\t{size}\t{time}\t{ours}", "exactly\t{id}\t1\t{time}\t{ours}"},
       false},
      {"exact, its content by the earlier hash", {"exactly\t{id}\t{size}\t{time}\t{earlier}"}, true},
      {"exact, another content by the earlier hash",
       {"exactly\t{id}\t{size}\t{time}\t0123456789abcdef0123456789abcdef"},
       false},
      {"in place by the earlier hash, then exact by XXH3",
       {"in place\t{id}\t{size}\t{earlier}", "exactly\t{another file}\t{size}\t{time}\t{other}"},
       true},
  };
  TempDir dir;
  const std::string path = dir.Write("a.txt", "what the run wrote");
  platform::FileStatus status;
  ASSERT_TRUE(platform::StatPath(path, status));
  const writers::ContentDigest ours = *writers::DigestOfFile(path);
  const writers::ContentDigest earlier =
      *writers::DigestOfFile(path, writers::DigestKind::kEarlier);
  for (const NoteCase& c : cases) {
    std::string text;
    for (const std::string& note : c.notes) {
      const size_t tab = note.find('\t');
      text += note.substr(0, tab) + "\t" + std::string(kKey) +
              (tab == std::string::npos ? "" : Filled(note.substr(tab), status, ours, earlier)) + "\r\n";
    }
    const Notes notes = ParseNotes(text);
    const auto found = notes.find(std::string(kKey));
    const bool proved = found != notes.end() &&
                        StillAsNoted(found->second, status, [&](writers::DigestKind kind) {
                          return writers::DigestOfFile(path, kind);
                        });
    EXPECT_EQ(proved, c.proved) << c.label << "\n" << text;
  }
}

}  // namespace
}  // namespace tenvik::undo_file
