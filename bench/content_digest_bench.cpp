// The content digest a rewrite takes of what it writes, and Undo of what a
// file holds: XXH3-128, as taken now, beside the engine's earlier hash,
// which only checks the notes of earlier versions. Fed in the 64 KiB blocks
// the writers hand it, over content that stays in the cache (256 KiB) and
// content that does not (64 MiB).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <string_view>

#include "writers/content_digest.h"

namespace {

using tenvik::writers::DigestBuilder;
using tenvik::writers::DigestKind;

constexpr size_t kBlock = 1 << 16;

const std::string& Content(size_t size) {
  static std::string content;
  if (content.size() != size) {
    std::mt19937_64 random(11);
    content.resize(size);
    for (size_t at = 0; at + 8 <= size; at += 8) {
      const uint64_t word = random();
      content.replace(at, 8, reinterpret_cast<const char*>(&word), 8);
    }
  }
  return content;
}

void Digest(benchmark::State& state, DigestKind kind) {
  const std::string& content = Content(static_cast<size_t>(state.range(0)));
  const std::string_view bytes(content);
  for (auto _ : state) {
    DigestBuilder digest(kind);
    for (size_t at = 0; at < bytes.size(); at += kBlock) digest.Add(bytes.substr(at, kBlock));
    benchmark::DoNotOptimize(digest.Finish());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void BM_DigestXxh3(benchmark::State& state) { Digest(state, DigestKind::kXxh3_128); }
void BM_DigestEarlier(benchmark::State& state) { Digest(state, DigestKind::kEarlier); }

BENCHMARK(BM_DigestXxh3)->Arg(256 << 10)->Arg(64 << 20);
BENCHMARK(BM_DigestEarlier)->Arg(256 << 10)->Arg(64 << 20);

}  // namespace

BENCHMARK_MAIN();
