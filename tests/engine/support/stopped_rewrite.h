#pragma once
// What a run killed while it rewrote a file in place leaves, made by hand
// in the exact shape a test needs: the private copies of the file's
// content before and after the rewrite in the undo folder, the record that
// names the file, and the file holding what the stopped write left.
#include <string>
#include <string_view>

namespace tenvik::testing {

// What the record says besides the file, as the writer now records it:
// the digest of each copy, and the bytes of another program's a put-back
// noted it keeps at the earlier end. A record of an earlier version names
// the file alone.
struct RecordSays {
  bool digests = false;
  std::string kept_others;  // noted where not empty
  // Cut in its digests' lines, as by a crash while it was written.
  bool cut = false;
};

// Leaves in `folder` the copies of `before` and `after` and the record of
// `file`, named as by a process that has ended, and writes `left` over
// the file in place (it keeps its identity and its other links). Answers
// the earlier content's copy's path.
std::string LeaveStoppedRewrite(const std::string& folder, const std::string& file,
                                std::string_view before, std::string_view after,
                                std::string_view left, const RecordSays& says = {});

}  // namespace tenvik::testing
