// The interface check's values, shared by the core and the application so
// both compute them from the same declarations: the contract version and one
// 16-bit checksum per operation.
//
// A checksum hashes the operation's signature text (signatures.def) with
// every record and enum named in it expanded into its declaration: a record
// into its fields (names and types, nested records expanded in turn), an enum
// into its cases in order. The value encoding carries no field names or tags,
// so a reordered field must change the checksum of every operation that
// carries the record, or a mismatched build would misread it silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "olmaris_code/meta.h"
#include "olmaris_code/records.h"

namespace oc::abi {

constexpr uint32_t kContractVersion = 2;

template <class... T>
struct TypeList {};

// Every record and enum that may appear in a signature.
using InterfaceTypes =
    TypeList<LineEnding, DecodedText, DirEntry, TextStats, SearchMode, SearchOptions, TextRange,
             ReplaceResult, LineMatch, FileMatches, FolderSearchReport, FolderSearchProgress, FolderFilter,
             FolderReplaceReport, CompareStatus, FolderCompareEntry, FolderCompareReport, DiffKind,
             DiffRow, DiffResult, ColumnSpan, CsvTable, MdHeading, TokenKind, HighlightSpan,
             SessionTab, Session, ToolInfo, JsonCheck, NumberSummary>;

namespace checksum_detail {

struct Fnv {
  uint32_t h = 2166136261u;
  constexpr void feed(char c) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  constexpr void feed(std::string_view s) {
    for (char c : s) feed(c);
  }
};

template <class T>
constexpr std::string_view type_name() {
  if constexpr (Record<T>)
    return T::record_name;
  else
    return EnumInfo<T>::name;
}

template <class T>
constexpr void describe(Fnv &h) {
  if constexpr (std::is_same_v<T, bool>) {
    h.feed("bool");
  } else if constexpr (std::is_same_v<T, uint8_t>) {
    h.feed("u8");
  } else if constexpr (std::is_same_v<T, uint32_t>) {
    h.feed("u32");
  } else if constexpr (std::is_same_v<T, uint64_t>) {
    h.feed("u64");
  } else if constexpr (std::is_same_v<T, int64_t>) {
    h.feed("i64");
  } else if constexpr (std::is_same_v<T, double>) {
    h.feed("f64");
  } else if constexpr (std::is_same_v<T, float>) {
    h.feed("f32");
  } else if constexpr (std::is_same_v<T, std::string>) {
    h.feed("string");
  } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
    h.feed("bytes");
  } else if constexpr (is_vector<T>::value) {
    h.feed("sequence<");
    describe<typename T::value_type>(h);
    h.feed('>');
  } else if constexpr (is_optional<T>::value) {
    h.feed("optional<");
    describe<typename T::value_type>(h);
    h.feed('>');
  } else if constexpr (PlainEnum<T>) {
    h.feed(EnumInfo<T>::name);
    h.feed('(');
    for (std::string_view c : EnumInfo<T>::cases) {
      h.feed(c);
      h.feed(',');
    }
    h.feed(')');
  } else {
    static_assert(Record<T>, "no description for this type");
    h.feed(T::record_name);
    h.feed('{');
    for_each_field<T>([&](auto f) {
      h.feed(f.name);
      h.feed(':');
      describe<typename decltype(f)::type>(h);
      h.feed(',');
    });
    h.feed('}');
  }
}

template <class... T>
constexpr bool describe_named(Fnv &h, std::string_view name, TypeList<T...>) {
  bool found = false;
  ((!found && type_name<T>() == name ? (describe<T>(h), found = true) : false), ...);
  return found;
}

constexpr bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace checksum_detail

// Checksum of one signature text. Words that begin with a capital letter
// name records or enums of `Types`; an unknown one fails constant evaluation.
template <class Types = InterfaceTypes>
constexpr uint16_t checksum(std::string_view signature) {
  checksum_detail::Fnv h;
  size_t i = 0;
  while (i < signature.size()) {
    char c = signature[i];
    if (!checksum_detail::is_word_char(c)) {
      h.feed(c);
      ++i;
      continue;
    }
    size_t j = i;
    while (j < signature.size() && checksum_detail::is_word_char(signature[j])) ++j;
    std::string_view word = signature.substr(i, j - i);
    if (word[0] >= 'A' && word[0] <= 'Z') {
      if (!checksum_detail::describe_named(h, word, Types{}))
        throw "a signature names a type that is not part of the interface";
    } else {
      h.feed(word);
    }
    i = j;
  }
  return static_cast<uint16_t>((h.h >> 16) ^ (h.h & 0xFFFFu));
}

namespace sig {
#define OC_SIGNATURE(module, name, text) inline constexpr std::string_view name = text;
#include "olmaris_code/signatures.def"
#undef OC_SIGNATURE
}  // namespace sig

}  // namespace oc::abi
