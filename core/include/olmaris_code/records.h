// The records and enums that cross the core's interface. Field and case order
// is part of the interface: it fixes the value encoding, the JSON member order
// and the array form of JSON input.
//
// Positions in a text are UTF-16 code units (the editor's unit), 0-based;
// every `end` is exclusive. Line numbers are 1-based. The one exception is
// JsonCheck, which reports the JSON reader's own line and byte column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "olmaris_code/meta.h"

namespace oc {

using Bytes = std::vector<uint8_t>;

// ---- encoding
OC_ENUM(LineEnding, Lf, Crlf, Cr);

struct DecodedText {
  std::string text;
  std::string encoding;
  bool has_bom = false;
  LineEnding eol = LineEnding::Lf;
  bool had_errors = false;
  bool is_binary = false;
  OC_RECORD(DecodedText, text, encoding, has_bom, eol, had_errors, is_binary);
};

// ---- fsops
struct DirEntry {
  std::string name;
  std::string path;
  bool is_dir = false;
  uint64_t size = 0;     // bytes
  int64_t modified = 0;  // seconds since 1970-01-01 UTC; 0: unknown
  OC_RECORD(DirEntry, name, path, is_dir, size, modified);
};

struct TextStats {
  uint32_t lines = 0;  // "\n" count + 1: the empty text has one line
  uint32_t words = 0;
  uint32_t chars = 0;  // Unicode scalar values, not UTF-16 units or bytes
  OC_RECORD(TextStats, lines, words, chars);
};

// ---- search
OC_ENUM(SearchMode, Normal, Extended, Regex);

struct SearchOptions {
  std::string pattern;
  SearchMode mode = SearchMode::Normal;
  bool match_case = false;
  bool whole_word = false;
  bool dot_matches_newline = false;
  OC_RECORD(SearchOptions, pattern, mode, match_case, whole_word, dot_matches_newline);
};

// UTF-16 units of the text the range was found in (for DiffRow's changes,
// of that row's line text), 0-based, `end` exclusive.
struct TextRange {
  uint32_t start = 0;
  uint32_t end = 0;
  OC_RECORD(TextRange, start, end);
};

struct ReplaceResult {
  std::string text;
  uint32_t count = 0;  // replacements made
  OC_RECORD(ReplaceResult, text, count);
};

struct LineMatch {
  uint32_t line = 0;  // 1-based
  uint32_t start =
      0;             // UTF-16 units from the start of the whole line (may lie past a cut line_text)
  uint32_t end = 0;  // the same, exclusive, clipped to the line's end
  std::string line_text;
  OC_RECORD(LineMatch, line, start, end, line_text);
};

struct FileMatches {
  std::string path;
  std::string relative_path;
  std::string encoding;
  std::vector<LineMatch> matches;
  OC_RECORD(FileMatches, path, relative_path, encoding, matches);
};

struct FolderSearchReport {
  std::vector<FileMatches> files;
  uint32_t total_matches = 0;   // over all files
  uint32_t files_searched = 0;  // files read and searched
  uint32_t elapsed_ms = 0;      // milliseconds
  bool truncated = false;
  OC_RECORD(FolderSearchReport, files, total_matches, files_searched, elapsed_ms, truncated);
};

// What a folder search that reports as it goes has done: the files with
// matches finished since the previous report, in walk order, and the counts
// so far (of files listed, and of the finished files in walk order).
struct FolderSearchProgress {
  std::vector<FileMatches> files;
  uint32_t files_listed = 0;
  bool listing_done = false;
  uint32_t files_searched = 0;  // as FolderSearchReport's, over the finished files
  uint32_t total_matches = 0;   // as FolderSearchReport's, over the finished files
  OC_RECORD(FolderSearchProgress, files, files_listed, listing_done, files_searched,
            total_matches);
};

struct FolderFilter {
  std::string include;
  std::string exclude;
  bool respect_gitignore = false;
  bool include_hidden = false;
  OC_RECORD(FolderFilter, include, exclude, respect_gitignore, include_hidden);
};

struct FolderReplaceReport {
  uint32_t files_changed = 0;  // files rewritten
  uint32_t replacements = 0;   // over all files
  std::vector<std::string> skipped;
  OC_RECORD(FolderReplaceReport, files_changed, replacements, skipped);
};

// ---- compare
OC_ENUM(CompareStatus, Same, Different, LeftOnly, RightOnly);

struct FolderCompareEntry {
  std::string rel_path;
  bool is_dir = false;
  CompareStatus status = CompareStatus::Same;
  uint64_t left_size = 0;  // bytes
  uint64_t right_size = 0;
  int64_t left_modified = 0;  // seconds since 1970-01-01 UTC; 0: no such entry on that side
  int64_t right_modified = 0;
  OC_RECORD(FolderCompareEntry, rel_path, is_dir, status, left_size, right_size, left_modified,
            right_modified);
};

struct FolderCompareReport {
  std::vector<FolderCompareEntry> entries;
  uint32_t same = 0;  // entries of each status
  uint32_t different = 0;
  uint32_t left_only = 0;
  uint32_t right_only = 0;
  bool truncated = false;
  OC_RECORD(FolderCompareReport, entries, same, different, left_only, right_only, truncated);
};

// ---- diff
OC_ENUM(DiffKind, Equal, Inserted, Deleted, Changed);

struct DiffRow {
  DiffKind kind = DiffKind::Equal;
  uint32_t left_line = 0;   // 1-based; 0: the row has no line on that side
  uint32_t right_line = 0;  // the same for the right
  std::string left;
  std::string right;
  std::vector<TextRange> left_changes;   // UTF-16 units within `left`; only in Changed rows
  std::vector<TextRange> right_changes;  // the same within `right`
  OC_RECORD(DiffRow, kind, left_line, right_line, left, right, left_changes, right_changes);
};

struct DiffResult {
  std::vector<DiffRow> rows;
  std::vector<uint32_t> change_starts;  // 0-based indices into `rows`, one per block of changes
  uint32_t insertions = 0;              // lines
  uint32_t deletions = 0;               // lines
  OC_RECORD(DiffResult, rows, change_starts, insertions, deletions);
};

// ---- csv
struct ColumnSpan {
  uint32_t start = 0;   // UTF-16 units of the whole text
  uint32_t end = 0;     // the same, exclusive
  uint32_t column = 0;  // 0-based index of the field within its line
  OC_RECORD(ColumnSpan, start, end, column);
};

struct CsvTable {
  std::string delimiter;
  std::vector<std::vector<std::string>> rows;
  std::vector<uint32_t> row_lines;  // 1-based source line of each row
  bool truncated = false;
  OC_RECORD(CsvTable, delimiter, rows, row_lines, truncated);
};

// ---- markdown
struct MdHeading {
  uint8_t level = 1;  // 1 to 6
  std::string text;
  uint32_t line = 0;  // 1-based source line
  std::string anchor;
  OC_RECORD(MdHeading, level, text, line, anchor);
};

// ---- highlight
OC_ENUM(TokenKind, Comment, String, Number, Constant, Keyword, Operator, Function, Type, Tag,
        Attribute, Variable, Heading, Emphasis, Link, Inserted, Deleted);

struct HighlightSpan {
  uint32_t start = 0;  // UTF-16 units of the whole text
  uint32_t end = 0;    // the same, exclusive
  TokenKind kind = TokenKind::Comment;
  OC_RECORD(HighlightSpan, start, end, kind);
};

// ---- session
struct SessionTab {
  std::string path;
  std::string title;
  std::optional<std::string> unsaved_text;
  std::string encoding;
  bool has_bom = false;
  LineEnding eol = LineEnding::Lf;
  std::string language;
  uint32_t cursor = 0;  // caret, UTF-16 units of the whole text
  OC_RECORD(SessionTab, path, title, unsaved_text, encoding, has_bom, eol, language, cursor);
};

struct Session {
  std::optional<std::string> root_folder;
  std::vector<SessionTab> tabs;
  uint32_t active_index = 0;  // 0-based index into `tabs`
  std::vector<std::string> recent_folders;
  OC_RECORD(Session, root_folder, tabs, active_index, recent_folders);
};

// ---- tools
struct ToolInfo {
  std::string id;
  std::string group;
  std::string name_en;
  std::string name_vi;
  OC_RECORD(ToolInfo, id, group, name_en, name_vi);
};

struct JsonCheck {
  bool ok = false;
  uint32_t line = 0;    // 1-based line of the first error; 0 when ok
  uint32_t column = 0;  // 1-based byte column within that line; 0 when ok
  std::string message;
  OC_RECORD(JsonCheck, ok, line, column, message);
};

struct NumberSummary {
  uint32_t count = 0;  // numbers found in the text
  double sum = 0;
  double average = 0;
  OC_RECORD(NumberSummary, count, sum, average);
};

}  // namespace oc
