#pragma once
// The engine's numbered functions as C++ functions; the export table lists
// their addresses, checked against the C signatures at compile time.
#include <span>

#include "tenvik130/api.h"

namespace tenvik::api {

#define TV_DECLARE_EXPORT(number, name, result, params) result name params;
TV_EXPORTS(TV_DECLARE_EXPORT)
#undef TV_DECLARE_EXPORT

}  // namespace tenvik::api

namespace tenvik {

// A table entry for an export, refused at compile time when its C++
// definition does not have the exact C signature.
#define TV_EXPORT_ENTRY(name)                                             \
  TvExportEntry {                                                         \
    TV_NUM_##name, #name,                                                 \
        reinterpret_cast<TvAnyFunction>(                                  \
            static_cast<tv_##name##_fn*>(&::tenvik::api::name))           \
  }

// Each family of exports lists the entries it carries.
std::span<const TvExportEntry> LifecycleExports();
std::span<const TvExportEntry> GenericListExports();
std::span<const TvExportEntry> FileExports();
std::span<const TvExportEntry> ListToolExports();
std::span<const TvExportEntry> PatternExports();
std::span<const TvExportEntry> RewriteExports();
std::span<const TvExportEntry> ViewExports();
std::span<const TvExportEntry> DriverExports();

// Every entry, sorted by number.
const TvExportTable& ExportTable();

}  // namespace tenvik
