// Setting the patterns of the three engines and loading their classes.
#include "api/exports.h"
#include "api/guard.h"
#include "patterns/operator_file.h"

namespace tenvik::api {

namespace {

// Shared by the three pattern setters. Each of the three parts carries its text plus an expression
// flag and a caret flag, and any non-zero flag is true. A missing engine answers -1.
int32_t Compile(PatternEngine* engine, const char* prefix, const char* main_text,
                const char* suffix, int32_t prefix_expression, int32_t main_expression,
                int32_t suffix_expression, int32_t prefix_caret, int32_t main_caret,
                int32_t suffix_caret) {
  if (engine == nullptr) return -1;
  // The parts go in the order prefix, main, suffix, and the engine's own answer is returned.
  return engine->CompilePattern({prefix, prefix_expression != 0, prefix_caret != 0},
                                {main_text, main_expression != 0, main_caret != 0},
                                {suffix, suffix_expression != 0, suffix_caret != 0});
}

}  // namespace

int32_t SetPattern(const char* prefix, const char* main_text, const char* suffix,
                   int32_t prefix_expression, int32_t main_expression, int32_t suffix_expression,
                   int32_t prefix_caret, int32_t main_caret, int32_t suffix_caret) {
  return Guarded("SetPattern", -1, [&] {
    // The find engine receives this pattern.
    return Compile(engine().find_engine.get(), prefix, main_text, suffix, prefix_expression,
                   main_expression, suffix_expression, prefix_caret, main_caret, suffix_caret);
  });
}

int32_t SetExclusionPattern(const char* prefix, const char* main_text, const char* suffix,
                            int32_t prefix_expression, int32_t main_expression,
                            int32_t suffix_expression, int32_t prefix_caret, int32_t main_caret,
                            int32_t suffix_caret) {
  return Guarded("SetExclusionPattern", -1, [&] {
    // Same compile path as SetPattern, but the pattern goes to the exclusion engine.
    return Compile(engine().exclusion_engine.get(), prefix, main_text, suffix, prefix_expression,
                   main_expression, suffix_expression, prefix_caret, main_caret, suffix_caret);
  });
}

int32_t set_replace_pattern(const char* prefix, const char* main_text, const char* suffix,
                            int32_t prefix_expression, int32_t main_expression,
                            int32_t suffix_expression, int32_t prefix_caret, int32_t main_caret,
                            int32_t suffix_caret) {
  return Guarded("set_replace_pattern", -1, [&] {
    // Same compile path again, this time into the replace engine.
    return Compile(engine().replace_engine.get(), prefix, main_text, suffix, prefix_expression,
                   main_expression, suffix_expression, prefix_caret, main_caret, suffix_caret);
  });
}

int32_t SetPatternTag(const char* start_tag, const char* end_tag, int32_t keep_tags,
                      int32_t expression, int32_t caret) {
  return Guarded("SetPatternTag", -1, [&] {
    // Tag patterns are compiled into the find engine only; the other two engines are left as they
    // are.
    PatternEngine* find = engine().find_engine.get();
    if (find == nullptr) return -1;
    return find->CompileTagPattern(start_tag, end_tag, keep_tags != 0, expression != 0,
                                   caret != 0);
  });
}

int32_t set_operators(const char* file_name) {
  return Guarded("set_operators", -1, [&] {
    // Classes loaded into no engine would be lost without a word.
    if (!EngineExists()) return -1;
    EngineObjects& e = engine();
    std::vector<patterns::ClassDefinition> classes;
    // The file is read against the find engine alone. Any result other than 1 is returned as it
    // stands, and no engine's class definitions change.
    const int32_t loaded = patterns::LoadOperatorFile(file_name, *e.find_engine, classes);
    if (loaded != 1) return loaded;
    // The classes are ordered once, and that same ordered set goes to all three engines, so they
    // share one set of definitions.
    const auto ordered = PatternEngine::OrderClasses(std::move(classes));
    for (PatternEngine* each : {e.find_engine.get(), e.exclusion_engine.get(),
                                e.replace_engine.get()}) {
      each->SetClassDefinitions(ordered);
    }
    return 1;
  });
}

}  // namespace tenvik::api

namespace tenvik {

// Defined in pattern_match_exports.cpp; its entries are appended to the table below.
std::span<const TvExportEntry> PatternMatchExports();

std::span<const TvExportEntry> PatternExports() {
  // The immediately called lambda builds the vector once, on the first call. Being static, it
  // outlives every returned span.
  static const std::vector<TvExportEntry> entries = [] {
    std::vector<TvExportEntry> all = {
        TV_EXPORT_ENTRY(SetPatternTag),       TV_EXPORT_ENTRY(SetExclusionPattern),
        TV_EXPORT_ENTRY(SetPattern),          TV_EXPORT_ENTRY(set_operators),
        TV_EXPORT_ENTRY(set_replace_pattern),
    };
    // The five match-field exports follow the five pattern exports in the combined table.
    for (const TvExportEntry& entry : PatternMatchExports()) all.push_back(entry);
    return all;
  }();
  return entries;
}

}  // namespace tenvik
