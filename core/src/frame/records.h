// The records and enums that cross the core's interface. Field and case order
// is part of the interface: it fixes the value encoding, the JSON member order
// and the array form of JSON input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frame/meta.h"

namespace oc {

using Bytes = std::vector<uint8_t>;

// ---- encoding
OC_ENUM(LineEnding, Lf, Crlf, Cr);

// The OC_RECORD list has to be kept in step with the members by hand. A member left out of it
// still takes part in the defaulted equality but is neither written to JSON nor read from it.
struct DecodedText {
  std::string text;
  std::string encoding;
  bool has_bom = false;
  // Enum members need an initialiser: cases start at 1, so a zeroed value would match no case and
  // have an empty name.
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
  uint64_t size = 0;
  // Signed, so JSON input may be negative here, while a negative size is refused.
  int64_t modified = 0;
  OC_RECORD(DirEntry, name, path, is_dir, size, modified);
};

struct TextStats {
  uint32_t lines = 0;
  uint32_t words = 0;
  uint32_t chars = 0;
  OC_RECORD(TextStats, lines, words, chars);
};

// ---- search
OC_ENUM(SearchMode, Normal, Extended, Regex);

// The defaults serve code that builds the struct directly. JSON input in object form must name all
// five fields, or reading fails with, for example, "missing field `whole_word`".
struct SearchOptions {
  std::string pattern;
  SearchMode mode = SearchMode::Normal;
  bool match_case = false;
  bool whole_word = false;
  bool dot_matches_newline = false;
  OC_RECORD(SearchOptions, pattern, mode, match_case, whole_word, dot_matches_newline);
};

struct TextRange {
  uint32_t start = 0;
  uint32_t end = 0;
  OC_RECORD(TextRange, start, end);
};

struct ReplaceResult {
  std::string text;
  uint32_t count = 0;
  OC_RECORD(ReplaceResult, text, count);
};

struct LineMatch {
  uint32_t line = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  std::string line_text;
  OC_RECORD(LineMatch, line, start, end, line_text);
};

// Builds on LineMatch, which therefore has to be declared above it.
struct FileMatches {
  std::string path;
  std::string relative_path;
  std::string encoding;
  // An empty list is written as [] and must be present when read; only std::optional members may
  // be absent.
  std::vector<LineMatch> matches;
  OC_RECORD(FileMatches, path, relative_path, encoding, matches);
};

struct FolderSearchReport {
  std::vector<FileMatches> files;
  uint32_t total_matches = 0;
  uint32_t files_searched = 0;
  uint32_t elapsed_ms = 0;
  bool truncated = false;
  OC_RECORD(FolderSearchReport, files, total_matches, files_searched, elapsed_ms, truncated);
};

struct FolderFilter {
  std::string include;
  std::string exclude;
  bool respect_gitignore = false;
  bool include_hidden = false;
  OC_RECORD(FolderFilter, include, exclude, respect_gitignore, include_hidden);
};

struct FolderReplaceReport {
  uint32_t files_changed = 0;
  uint32_t replacements = 0;
  std::vector<std::string> skipped;
  OC_RECORD(FolderReplaceReport, files_changed, replacements, skipped);
};

// ---- compare
OC_ENUM(CompareStatus, Same, Different, LeftOnly, RightOnly);

// Sizes are unsigned and modification values signed, so the two pairs accept different JSON
// ranges.
struct FolderCompareEntry {
  std::string rel_path;
  bool is_dir = false;
  CompareStatus status = CompareStatus::Same;
  uint64_t left_size = 0;
  uint64_t right_size = 0;
  int64_t left_modified = 0;
  int64_t right_modified = 0;
  OC_RECORD(FolderCompareEntry, rel_path, is_dir, status, left_size, right_size, left_modified,
            right_modified);
};

struct FolderCompareReport {
  std::vector<FolderCompareEntry> entries;
  uint32_t same = 0;
  uint32_t different = 0;
  uint32_t left_only = 0;
  uint32_t right_only = 0;
  bool truncated = false;
  OC_RECORD(FolderCompareReport, entries, same, different, left_only, right_only, truncated);
};

// ---- diff
OC_ENUM(DiffKind, Equal, Inserted, Deleted, Changed);

// TextRange is shared with the search records, so a change to its fields also changes the form of
// every row here.
struct DiffRow {
  DiffKind kind = DiffKind::Equal;
  uint32_t left_line = 0;
  uint32_t right_line = 0;
  std::string left;
  std::string right;
  std::vector<TextRange> left_changes;
  std::vector<TextRange> right_changes;
  OC_RECORD(DiffRow, kind, left_line, right_line, left, right, left_changes, right_changes);
};

struct DiffResult {
  std::vector<DiffRow> rows;
  std::vector<uint32_t> change_starts;
  uint32_t insertions = 0;
  uint32_t deletions = 0;
  OC_RECORD(DiffResult, rows, change_starts, insertions, deletions);
};

// ---- csvx
struct ColumnSpan {
  uint32_t start = 0;
  uint32_t end = 0;
  uint32_t column = 0;
  OC_RECORD(ColumnSpan, start, end, column);
};

struct CsvTable {
  std::string delimiter;
  // Read by recursion, one vector inside the other. Rows may differ in length, but each cell must
  // be a JSON string: a bare 5 fails with "invalid type: integer `5`, expected a string".
  std::vector<std::vector<std::string>> rows;
  std::vector<uint32_t> row_lines;
  bool truncated = false;
  OC_RECORD(CsvTable, delimiter, rows, row_lines, truncated);
};

// ---- markdown
struct MdHeading {
  // JSON input may hold 0 to 255; 256 is refused as out of range for u8. No narrower range is
  // checked on reading.
  uint8_t level = 1;
  std::string text;
  uint32_t line = 0;
  std::string anchor;
  OC_RECORD(MdHeading, level, text, line, anchor);
};

// ---- highlight
OC_ENUM(TokenKind, Comment, String, Number, Constant, Keyword, Operator, Function, Type, Tag,
        Attribute, Variable, Heading, Emphasis, Link, Inserted, Deleted);

struct HighlightSpan {
  uint32_t start = 0;
  uint32_t end = 0;
  // TokenKind already has 16 cases, the most that OC_ENUM can list. Its Deleted is 16 while
  // DiffKind::Deleted is 3; scoped enums keep the equal names apart.
  TokenKind kind = TokenKind::Comment;
  OC_RECORD(HighlightSpan, start, end, kind);
};

// ---- session
struct SessionTab {
  std::string path;
  std::string title;
  // Empty and absent differ: no value is written as null, while an empty string is written as ""
  // and read back as a present value.
  std::optional<std::string> unsaved_text;
  std::string encoding;
  bool has_bom = false;
  LineEnding eol = LineEnding::Lf;
  std::string language;
  uint32_t cursor = 0;
  OC_RECORD(SessionTab, path, title, unsaved_text, encoding, has_bom, eol, language, cursor);
};

struct Session {
  // The one member that JSON input in object form may omit; null and a missing member both give no
  // value.
  std::optional<std::string> root_folder;
  std::vector<SessionTab> tabs;
  uint32_t active_index = 0;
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
  uint32_t line = 0;
  uint32_t column = 0;
  std::string message;
  OC_RECORD(JsonCheck, ok, line, column, message);
};

struct NumberSummary {
  uint32_t count = 0;
  // A whole number such as 6 is accepted on reading. A sum or average that is not finite is
  // written as null.
  double sum = 0;
  double average = 0;
  OC_RECORD(NumberSummary, count, sum, average);
};

}  // namespace oc
