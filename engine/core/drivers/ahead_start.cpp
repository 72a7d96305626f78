#include "drivers/ahead_start.h"

#include "drivers/ahead_feed.h"
#include "platform/file_ops.h"
#include "platform/worker_threads.h"
#include "string_pairs/string_pair.h"

namespace tenvik::drivers {

namespace {
// Below this, loading a file here costs less than handing it to a worker.
constexpr uint64_t kSmallestAhead = 2048;
}  // namespace

std::unique_ptr<SearchAhead> StartSearchAhead(DriverRun& run, const AheadRequest& request) {
  if (run.flags().review || !platform::SystemOpsInUse()) return nullptr;
  // A run that writes a report formats every match on this thread, and
  // handing it each file's content and matches costs more than the workers'
  // searches save: measured slower than one thread, at three times the CPU.
  // It stays on this thread unless the thread count was set by hand.
  if (!request.rewrites && run.ListsMatches() && !platform::WorkerThreadsForced()) {
    return nullptr;
  }
  const size_t workers = platform::WorkerThreads();
  if (workers == 0) return nullptr;
  const EngineParts& parts = run.parts();
  AheadJob job;
  job.parts = &parts;
  job.flags = run.flags();
  // A rewriting run reads the matches of the files it rewrites itself.
  job.listed = !request.rewrites && run.ListsMatches();
  // A rewriting run loads a file once per string pair, entering it each time.
  job.makes_entries = !request.rewrites && run.EntersResultLists();
  // The run searches a file again itself where the host stops its
  // exclusion search, so with one the content stays.
  job.keeps_content = job.listed || parts.exclusion->HasPattern();
  job.smallest = platform::WorkerThreadsForced() ? 0 : kSmallestAhead;
  job.largest = run.CountingWindow();
  job.engine_files = run.engine_files();
  job.mounts = &run.mounts();
  if (request.from_pairs) {
    // A pair the run cannot search fails it at the first file.
    if (!PairsAreSearchable(parts, request.expression, request.caret)) return nullptr;
    ItemList& pairs = *parts.string_pairs;
    for (size_t j = 0; j < pairs.Count(); ++j) {
      const auto* pair = pairs.As<StringPair>(j);
      if (pair->state != 0) job.pair_texts.push_back(pair->find_text);
    }
    if (job.pair_texts.empty()) return nullptr;
    job.expression = request.expression;
    job.caret = request.caret;
  }
  std::unique_ptr<AheadFeed> feed;
  if (request.list_form) {
    auto list = std::make_unique<ListFileFeed>();
    // Not to be opened again (no descriptor left, say): the run goes on alone.
    if (!list->Open(request.list_file)) return nullptr;
    feed = std::move(list);
  } else {
    feed = std::make_unique<ScanListFeed>(*parts.scan_list);
  }
  auto ahead = std::make_unique<SearchAhead>(std::move(job), std::move(feed), workers);
  run.SearchAheadWith(ahead.get(), request.rewrites ? AheadUse::kFilesLeftAsTheyAre
                                                    : AheadUse::kEveryFile);
  return ahead;
}

}  // namespace tenvik::drivers
