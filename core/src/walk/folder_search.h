// Folder search and folder replace: the walk of walker.h with the matcher of
// search.h over every text file it reaches, on all cores.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "frame/lib.h"
#include "olmaris_code/records.h"

namespace oc {

// Every match of the pattern in every text file that the walk of `filter`
// reaches below `root`, by file and line; at most 20,000 matches.
Result<FolderSearchReport> search_folder(const std::string &root, const SearchOptions &options,
                                         const FolderFilter &filter);
// The receiver of a streaming search's progress; returns false to stop.
using FolderProgressSink = std::function<bool(const FolderSearchProgress &)>;

// search_folder that hands its progress to `sink` as it goes, on the calling
// thread only and never concurrently: about every 50 ms while listing and
// searching, and once more before it returns a report. It fails as
// search_folder does, before any progress. When the sink returns false the
// walk and the workers stop and the report holds the files the sink has
// been given; run to its end it is search_folder's.
Result<FolderSearchReport> search_folder_stream(const std::string &root,
                                                const SearchOptions &options,
                                                const FolderFilter &filter,
                                                const FolderProgressSink &sink);
// Rewrites every such file with its matches replaced, in the file's own
// encoding, byte-order mark and line ending.
Result<FolderReplaceReport> replace_in_folder(const std::string &root, const SearchOptions &options,
                                              const std::string &replacement,
                                              const FolderFilter &filter);

namespace detail {
// The UTF-8 check of the folder search's undecoded path.
bool valid_utf8(const uint8_t *p, size_t n);
// The head of a longer file that decides early whether it is binary: a
// UTF-8 mark and the 8,192 bytes after it.
inline constexpr size_t kBinaryHead = 8195;
// True when the first `n` bytes of a file (at least kBinaryHead of them, or
// the whole file) already make decoding the whole file report it binary;
// false when only the whole file can tell.
bool binary_from_head(const uint8_t *p, size_t n);
// The number of workers of every later folder search and replace; 0 (the
// default) for one per core. For the benchmarks, which time one worker
// beside the peer's single thread.
void set_folder_workers(size_t n);
}  // namespace detail

}  // namespace oc
