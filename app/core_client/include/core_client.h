// The application's face of the core library: the core's records and enums
// (olmaris_code/records.h, one declaration each, with equality), their
// hashing, the errors, and one function per operation of the table. This
// header and what it includes are all the application sees of the core.
//
// Every function checks once per process that the core is the build it was
// made for, passes its arguments, and returns the lifted result. Texts are
// UTF-8; invalid UTF-8 in any text argument (a file name from a foreign
// disk, say) crosses with each invalid sequence replaced by U+FFFD, so no
// argument can make a call fail. The functions whose operation can fail
// ("fails" in signatures.def) throw CodeError (the core's failure: show
// msg()) or CoreInternalError (a broken interface); the others stop the
// program on any failure, which only a broken build or an exhausted memory
// produces (setFatalHandler runs first). Any thread may call any function.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client_errors.h"
#include "client_hash.h"
#include "olmaris_code/records.h"

namespace oc::client {

using oc::ColumnSpan, oc::CompareStatus, oc::CsvTable, oc::DecodedText, oc::DiffKind,
    oc::DiffResult, oc::DiffRow, oc::DirEntry, oc::FileMatches, oc::FolderCompareEntry,
    oc::FolderCompareReport, oc::FolderFilter, oc::FolderReplaceReport, oc::FolderSearchReport,
    oc::HighlightSpan, oc::JsonCheck, oc::LineEnding, oc::LineMatch, oc::MdHeading,
    oc::NumberSummary, oc::ReplaceResult, oc::SearchMode, oc::SearchOptions, oc::Session,
    oc::SessionTab, oc::TextRange, oc::TextStats, oc::TokenKind, oc::ToolInfo;

using Bytes = std::vector<uint8_t>;

// ---- library root
std::string coreVersion();

// ---- compare
FolderCompareReport compareFolders(std::string_view left, std::string_view right,
                                   const FolderFilter &filter);
DiffResult diffFiles(std::string_view left, std::string_view right);

// ---- csv
std::string convertCsv(std::string_view text, std::string_view delimiter, std::string_view target);
std::vector<ColumnSpan> csvColumnSpans(std::string_view text, std::string_view delimiter);
std::string detectCsvDelimiter(std::string_view text);
CsvTable parseCsv(std::string_view text, std::string_view delimiter, uint32_t maxRows);

// ---- diff
DiffResult diffTexts(std::string_view left, std::string_view right);

// ---- encoding
DecodedText decodeBytes(std::span<const uint8_t> bytes);
DecodedText decodeBytesAs(std::span<const uint8_t> bytes, std::string_view encoding);
std::string detectEncoding(std::span<const uint8_t> bytes);
Bytes encodeText(std::string_view text, std::string_view encoding, bool bom, LineEnding eol);
DecodedText openTextFile(std::string_view path);
DecodedText openTextFileAs(std::string_view path, std::string_view encoding);
void saveTextFile(std::string_view path, std::string_view text, std::string_view encoding, bool bom,
                  LineEnding eol);
std::vector<std::string> supportedEncodings();

// ---- fsops
bool accentInsensitiveContains(std::string_view name, std::string_view query);
void createFile(std::string_view path);
void createFolder(std::string_view path);
std::vector<std::string> fuzzyFilter(const std::vector<std::string> &items, std::string_view query,
                                     uint32_t limit);
std::vector<DirEntry> listDir(std::string_view path, bool showHidden);
void renamePath(std::string_view from, std::string_view to);
std::string stripAccents(std::string_view text);
TextStats textStats(std::string_view text);

// ---- highlight
std::vector<HighlightSpan> highlight(std::string_view text, std::string_view language);
std::string languageForFirstLine(std::string_view line);
std::string languageForPath(std::string_view path);
std::vector<std::string> languageNames();

// ---- markdown
std::vector<MdHeading> markdownOutline(std::string_view markdown);
std::string markdownPreviewPage(std::string_view markdown, bool dark, std::string_view accent);
std::string markdownReaderPage(std::string_view markdown, bool dark, std::string_view accent,
                               float fontScale);
std::string markdownToHtml(std::string_view markdown);

// ---- search
std::string expandReplacement(std::string_view matched, const SearchOptions &options,
                              std::string_view replacement);
std::vector<TextRange> findAll(std::string_view text, const SearchOptions &options);
ReplaceResult replaceAll(std::string_view text, const SearchOptions &options,
                         std::string_view replacement, const std::optional<TextRange> &within);

// ---- session
Session loadSession(std::string_view path);
void saveSession(std::string_view path, const Session &session);

// ---- tools
std::string runTextTool(std::string_view id, std::string_view text);
NumberSummary summarizeNumbers(std::string_view text);
std::vector<ToolInfo> textTools();
JsonCheck validateJson(std::string_view text);

// ---- walk
std::vector<std::string> listFiles(std::string_view root, uint32_t limit);
FolderReplaceReport replaceInFolder(std::string_view root, const SearchOptions &options,
                                    std::string_view replacement, const FolderFilter &filter);
FolderSearchReport searchFolder(std::string_view root, const SearchOptions &options,
                                const FolderFilter &filter);
// searchFolder reporting as it goes: `progress` runs on the calling thread,
// never concurrently, about every 50 ms and once before the report is
// returned; returning false stops the search, whose report then holds the
// files `progress` was given. An exception from `progress` stops the search
// and is thrown again once the core has returned.
FolderSearchReport searchFolderStream(std::string_view root, const SearchOptions &options,
                                      const FolderFilter &filter,
                                      const std::function<bool(const FolderSearchProgress &)> &progress);

}  // namespace oc::client
